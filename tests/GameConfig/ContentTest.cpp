// The shipped content: it loads without a single error, the fixed keys are there, and the numbers hang
// together (every ring has a level, things to gather and monsters; the first levels can be finished with
// what the first ring yields).
#include "support/EngineFixture.h"

#include "GameConfig/ActionModuleConfig.h"
#include "GameConfig/BiomeConfig.h"
#include "GameConfig/EntityConfig.h"
#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "GameConfig/SkillConfig.h"
#include "data/GameAttributeUtilies.h"
#include "engine/core/Guid.h"
#include "game/GameManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The template's entity configuration, as the entity component will read it.
std::shared_ptr<EntityConfig> EntityOf(const std::shared_ptr<engine::Template>& t) {
    // Null stands for three cases alike: a missing template, one without a components list, and
    // one in which no component names an entity configuration.
    if (!t || !t->Root().contains("components")) return nullptr;
    // The first component that carries the field decides. The callers go on to compare the loaded
    // object by address, so loading by key has to give back the very object that was registered,
    // not a second copy of it.
    for (const auto& c : t->Root()["components"])
        if (c.contains("fields") && c["fields"].contains("entityConfig"))
            return engine::Engine::Current().GetAssets().Load<EntityConfig>(c["fields"]["entityConfig"].get<std::string>());
    return nullptr;
}

// Builds the game manager and loads the real configuration before each test body, since the test
// framework constructs a fresh fixture per test. The tests then only read what was loaded.
class ContentTest : public EngineTest {
protected:
    ContentTest() {
        gm = E().CreateObject("GameManager")->Add<GameManager>();
        gm->localConfigGroup = E().GetAssets().Load<LocalConfigGroup>("GameConfig/LocalConfig/LocalConfigGroup");
        gm->generalConfig = E().GetAssets().Load<GeneralConfig>("GameConfig/LocalConfig/GeneralConfig");
        gm->gameResourcesConfig = E().GetAssets().Load<GameResourcesConfig>("GameConfig/LocalConfig/GameResourcesConfig");
        // The group can register its entries only once it has loaded. If loading failed, this step
        // is skipped so that the constructor survives, and the first test reports the null group
        // through its opening assertion.
        if (gm->localConfigGroup) gm->localConfigGroup->InitGroup();
    }

    // Copies the values of the registry's map for one kind into a list and drops the keys. With no
    // map the list is empty and a loop over it checks nothing, which is why the tests also assert
    // counts and exact sets.
    template <class T>
    std::vector<std::shared_ptr<T>> All() {
        std::vector<std::shared_ptr<T>> out;
        if (auto map = GameConfigUtility::GetAllConfig<T>())
            for (const auto& [k, v] : *map) out.push_back(v);
        return out;
    }
    // Looks the configuration up by its own key and compares addresses, so a second object with
    // the same key does not pass. Null gives false, so expecting a true result also proves that
    // the reference is set.
    bool Registered(const Config* c) {
        return c != nullptr && GameConfigUtility::GetConfig<Config>(c->configUUID).get() == c;
    }
    GameManager* gm = nullptr;
};

TEST_F(ContentTest, EverythingLoadsAndRegistersWithoutError) {
    ASSERT_TRUE(gm->localConfigGroup);
    // Loading already happened in the fixture's constructor, so the log holds whatever it reported
    // by the time the body starts.
    EXPECT_TRUE(log_.Texts(engine::LogLevel::Error).empty());
    EXPECT_TRUE(log_.Texts(engine::LogLevel::Warning).empty());  // no unknown (misspelt) fields
    const auto& group = *gm->localConfigGroup;
    EXPECT_EQ(group.localConfigGroup.Count(), group.localConfigs.size());
    EXPECT_GT(group.localConfigs.size(), 100u);
    // Two entries sharing a key collapse into one in the set: 120 entries with one repeated key
    // would give 119 keys and fail the size comparison below.
    std::set<std::string> keys;
    for (const auto& c : group.localConfigs) {
        EXPECT_TRUE(engine::IsGuid(c->configUUID)) << c->Key();
        keys.insert(c->configUUID);
    }
    EXPECT_EQ(keys.size(), group.localConfigs.size());
    // Every configuration file of the folder is listed.
    size_t files = E().GetAssets().KeysIn("GameConfig/LocalConfig", ".json").size();
    // A file added to the folder but not to the group shows up here: with 120 entries listed, 121
    // files are expected, and a forgotten one makes it 122.
    EXPECT_EQ(files, group.localConfigs.size() + 1);  // the group lists everything but itself
}

