/*
 * Holds the terrain settings with defaults that already satisfy Validate, so a field left at its
 * default passes.
 */
#pragma once
// Terrain tuning read by the terrain manager and the chunk workers.
#include "GameConfig/Config.h"

class GameRuntimeConfig : public Config {
public:
    int terrainChunkSize = 16;
    int biomeSize = 1;
    int maximumStorageBlock = 500;
    bool isEnableBiome = true;
    bool isEnableWater = false;
    int chunksVisibleInViewDst = 6;
    // The three radii are spacings for scattering and must stay above 0; each pairs with the
    // removal share of the same size below.
    float bigRadius = 3.0f;
    float middleRadius = 1.5f;
    float smallRadius = 0.7f;
    float bigRemovePercentage = 0.5f;
    float middleRemovePercentage = 0.5f;
    float smallRemovePercentage = 0.5f;

    void Reflect(engine::Fields& f) override;
    void Validate(engine::FieldContext& ctx) override;
};
