/*
 * Supplies the fixed values of each world area and checks a level against them. AreaValuesOf is
 * the one source: SetGameAreaType copies its row into areaType, and Validate compares the stored
 * copy with the same row. After a change to the table, levels that still hold the old values draw
 * warnings until the hook fills them again.
 */
#include "GameConfig/LevelConfig.h"

#include "GameConfig/BiomeConfig.h"
#include "GameConfig/ConfigChecks.h"
#include "GameConfig/ItemConfig.h"
#include "engine/core/TypeRegistry.h"

#include <array>

ENGINE_REGISTER_DATA_ASSET(LevelConfig);

LevelConfig::LevelConfig() = default;
LevelConfig::~LevelConfig() = default;

std::string LevelConfig::DifficultyName(DifficultyLevel level) {
    // Indexed by the enum's value, so 3 gives 非常困难; a value outside 0 to 4, such as 7, comes back
    // as the text "7" instead of reading past the array.
    static const std::array<const char*, 5> names = {"简单", "普通", "困难", "非常困难", "极难"};
    int v = static_cast<int>(level);
    return v >= 0 && v < 5 ? names[static_cast<size_t>(v)] : std::to_string(v);
}

void LevelConfig::ItemCell::Reflect(engine::Fields& f) {
    f("itemConfig", itemConfig);
    f("number", number);
}

void LevelConfig::GameAreaType::Reflect(engine::Fields& f) {
    f("area", area);
    f("areaRange", areaRange);
    f("requiredMoli", requiredMoli);
    f("areaDescription", areaDescription);
    f("biomeConfig", biomeConfig);
}

// Row order must follow the enum's values. Each ring starts where the one before ends, and both
// the outer edge and the Moli double per row: 300 and 20 in row 1, 600 and 40 in row 2. The table
// is static, so the returned pointer stays valid after the call; an area outside 0 to 5 gives
// null, which callers must test.
const LevelConfig::AreaValues* LevelConfig::AreaValuesOf(GameEnum::WorldArea area) {
    static const std::array<AreaValues, 6> table = {{
        {{0.0f, 150.0f}, 10, "零级区域"},
        {{150.0f, 300.0f}, 20, "一级区域"},
        {{300.0f, 600.0f}, 40, "二级区域"},
        {{600.0f, 1200.0f}, 80, "三级区域"},
        {{1200.0f, 2400.0f}, 160, "四级区域"},
        {{2400.0f, 4800.0f}, 320, "五级区域"},
    }};
    int v = static_cast<int>(area);
    return v >= 0 && v < 6 ? &table[static_cast<size_t>(v)] : nullptr;
}

// Overwrites hand-edited ring values but leaves biomeConfig as it was, since the table has no
// biome.
void LevelConfig::SetGameAreaType() {
    const AreaValues* values = AreaValuesOf(areaType.area);
    if (values == nullptr) return;
    areaType.areaRange = values->areaRange;
    areaType.requiredMoli = values->requiredMoli;
    areaType.areaDescription = values->areaDescription;
}

void LevelConfig::Reflect(engine::Fields& f) {
    Config::Reflect(f);
    f("levelName", levelName);
    f("levelDescription", levelDescription);
    f("levelAreaDescription", levelAreaDescription);
    f("difficultyLevel", difficultyLevel);
    f("levelTarget", levelTarget);
    f("levelReward", levelReward);
    f("areaType", areaType);
    f("dependencyTasks", dependencyTasks);
}

namespace {

// An empty list passes. Scopes nest, so a missing item in the second reward is reported under
// levelReward, itemRewards, index 1, itemConfig.
void CheckCells(engine::FieldContext& ctx, const char* field, const std::vector<LevelConfig::ItemCell>& cells) {
    using namespace config_checks;
    FieldScope list(ctx, field);
    for (size_t i = 0; i < cells.size(); ++i) {
        FieldScope at(ctx, Index(i));
        if (!cells[i].itemConfig) {
            FieldScope s(ctx, "itemConfig");
            ctx.Fail("no item");
        }
        AtLeast(ctx, "number", cells[i].number, 1);
    }
}

}  // namespace

void LevelConfig::Validate(engine::FieldContext& ctx) {
    using namespace config_checks;
    Config::Validate(ctx);
    // Tested as a number because the enum can hold a value that has no name, such as 5.
    int difficulty = static_cast<int>(difficultyLevel);
    if (difficulty < 0 || difficulty > 4) {
        FieldScope s(ctx, "difficultyLevel");
        ctx.Fail("unknown difficulty " + std::to_string(difficulty));
    }
    {
        // The braces end each FieldScope before the next field opens; without them levelReward
        // would be reported inside levelTarget.
        FieldScope t(ctx, "levelTarget");
        CheckCells(ctx, "itemTargets", levelTarget.itemTargets);
    }
    {
        FieldScope r(ctx, "levelReward");
        CheckCells(ctx, "itemRewards", levelReward.itemRewards);
    }
    {
        FieldScope a(ctx, "areaType");
        const AreaValues* values = AreaValuesOf(areaType.area);
        if (values == nullptr) {
            FieldScope s(ctx, "area");
            ctx.Fail("unknown world area " + std::to_string(static_cast<int>(areaType.area)));
        } else {
            const std::string ring = GameEnum::NameOf(areaType.area);
            // Exact comparison works here because the hook copies these very numbers, and floats
            // hold whole values such as 150 and 300 exactly.
            if (areaType.areaRange != values->areaRange) {
                FieldScope s(ctx, "areaRange");
                ctx.Warn("the ring " + ring + " spans [" + std::to_string(values->areaRange.x) + ", " +
                         std::to_string(values->areaRange.y) + "]");
            }
            if (areaType.requiredMoli != values->requiredMoli) {
                FieldScope s(ctx, "requiredMoli");
                ctx.Warn("the ring " + ring + " costs " + std::to_string(values->requiredMoli) + " Moli");
            }
            if (areaType.areaDescription != values->areaDescription) {
                FieldScope s(ctx, "areaDescription");
                ctx.Warn("the ring " + ring + " is described as \"" + values->areaDescription + "\"");
            }
        }
        {
            // The player is placed at that distance; world positions are floats, and a chunk coordinate
            // an int, so far out the world falls apart long before the numbers overflow.
            FieldScope s(ctx, "areaRange");
            // Outside the branch above, so the stored distances are checked for an unknown area
            // too.
            const std::string why = "a distance from the world origin";
            Within(ctx, "[0]", areaType.areaRange.x, 0.0f, kMaxAreaDistance, why);
            Within(ctx, "[1]", areaType.areaRange.y, 0.0f, kMaxAreaDistance, why);
        }
        if (!areaType.biomeConfig) {
            FieldScope s(ctx, "biomeConfig");
            ctx.Fail("a level needs the biome of its world");
        }
    }
    // This scope lasts to the end of the function, so a check added after the loop would be
    // reported under dependencyTasks.
    FieldScope d(ctx, "dependencyTasks");
    for (size_t i = 0; i < dependencyTasks.size(); ++i) {
        FieldScope at(ctx, Index(i));
        // Compares pointers, so it finds only a level that lists itself; longer circles are left
        // to the group's validation.
        if (!dependencyTasks[i]) ctx.Fail("empty prerequisite");
        else if (dependencyTasks[i].get() == this) ctx.Fail("a level cannot wait for itself");
    }
}
