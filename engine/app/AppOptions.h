#pragma once
// Options of the executable. They belong to the platform (running and testing), not to the game.
//   --headless          no window, no GL, no audio device
//   --frames N          run N frames, then quit normally
//   --screenshot PATH   write a PNG of the last frame
//   --log PATH          copy the log to a file
//   --save-root DIR     the save store's root folder
//   --scene NAME        after the bootstrap scene, load assets/Scenes/NAME.json (development scenes)
//   --archive NAME      open the tower hub of the archive with that name (made when there is none)
//   --level NAME        enter that level (asset name or configUUID) with --archive's, the current or a new archive
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
    bool headless = false;
    int frames = -1;  // -1: until the window closes
    std::string screenshot;
    std::string logFile;
    std::string saveRoot;
    std::string scene;
    std::string archive;
    std::string level;
    bool help = false;

    // Parses argv; false with a message in `error` on an unknown or incomplete option.
    bool Parse(int argc, char** argv, std::string& error);
    static std::string Usage();

    // The options of the running process (set by the runner).
    static const AppOptions& Current();
    static void SetCurrent(const AppOptions& options);
};

}  // namespace engine