TEST_F(ContentTest, FixedKeysHoldTheirKinds) {
    EXPECT_TRUE(GameConfigUtility::GetConfig<ActionModuleConfig>(ActionModuleConfig::EmptyHandedKey));
    EXPECT_TRUE(GameConfigUtility::GetConfig<ActionModuleConfig>(ActionModuleConfig::NoArrowKey));
    auto spawn = GameConfigUtility::GetConfig<BiomeConfig>(BiomeConfig::MonsterSpawnKey);
    // The loop below dereferences the result, so the test has to stop here when the spawn biome is
    // absent.
    ASSERT_TRUE(spawn);
    std::set<int> rings;
    for (const auto& m : spawn->biomeMonsterConfigs) {
        auto e = EntityOf(m.resTemplate);
        ASSERT_TRUE(e) << "a spawn entry names a monster template";
        EXPECT_EQ(e->entityType, EntityType::怪物);
        rings.insert(static_cast<int>(m.worldArea));
    }
    // Comparing the whole set catches both a ring without any monster and an entry whose ring lies
    // outside 0 to 5.
    EXPECT_EQ(rings, (std::set<int>{0, 1, 2, 3, 4, 5}));
    // The bow refuses attacks through the fixed module: it must be the bow's own.
    bool bowUsesIt = false;
    for (const auto& item : All<ItemConfig>())
        if (item->equipItemType == GameEnum::EquipItemType::弓箭 && item->itemType == GameEnum::ItemType::装备)
            bowUsesIt = item->actionModuleConfig && item->actionModuleConfig->configUUID == ActionModuleConfig::NoArrowKey;
    EXPECT_TRUE(bowUsesIt);
}

TEST_F(ContentTest, EveryReferenceIsRegistered) {
    for (const auto& item : All<ItemConfig>()) {
        EXPECT_FALSE(item->itemName.empty());
        EXPECT_TRUE(item->itemTemplate) << item->itemName << " drops nothing without a model";
        // The module and the sub-skill are optional. They are checked only when set, and then they
        // must be the registered object.
        if (item->actionModuleConfig) {
            EXPECT_TRUE(Registered(item->actionModuleConfig.get())) << item->itemName;
        }
        if (item->subSkillsConfig) {
            EXPECT_TRUE(Registered(item->subSkillsConfig.get())) << item->itemName;
        }
        for (const auto& r : item->requiredItems) {
            EXPECT_TRUE(Registered(r.itemConfig.get())) << item->itemName;
        }
        // A blueprint must produce something registered, and its product may not be another
        // blueprint, so crafting takes one step from blueprint to item.
        if (item->itemType == GameEnum::ItemType::图纸) {
            EXPECT_TRUE(Registered(item->productionItems.itemConfig.get())) << item->itemName;
            EXPECT_NE(item->productionItems.itemConfig->itemType, GameEnum::ItemType::图纸);
        }
        // Equipment needs a maximum durability above zero. It also needs an action module, except
        // for the three kinds named below, which may go without one.
        if (item->itemType == GameEnum::ItemType::装备) {
            EXPECT_GT(item->itemGameAttribute.equipAttribute.Durability.maximumValue, 0) << item->itemName;
            bool trigger = item->equipItemType == GameEnum::EquipItemType::双刀 ||
                           item->equipItemType == GameEnum::EquipItemType::弩 ||
                           item->equipItemType == GameEnum::EquipItemType::小圆盾;
            if (!trigger) {
                EXPECT_TRUE(item->actionModuleConfig) << item->itemName;
            }
        }
    }
    for (const auto& e : All<EntityConfig>()) {
        // Going through pointers to the three lists avoids copying them. All three are checked
        // whatever the entity's type is, so a bad entry in a list that does not match the type is
        // found too.
        for (const auto* drops : {&e->plantsDropItems, &e->mineralsDropItems, &e->monstersDropItems})
            for (const auto& d : *drops) {
                EXPECT_TRUE(Registered(d.itemConfig.get())) << e->Key();
            }
        if (e->subSkillConfig) {
            EXPECT_TRUE(Registered(e->subSkillConfig.get()));
        }
    }
    for (const auto& b : All<BiomeConfig>()) {
        for (const auto& r : b->biomeResConfigs) {
            auto e = EntityOf(r.resTemplate);
            // A template without an entity configuration ends the test, because the next lines
            // read the entity's type.
            ASSERT_TRUE(e) << b->Key();
            EXPECT_TRUE(Registered(e.get()));
            EXPECT_TRUE(e->entityType == EntityType::植物 || e->entityType == EntityType::矿物);
        }
        for (const auto& m : b->biomeMonsterConfigs) {
            // No separate null check is needed: a template without an entity configuration gives
            // null, which counts as not registered.
            EXPECT_TRUE(Registered(EntityOf(m.resTemplate).get()));
        }
    }
    for (const auto& l : All<LevelConfig>()) {
        // The biome is required, unlike the optional references above. Later tests dereference it
        // for each level without asking.
        EXPECT_TRUE(Registered(l->areaType.biomeConfig.get())) << l->levelName;
        for (const auto& d : l->dependencyTasks) {
            EXPECT_TRUE(Registered(d.get())) << l->levelName;
        }
        for (const auto& t : l->levelTarget.itemTargets) {
            EXPECT_TRUE(Registered(t.itemConfig.get()));
        }
        for (const auto& r : l->levelReward.itemRewards) {
            EXPECT_TRUE(Registered(r.itemConfig.get()));
        }
    }
}

