#pragma once
// The mouse cursor of the running engine: locked (held in the window, hidden, only its movement is
// reported) or free. While it is locked the UI takes no mouse presses; touches still reach it.
namespace engine {

struct Cursor {
    static void SetLocked(bool locked);
    static bool IsLocked();
};

}  // namespace engine
