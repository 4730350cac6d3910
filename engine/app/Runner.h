#pragma once
// The process's main loop: options, backend, bootstrap scene, frames, screenshot, clean shutdown.
#include <functional>
#include <string>

namespace engine {

class Engine;

struct RunnerConfig {
    std::string title = "Game";
    std::string version = "1.0";
    std::string bootstrapScene = "Bootstrap";
    int width = 1280;
    int height = 720;
    // The window cannot be made smaller than this (0: no limit).
    int minWidth = 0;
    int minHeight = 0;
};

// Returns the process exit code.
int RunApplication(int argc, char** argv, const RunnerConfig& config);

// The frames of a run: until the game quits, the window is closed (and whatever the close holds it for
// has passed), or `frames` have run (-1: no limit). `afterFrame` hears the number of each frame run.
// Returns the number of frames run.
int RunFrames(Engine& engine, int frames, const std::function<void(int frame)>& afterFrame = {});

}  // namespace engine