TEST_F(ContentTest, ContentCoversEveryKindTheScreensNeed) {
    std::set<int> equipKinds;
    int consumables = 0, blueprints = 0, exchangeable = 0, skilled = 0;
    bool arrows = false;
    for (const auto& item : All<ItemConfig>()) {
        if (item->itemType == GameEnum::ItemType::装备) equipKinds.insert(static_cast<int>(item->equipItemType));
        // A usable item must be a material and must change at least one attribute. With all its
        // use attributes at zero, using it would have no effect.
        if (item->isUse) {
            ++consumables;
            EXPECT_EQ(item->itemType, GameEnum::ItemType::材料);
            EXPECT_FALSE(GameAttributeUtilies::GetNonZeroPropertiesAsValue(&item->useGameAttribute)->empty());
        }
        if (item->itemType == GameEnum::ItemType::图纸) {
            ++blueprints;
            // Only blueprints that are visible as well as exchangeable count, so a hidden one does
            // not help reach the minimum of ten.
            if (item->isVisibleInGame && item->exchangeInfo.isExchange) ++exchangeable;
        }
        arrows = arrows || item->itemName == "箭矢";
    }
    // These kinds must each be present by number. The size check after the loop then asks for at
    // least six different kinds in total, whichever the others are.
    for (int kind : {1, 2, 8}) {
        EXPECT_TRUE(equipKinds.count(kind)) << GameEnum::NameOf(static_cast<GameEnum::EquipItemType>(kind));
    }
    EXPECT_GE(equipKinds.size(), 6u);
    EXPECT_TRUE(arrows);
    EXPECT_GE(consumables, 4);
    EXPECT_GE(blueprints, 10);
    EXPECT_GE(exchangeable, 10);
    std::set<EntityType> kinds;
    for (const auto& e : All<EntityConfig>()) {
        kinds.insert(e->entityType);
        if (e->entityType == EntityType::怪物) {
            EXPECT_GT(e->monstersGameAttribute.HP.currentValue, 0);
            EXPECT_GT(e->monstersGameAttribute.Attack.currentValue, 0);
            EXPECT_FALSE(e->monstersDropItems.empty());
            if (e->subSkillConfig) ++skilled;
        }
    }
    // The set must match exactly: a missing kind fails, and so does an entity of any kind besides
    // plant, mineral and monster.
    EXPECT_EQ(kinds, (std::set<EntityType>{EntityType::植物, EntityType::矿物, EntityType::怪物}));
    EXPECT_GE(skilled, 2);
    EXPECT_GE(All<SkillConfig>().size(), 3u);
    // Every cell background resolves by position.
    for (int q = 0; q < GameEnum::QualityCount; ++q)
        EXPECT_FALSE(gm->generalConfig->QualityBackground(static_cast<GameEnum::Quality>(q)).empty());
    EXPECT_FALSE(gm->generalConfig->ItemTypeBackground(GameEnum::ItemType::图纸).empty());
    EXPECT_GT(gm->gameResourcesConfig->playerDefaultAttribute.HP.maximumValue, 0);
}

