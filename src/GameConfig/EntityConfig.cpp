/*
 * Describes an entity's fields to the engine and checks them. Reflect lists the values of all
 * entity kinds whatever entityType says, so a plant carries monster fields as well. Validate
 * checks the type, the drop lists and the sound keys for every entity, and adds warnings that
 * concern monsters alone. ShowIfSetting derives the is... flags from entityType.
 */
#include "GameConfig/EntityConfig.h"

#include "GameConfig/ConfigChecks.h"
#include "GameConfig/ItemConfig.h"
#include "GameConfig/SkillConfig.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_DATA_ASSET(EntityConfig);

// Defined after the item and skill headers are included, so building and destroying the members
// sees the types those headers define.
EntityConfig::EntityConfig() = default;
EntityConfig::~EntityConfig() = default;

void EntityConfig::DropItemConfig::Reflect(engine::Fields& f) {
    f("itemConfig", itemConfig);
    f("number", number);
}

void EntityConfig::ShowIfSetting() {
    // Clearing all six first means at most one is true afterwards. The flags are stored fields of
    // their own, so this must run again after entityType changes.
    isBuilds = isPlants = isNPCs = isAnimals = isMinerals = isMonsters = false;
    switch (entityType) {
        case EntityType::建筑: isBuilds = true; break;
        case EntityType::植物: isPlants = true; break;
        case EntityType::NPC: isNPCs = true; break;
        case EntityType::动物: isAnimals = true; break;
        case EntityType::矿物: isMinerals = true; break;
        case EntityType::怪物: isMonsters = true; break;
        // Has no flag, so all six stay false, as they do for a value outside the enum.
        case EntityType::掉落物: break;
    }
}

void EntityConfig::Reflect(engine::Fields& f) {
    Config::Reflect(f);
    f("entityType", entityType);
    f("isBuilds", isBuilds);
    f("isPlants", isPlants);
    f("isNPCs", isNPCs);
    f("isAnimals", isAnimals);
    f("isMinerals", isMinerals);
    f("isMonsters", isMonsters);
    f("plantsHP", plantsHP);
    f("plantsDropItems", plantsDropItems);
    f("plantHitAudio", plantHitAudio);
    f("mineralsHP", mineralsHP);
    f("mineralsDropItems", mineralsDropItems);
    f("mineralsHitAudio", mineralsHitAudio);
    f("monsterLevel", monsterLevel);
    f("monsterRank", monsterRank);
    f("monstersGameAttribute", monstersGameAttribute);
    f("monstersDropItems", monstersDropItems);
    f("monstersDetectionRange", monstersDetectionRange);
    f("monsterAttackRange", monsterAttackRange);
    f("subSkillConfig", subSkillConfig);
}

namespace {

// Nested scopes build the path of an error, such as plantsDropItems, [2], number. An entry can be
// reported for its item and for its number in the same run.
void CheckDrops(engine::FieldContext& ctx, const char* field, const std::vector<EntityConfig::DropItemConfig>& drops) {
    using namespace config_checks;
    FieldScope list(ctx, field);
    for (size_t i = 0; i < drops.size(); ++i) {
        FieldScope at(ctx, Index(i));
        if (!drops[i].itemConfig) {
            // The scope ends with this block, so the number checks below are not reported under
            // itemConfig.
            FieldScope s(ctx, "itemConfig");
            ctx.Fail("no item");
        }
        // A count of 0 is accepted; negative ones are errors.
        AtLeast(ctx, "number", drops[i].number, 0);
        AtMost(ctx, "number", drops[i].number, EntityConfig::kMaxDropNumber,
               "each drop is an object in the world");
    }
}

}  // namespace

void EntityConfig::Validate(engine::FieldContext& ctx) {
    using namespace config_checks;
    Config::Validate(ctx);
    // The enum can hold a number that matches none of its names, so the message prints the raw
    // value.
    if (!IsKnownEntityType(entityType)) {
        FieldScope s(ctx, "entityType");
        ctx.Fail("unknown entity type " + std::to_string(static_cast<int>(entityType)));
    }
    // All three lists are checked whatever the type is: a missing item in mineralsDropItems is an
    // error even on a plant.
    CheckDrops(ctx, "plantsDropItems", plantsDropItems);
    CheckDrops(ctx, "mineralsDropItems", mineralsDropItems);
    CheckDrops(ctx, "monstersDropItems", monstersDropItems);
    AssetKey(ctx, "plantHitAudio", plantHitAudio);
    AssetKey(ctx, "mineralsHitAudio", mineralsHitAudio);
    if (entityType == EntityType::怪物) {
        // Designers may author these; a monster without HP dies on its first frame, one with no range
        // never reaches the player, so they are worth a word but not a refusal.
        if (!(monstersGameAttribute.HP.maximumValue > 0.0f && monstersGameAttribute.HP.currentValue > 0.0f)) {
            FieldScope a(ctx, "monstersGameAttribute");
            FieldScope s(ctx, "HP");
            ctx.Warn("a monster with HP 0 dies at once");
        }
        if (!(monsterAttackRange > 0.0f)) {
            FieldScope s(ctx, "monsterAttackRange");
            ctx.Warn("an attack range of " + std::to_string(monsterAttackRange) + " never reaches the player");
        }
    }
}
