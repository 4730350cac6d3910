/*
 * Hands the engine a title, version and minimum window size, and returns its result as the exit
 * status.
 */
#include "engine/app/Runner.h"
#include "game/WindowSize.h"

int main(int argc, char** argv) {
    engine::RunnerConfig config;
    config.title = "符文试炼塔";
    config.version = GAME_VERSION;
    config.minWidth = kMinWindowWidth;
    config.minHeight = kMinWindowHeight;
    return engine::RunApplication(argc, argv, config);
}
