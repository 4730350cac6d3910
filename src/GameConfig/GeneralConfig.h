#pragma once
#include "GameConfig/Config.h"

// Fields come with the game-data configurations.
class GeneralConfig : public Config {
public:
    void Reflect(engine::Fields& f) override { Config::Reflect(f); }
};
