/*
 * Exposes the terrain settings by name and rejects values that the terrain code cannot work with.
 * View distance needs a minimum, the scatter radii must be positive, and the removal shares must
 * be fractions. These checks use the default Error level, so a bad number is a failure and not a
 * warning.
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
    // One is the smallest accepted distance; 0 and negative values fail.
    AtLeast(ctx, "chunksVisibleInViewDst", chunksVisibleInViewDst, 1);
    // The scatter samplers loop on the spacing: 0 or less would never finish.
    Positive(ctx, "bigRadius", bigRadius);
    Positive(ctx, "middleRadius", middleRadius);
    Positive(ctx, "smallRadius", smallRadius);
    // Despite the name these are shares from 0 to 1, both included: half is 0.5, and 50 would be
    // refused.
    Fraction(ctx, "bigRemovePercentage", bigRemovePercentage);
    Fraction(ctx, "middleRemovePercentage", middleRemovePercentage);
    Fraction(ctx, "smallRemovePercentage", smallRemovePercentage);
}
