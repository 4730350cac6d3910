#include "engine/input/Cursor.h"

#include "engine/core/Engine.h"

namespace engine {

void Cursor::SetLocked(bool locked) {
    Engine& engine = Engine::Current();
    engine.GetBackend().SetCursorLocked(locked);
    // The window backend reports its real state at the next event pump; headless keeps this one.
    engine.Input().cursorLocked = locked;
}

bool Cursor::IsLocked() { return Engine::Current().Input().cursorLocked; }

}  // namespace engine
