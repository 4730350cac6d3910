/*
 * Lists the terrain tuning fields for the engine and checks the values they hold. Reflect hands
 * over the base fields before its own, and Validate likewise runs the base checks first, then
 * reports each problem under the same name that Reflect gave the field.
 */
#include "GameConfig/GameRuntimeConfig.h"

#include "GameConfig/ConfigChecks.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_DATA_ASSET(GameRuntimeConfig);

void GameRuntimeConfig::Reflect(engine::Fields& f) {
    Config::Reflect(f);
    f("terrainChunkSize", terrainChunkSize);
    f("biomeSize", biomeSize);
    f("maximumStorageBlock", maximumStorageBlock);
    f("isEnableBiome", isEnableBiome);
    f("isEnableWater", isEnableWater);
    f("chunksVisibleInViewDst", chunksVisibleInViewDst);
    f("bigRadius", bigRadius);
    f("middleRadius", middleRadius);
    f("smallRadius", smallRadius);
    f("bigRemovePercentage", bigRemovePercentage);
    f("middleRemovePercentage", middleRemovePercentage);
    f("smallRemovePercentage", smallRemovePercentage);
}

void GameRuntimeConfig::Validate(engine::FieldContext& ctx) {
    using namespace config_checks;
    Config::Validate(ctx);
    // A view distance of 1 stores 3^2 = 9 chunks and the cap of 10 stores 21^2 = 441, while 11
    // would need 23^2 = 529.
    AtLeast(ctx, "chunksVisibleInViewDst", chunksVisibleInViewDst, 1);
    AtMost(ctx, "chunksVisibleInViewDst", chunksVisibleInViewDst, kMaxChunksVisibleInViewDst,
           "the chunks in view must fit the 500 the terrain keeps");
    // The scatter samplers loop on the spacing: a tiny one makes millions of points per chunk.
    const std::string spacing = "a smaller spacing scatters more resources than a chunk can hold";
    // By the 256 / r^2 estimate, the minimum of 0.25 gives about 4096 candidates per chunk and
    // size class, against about 28 for a radius of 3.
    AtLeast(ctx, "bigRadius", bigRadius, kMinScatterRadius, spacing);
    AtLeast(ctx, "middleRadius", middleRadius, kMinScatterRadius, spacing);
    AtLeast(ctx, "smallRadius", smallRadius, kMinScatterRadius, spacing);
    Fraction(ctx, "bigRemovePercentage", bigRemovePercentage);
    Fraction(ctx, "middleRemovePercentage", middleRemovePercentage);
    Fraction(ctx, "smallRemovePercentage", smallRemovePercentage);
}
