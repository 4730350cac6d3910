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

    // The first pass stores (2n + 1)^2 chunks around the player; beyond 10 they outgrow the 500 the
    // terrain keeps, and every pass would evict chunks still in view.
    static constexpr int kMaxChunksVisibleInViewDst = 10;
    // The samplers make about 256 / r^2 candidates per chunk and size class, each a placed entity.
    static constexpr float kMinScatterRadius = 0.25f;

    void Reflect(engine::Fields& f) override;
    void Validate(engine::FieldContext& ctx) override;
};
