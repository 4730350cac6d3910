/*
 * Passes the game's title and version to the engine's runner and returns its result.
 */
#include "engine/app/Runner.h"

int main(int argc, char** argv) {
    engine::RunnerConfig config;
    config.title = "符文试炼塔";
    config.version = GAME_VERSION;
    return engine::RunApplication(argc, argv, config);
}