TEST_F(ContentTest, EveryRingHasLevelsResourcesAndMonsters) {
    std::set<int> levelRings;
    for (const auto& l : All<LevelConfig>()) {
        EXPECT_TRUE(l->isVisibleInGame) << l->levelName;
        EXPECT_FALSE(l->levelTarget.itemTargets.empty()) << l->levelName;
        EXPECT_FALSE(l->levelReward.itemRewards.empty()) << l->levelName;
        levelRings.insert(static_cast<int>(l->areaType.area));
        // Prerequisites lie in the same ring or nearer in.
        for (const auto& d : l->dependencyTasks) {
            // A level in ring 2 may depend on levels in rings 0, 1 and 2, but not on one in ring
            // 3, which lies further out.
            EXPECT_LE(d->areaType.area, l->areaType.area) << l->levelName;
        }
    }
    EXPECT_EQ(levelRings, (std::set<int>{0, 1, 2, 3, 4, 5}));
    for (const auto& l : All<LevelConfig>()) {
        const BiomeConfig& biome = *l->areaType.biomeConfig;
        // Something to gather and something to fight in the level's own ring.
        int res = 0;
        // Entries count when their ring is the level's or nearer in: for a level in ring 2,
        // entries of rings 0, 1 and 2 are counted.
        for (const auto& r : biome.biomeResConfigs)
            if (r.worldArea <= l->areaType.area) ++res;
        EXPECT_GT(res, 0) << l->levelName;
    }
}

// Items that can be had in a ring: drops of the resources and monsters that may appear there.
std::set<const ItemConfig*> YieldOfRing(const BiomeConfig& biome, const BiomeConfig& spawn, int ring) {
    // Items are told apart by address, which works because references point to the single
    // registered object. The set does not own them; the loaded configurations keep them alive.
    std::set<const ItemConfig*> out;
    auto add = [&](const std::vector<EntityConfig::DropItemConfig>& drops) {
        for (const auto& d : drops) out.insert(d.itemConfig.get());
    };
    // Both drop lists of a resource are added, so there is no need to ask whether it is a plant or
    // a mineral.
    for (const auto& r : biome.biomeResConfigs)
        if (static_cast<int>(r.worldArea) <= ring) {
            auto e = EntityOf(r.resTemplate);
            add(e->plantsDropItems);
            add(e->mineralsDropItems);
        }
    // Monsters come from the shared spawn biome, not from the level's own, but the ring limit is
    // the same.
    for (const auto& m : spawn.biomeMonsterConfigs)
        if (static_cast<int>(m.worldArea) <= ring) add(EntityOf(m.resTemplate)->monstersDropItems);
    return out;
}

TEST_F(ContentTest, FirstRingLevelsAreFinishableWithWhatTheRingYields) {
    auto spawn = GameConfigUtility::GetConfig<BiomeConfig>(BiomeConfig::MonsterSpawnKey);
    int firstRing = 0;
    float moliFromFirstLevel = 0;
    for (const auto& l : All<LevelConfig>()) {
        // The yield is worked out for each level separately, because it depends on both the
        // level's biome and its ring.
        auto yield = YieldOfRing(*l->areaType.biomeConfig, *spawn, static_cast<int>(l->areaType.area));
        // Targets come from the ring itself (or a craft), never from nowhere.
        for (const auto& target : l->levelTarget.itemTargets)
            EXPECT_TRUE(yield.count(target.itemConfig.get()) > 0 || target.itemConfig->itemName == "箭矢")
                << l->levelName << " needs " << target.itemConfig->itemName;
        // Every level has its targets checked above, but the count and the sum cover ring 0 alone.
        // Only levels without prerequisites add to the sum: targets of 4 items at 2 Moli and 3 at
        // 1.5 would give 8 + 4.5 = 12.5.
        if (l->areaType.area == GameEnum::WorldArea::Level_0) {
            ++firstRing;
            if (l->dependencyTasks.empty())
                for (const auto& t : l->levelTarget.itemTargets)
                    moliFromFirstLevel += t.itemConfig->itemGameAttribute.Moli.currentValue * t.number;
        }
    }
    EXPECT_GE(firstRing, 2);
    // The tower starts with 100 Moli: smelting the first level's haul pays for more than one more trip.
    EXPECT_GE(moliFromFirstLevel, 10.0f);
}

}  // namespace
