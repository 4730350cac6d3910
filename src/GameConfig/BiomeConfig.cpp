/*
 * Exposes a biome's look and its two spawn lists, then checks them entry by entry. Validate runs
 * the base key check first and walks resources before monsters, with CheckArea shared by both
 * lists. Nested scopes build the path of each message, so a fault is reported with its list, its
 * index and its field.
 */
#include "GameConfig/BiomeConfig.h"

#include "GameConfig/ConfigChecks.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_DATA_ASSET(BiomeConfig);

void BiomeConfig::Reflect(engine::Fields& f) {
    Config::Reflect(f);
    f("_BiomeName", _BiomeName);
    f("_BiomeColor", _BiomeColor);
    f("biomeResConfigs", biomeResConfigs);
    f("biomeMonsterConfigs", biomeMonsterConfigs);
    f("terrainMaterial", terrainMaterial);
}

namespace {

// Compared as an integer, since the enum variable can hold a number that no enumerator names.
// Valid areas run from 0 to WorldAreaCount - 1.
void CheckArea(engine::FieldContext& ctx, GameEnum::WorldArea area) {
    int v = static_cast<int>(area);
    if (v < 0 || v >= GameEnum::WorldAreaCount) {
        config_checks::FieldScope s(ctx, "worldArea");
        ctx.Fail("unknown world area " + std::to_string(v));
    }
}

}  // namespace

void BiomeConfig::Validate(engine::FieldContext& ctx) {
    using namespace config_checks;
    Config::Validate(ctx);
    AssetKey(ctx, "terrainMaterial", terrainMaterial);
    {
        // The surrounding braces close this scope before the monster list opens its own; without
        // them monster errors would appear under biomeResConfigs.
        FieldScope list(ctx, "biomeResConfigs");
        for (size_t i = 0; i < biomeResConfigs.size(); ++i) {
            FieldScope at(ctx, Index(i));
            const auto& r = biomeResConfigs[i];
            if (!r.resTemplate) {
                FieldScope s(ctx, "resTemplate");
                ctx.Fail("no template to place");
            }
            CheckArea(ctx, r.worldArea);
            int size = static_cast<int>(r.sizeType);
            // The bound mirrors the three values of BiomeResSizeType, so a new size needs it
            // raised as well.
            if (size < 0 || size > 2) {
                FieldScope s(ctx, "sizeType");
                ctx.Fail("unknown size " + std::to_string(size));
            }
            Positive(ctx, "weight", r.weight);
        }
    }
    FieldScope list(ctx, "biomeMonsterConfigs");
    for (size_t i = 0; i < biomeMonsterConfigs.size(); ++i) {
        FieldScope at(ctx, Index(i));
        const auto& m = biomeMonsterConfigs[i];
        if (!m.resTemplate) {
            FieldScope s(ctx, "resTemplate");
            ctx.Fail("no monster template");
        }
        CheckArea(ctx, m.worldArea);
        // Monster weights are whole numbers from 1 up, while resource weights are floats that may
        // be as small as 0.25, hence the different check.
        AtLeast(ctx, "weight", m.weight, 1);
    }
}
