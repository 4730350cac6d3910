#pragma once
// The process's main loop: options, backend, bootstrap scene, frames, screenshot, clean shutdown.
#include <string>

namespace engine {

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

}  // namespace engine
