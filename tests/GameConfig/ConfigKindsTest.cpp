// Defaults of fresh assets, the editor hooks, and load-time checks: a bad asset is an error that names
// its file and its field.
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "GameConfig/ActionModuleConfig.h"
#include "GameConfig/BiomeConfig.h"
#include "GameConfig/EntityConfig.h"
#include "GameConfig/GameResourcesConfig.h"
#include "GameConfig/GameRuntimeConfig.h"
#include "GameConfig/GeneralConfig.h"
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "GameConfig/SkillConfig.h"

#include <gtest/gtest.h>

namespace {

// The configs are constructed directly, with no asset load, so the values compared here come from
// construction alone.
TEST(ConfigDefaults, FreshAssets) {
    ItemConfig item;
    EXPECT_TRUE(item.requiredItems.empty());
    EXPECT_EQ(item.itemQuality, GameEnum::Quality::普通);
    EXPECT_EQ(item.itemType, GameEnum::ItemType::材料);
    EXPECT_EQ(item.equipItemType, GameEnum::EquipItemType::法杖);
    EXPECT_EQ(item.attackRange, 1.0f);
    EXPECT_TRUE(item.itemGameAttribute.Equals(GameAttribute()));
    EXPECT_TRUE(item.useGameAttribute.Equals(GameAttribute()));
    // The two attribute sets are equal in value above but must be separate objects, or changing
    // one would change the other.
    EXPECT_NE(&item.itemGameAttribute, &item.useGameAttribute);
    ItemConfig::ExchangeInfo exchange;
    EXPECT_TRUE(exchange.isExchange);
    EXPECT_EQ(exchange.needRuneCoin, 5);
    EXPECT_EQ(ItemConfig::ItemCell().number, 1);

    SkillConfig skill;
    EXPECT_EQ(skill.multiNumber, 1);
    EXPECT_EQ(skill.spreadAngle, 90.0f);
    EXPECT_EQ(skill.detectionRadius, 15.0f);
    EXPECT_EQ(skill.mpCost, 1.0f);
    // A text the designer has not set is a visible placeholder, not an empty string.
    EXPECT_EQ(skill.skillName, "技能名称（未定义）");
    EXPECT_EQ(skill.skillDescription, "描述（未定义）");

    ActionModuleConfig module;
    EXPECT_EQ(module.useWindupTime, 0.5f);
    EXPECT_EQ(module.useRecoveryTime, 0.83f);
    EXPECT_EQ(ActionModuleConfig::OneShotAttack().damageMultiplier, 1.0f);

    EntityConfig entity;
    // The plant and monster fields below have usable defaults even though a fresh entity is
    // neither a plant nor a monster.
    EXPECT_EQ(entity.entityType, EntityType::建筑);
    EXPECT_EQ(entity.plantsHP, 100.0f);
    EXPECT_EQ(entity.monsterLevel, 1);
    EXPECT_EQ(entity.monstersDetectionRange, 5.0f);
    EXPECT_EQ(entity.monsterAttackRange, 1.0f);
    // A fresh drop entry counts 0, unlike ItemCell above, which starts at 1.
    EXPECT_EQ(EntityConfig::DropItemConfig().number, 0);

    LevelConfig level;
    EXPECT_EQ(level.levelName, "关卡名称（未定义）");
    EXPECT_EQ(level.levelDescription, "关卡描述（未定义）");
    EXPECT_EQ(level.levelAreaDescription, "关卡区域描述（未定义）");
    EXPECT_TRUE(level.levelTarget.itemTargets.empty());
    EXPECT_TRUE(level.levelReward.itemRewards.empty());
    EXPECT_TRUE(level.dependencyTasks.empty());
    // LevelAreaTable relies on these two defaults: an area outside its table has to leave them as
    // they are.
    EXPECT_EQ(level.areaType.requiredMoli, 10);
    EXPECT_EQ(level.areaType.areaDescription, "（区域描述）");
    EXPECT_EQ(LevelConfig::DifficultyName(LevelConfig::DifficultyLevel::极难), "极难");

    GameRuntimeConfig runtime;
    EXPECT_EQ(runtime.chunksVisibleInViewDst, 6);
    EXPECT_TRUE(runtime.isEnableBiome);
    EXPECT_FALSE(runtime.isEnableWater);
    EXPECT_EQ(runtime.bigRadius, 3.0f);
    EXPECT_EQ(runtime.smallRadius, 0.7f);
    EXPECT_EQ(runtime.middleRemovePercentage, 0.5f);

    GeneralConfig general;
    EXPECT_TRUE(general.iconGenera.qualityTypes.empty());
    EXPECT_TRUE(general.iconGenera.itemTypes.empty());
}

// The rings join without gaps, each starting where the one before ends, and from one level to the
// next both the outer edge and the required moli double: Level_3 ends at 150 x 8 = 1200 and needs
// 10 x 8 = 80.
TEST(ConfigEditorHooks, LevelAreaTable) {
    const struct {
        GameEnum::WorldArea area;
        glm::vec2 range;
        int moli;
        const char* text;
    } cases[] = {
        {GameEnum::WorldArea::Level_0, {0, 150}, 10, "零级区域"},
        {GameEnum::WorldArea::Level_1, {150, 300}, 20, "一级区域"},
        {GameEnum::WorldArea::Level_2, {300, 600}, 40, "二级区域"},
        {GameEnum::WorldArea::Level_3, {600, 1200}, 80, "三级区域"},
        {GameEnum::WorldArea::Level_4, {1200, 2400}, 160, "四级区域"},
        {GameEnum::WorldArea::Level_5, {2400, 4800}, 320, "五级区域"},
    };
    for (const auto& c : cases) {
        // A new level for each case, so that values written for the previous area cannot pass for
        // this one's. For Level_0 the expected moli of 10 is also the fresh default; there the
        // description is what shows that the hook wrote something.
        LevelConfig level;
        level.areaType.area = c.area;
        level.SetGameAreaType();
        EXPECT_EQ(level.areaType.areaRange, c.range);
        EXPECT_EQ(level.areaType.requiredMoli, c.moli);
        EXPECT_EQ(level.areaType.areaDescription, c.text);
    }
    LevelConfig odd;
    // 9 has no row in the table above. The hook must cope with it and leave the fresh moli and
    // placeholder description in place.
    odd.areaType.area = static_cast<GameEnum::WorldArea>(9);
    odd.SetGameAreaType();
    EXPECT_EQ(odd.areaType.requiredMoli, 10);
    EXPECT_EQ(odd.areaType.areaDescription, "（区域描述）");
}

TEST(ConfigEditorHooks, ShowIfSettingFlags) {
    const struct {
        EntityType type;
        int flag;  // index into the six flags, -1 for none
    } cases[] = {{EntityType::建筑, 0}, {EntityType::植物, 1}, {EntityType::NPC, 2}, {EntityType::动物, 3},
                 {EntityType::矿物, 4}, {EntityType::怪物, 5}, {EntityType::掉落物, -1}};
    for (const auto& c : cases) {
        EntityConfig e;
        // Three flags start out true so that the hook has to clear as well as set. For 植物,
        // isBuilds and isMonsters must drop to false while isPlants stays true.
        e.isBuilds = e.isPlants = e.isMonsters = true;
        e.entityType = c.type;
        e.ShowIfSetting();
        // The flag numbers in the table above are positions in this array, so the two must be
        // changed together.
        const bool flags[] = {e.isBuilds, e.isPlants, e.isNPCs, e.isAnimals, e.isMinerals, e.isMonsters};
        // No index equals -1, so for 掉落物 all six flags must be false. The type is streamed as a
        // number to tell which case failed.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(flags[i], i == c.flag) << static_cast<int>(c.type);
    }
    const struct {
        GameEnum::ItemType type;
        bool equip, blueprint, attribute;
    } items[] = {{GameEnum::ItemType::材料, false, false, true},
                 {GameEnum::ItemType::装备, true, false, true},
                 {GameEnum::ItemType::图纸, false, true, false}};
    for (const auto& c : items) {
        ItemConfig i;
        // Both are switched on beforehand, so a 材料 item passes only if the hook turns both off
        // again.
        i.showEquip = i.showBlueprint = true;
        i.itemType = c.type;
        i.ShowIfSetting();
        EXPECT_EQ(i.showEquip, c.equip);
        EXPECT_EQ(i.showBlueprint, c.blueprint);
        EXPECT_EQ(i.showGameAttribute, c.attribute);
    }
}

TEST(ConfigEditorHooks, ItemRestartAppendsMissingEntriesInOrder) {
    // Silences the console for messages this test provokes on purpose; the capture below still
    // receives them. The switch is static, shared with other tests, so it is turned back on at the
    // end.
    engine::Log::SetConsole(false);
    engine::LogCapture log;
    GeneralConfig g;
    GeneralConfig::IconConfig::QualityType normal, good;
    normal.ItemQuality = GameEnum::Quality::普通;
    good.ItemQuality = GameEnum::Quality::优秀;
    // The first two qualities are already there, so only the other four and the whole item type
    // table are left to be filled in.
    g.iconGenera.qualityTypes = {normal, good};
    g.ItemRestart();
    EXPECT_TRUE(log.Contains("普通图标配置已存在数据，不重新生成"));
    EXPECT_TRUE(log.Contains("优秀图标配置已存在数据，不重新生成"));
    // Only the two entries that were kept are reported: appending the missing four qualities and
    // three item types logs nothing.
    EXPECT_EQ(log.Lines().size(), 2u);
    // ASSERT rather than EXPECT, because the loop below indexes six entries and would read past
    // the end of a shorter table.
    ASSERT_EQ(g.iconGenera.qualityTypes.size(), 6u);
    // Position equals enum value, the order that IconTablesMustBeCompleteAndInEnumOrder demands of
    // a loaded asset.
    for (int q = 0; q < 6; ++q) EXPECT_EQ(static_cast<int>(g.iconGenera.qualityTypes[q].ItemQuality), q);
    ASSERT_EQ(g.iconGenera.itemTypes.size(), 3u);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(static_cast<int>(g.iconGenera.itemTypes[t].specialItemType), t);
    g.ClearConfig();
    EXPECT_TRUE(g.iconGenera.qualityTypes.empty());
    EXPECT_TRUE(g.iconGenera.itemTypes.empty());
    engine::Log::SetConsole(true);
}

// Bad assets in a scratch asset folder: each load fails with one error naming the file and the field.
class BadAssetTest : public ::testing::Test {
protected:
    // Lays down sound assets for the cases to refer to. Wood serves as a valid ingredient and
    // product, and also as a reference of the wrong kind where a skill is expected.
    BadAssetTest() : assets_(dir_.Path()) {
        engine::Log::SetConsole(false);
        dir_.Write("Items/Wood.json", R"({"type": "ItemConfig", "fields": {
            "configUUID": "00000000-0000-0000-0000-00000000000a", "itemName": "木头"}})");
        // The biome named by the level cases, so that a missing biome is a fault only in the case
        // that tests for it.
        dir_.Write("Biomes/Grass.json", R"({"type": "BiomeConfig", "fields": {
            "configUUID": "00000000-0000-0000-0000-00000000000b"}})");
        // A template rather than a config, hence no type or key. It gives the biome entry with
        // weight 0 a reference that resolves.
        dir_.Write("Entities/Tree.json", R"({"name": "树"})");
    }
    ~BadAssetTest() override { engine::Log::SetConsole(true); }

    // The load's error text, or "" when it loaded.
    template <class T>
    std::string ErrorOf(const std::string& key, const std::string& json) {
        // Overwrites the file of the previous case, so one key can serve a whole table of cases.
        dir_.Write(key + ".json", json);
        // A new context for each load, so errors do not pile up from one case to the next.
        engine::FieldContext ctx;
        ctx.assets = &assets_;
        auto asset = assets_.LoadAny(key, engine::AssetLoaderOf<T>(), ctx);
        // The next case may write other JSON under the same key; an asset still cached from this
        // load could be handed back in its place.
        assets_.Clear();
        // Having an asset is not enough: one that comes back together with errors in the context
        // still counts as failed.
        if (asset && ctx.Ok()) return "";
        return ctx.ErrorText();
    }
    // Values that are only unusual load, with warnings naming the file and the field; "" when none.
    template <class T>
    std::string WarningOf(const std::string& key, const std::string& json) {
        // Opened just before the load and closed on return, so it holds the messages of this load
        // alone.
        engine::LogCapture log;
        std::string error = ErrorOf<T>(key, json);
        // Proves that the values are accepted and not only warned about. ASSERT cannot be used
        // here, since it needs a function returning void.
        EXPECT_EQ(error, "") << key;
        std::string out;
        // All warnings are joined into one text, so a caller can look for several fields after a
        // single load, as the monster case does.
        for (const auto& w : log.Texts(engine::LogLevel::Warning)) out += w + "\n";
        return out;
    }

    // Must stay declared before assets_: members are built in declaration order and assets_ is
    // constructed from this folder's path. Destruction runs in reverse, so the folder outlives the
    // assets.
    TempDir dir_;
    engine::Assets assets_;
};

TEST_F(BadAssetTest, ErrorsNameFileAndField) {
    // A well-formed key shared by the cases, so that each fails for its own fault; the two key
    // cases leave it out on purpose.
    const std::string id = R"("configUUID": "00000000-0000-0000-0000-000000000001")";
    // Each entry is meant to carry one fault. Quality 6, for instance, is the first number past
    // the six qualities, 0 to 5.
    const struct {
        const char* what;
        std::string json;
        const char* field;  // expected in the error text
    } items[] = {
        {"wrong type", R"({"type": "ItemConfig", "fields": {)" + id + R"(, "itemName": 5}})", "itemName"},
        {"no key", R"({"type": "ItemConfig", "fields": {"itemName": "x"}})", "configUUID"},
        {"malformed key", R"({"type": "ItemConfig", "fields": {"configUUID": "abc", "itemName": "x"}})", "configUUID"},
        {"missing reference", R"({"type": "ItemConfig", "fields": {)" + id +
                                  R"(, "itemName": "x", "actionModuleConfig": "Modules/None"}})", "actionModuleConfig"},
        {"reference of another kind", R"({"type": "ItemConfig", "fields": {)" + id +
                                          R"(, "itemName": "x", "subSkillsConfig": "Items/Wood"}})", "subSkillsConfig"},
        {"blueprint without product", R"({"type": "ItemConfig", "fields": {)" + id +
            R"(, "itemName": "图纸", "itemType": 2, "requiredItems": [{"itemConfig": "Items/Wood", "number": 1}]}})",
         "productionItems.itemConfig"},
        {"unknown quality", R"({"type": "ItemConfig", "fields": {)" + id + R"(, "itemName": "x", "itemQuality": 6}})",
         "itemQuality"},
        {"path out of the assets", R"({"type": "ItemConfig", "fields": {)" + id +
                                       R"(, "itemName": "x", "itemIcon": "../../etc/passwd"}})", "itemIcon"},
        {"attribute of wrong type", R"({"type": "ItemConfig", "fields": {)" + id +
            R"(, "itemName": "x", "itemGameAttribute": {"Attack": {"currentValue": "many"}}}})",
         "itemGameAttribute.Attack.currentValue"},
        {"affinity colour of wrong shape", R"({"type": "ItemConfig", "fields": {)" + id +
            R"(, "itemName": "x", "useGameAttribute": {"elementAffinity": {"IceAffinity": {"valueColor": [1]}}}}})",
         "useGameAttribute.elementAffinity.IceAffinity.valueColor"},
        {"not json", "{ nope", "malformed"},
    };
    for (const auto& c : items) {
        std::string error = ErrorOf<ItemConfig>("Items/Bad", c.json);
        // The load is given a key without an extension, but the message must name the file,
        // extension included.
        EXPECT_NE(error.find("Items/Bad.json"), std::string::npos) << c.what << ": " << error;
        // Nested members are expected as a dotted path from the top field down. For text that is
        // not JSON there is no field to name, so the word "malformed" is looked for instead.
        EXPECT_NE(error.find(c.field), std::string::npos) << c.what << ": " << error;
    }
    // What a designer may author loads, with a warning.
    const struct {
        // These differ from the errors above in degree: a blueprint without a product is refused,
        // while one without ingredients loads.
        const char* what;
        std::string json;
        const char* field;
    } unusual[] = {
        {"blueprint without ingredients", R"({"type": "ItemConfig", "fields": {)" + id +
            R"(, "itemName": "图纸", "itemType": 2, "productionItems": {"itemConfig": "Items/Wood"}}})", "requiredItems"},
        {"zero ingredient count", R"({"type": "ItemConfig", "fields": {)" + id +
            R"(, "itemName": "图纸", "itemType": 2, "requiredItems": [{"itemConfig": "Items/Wood", "number": 0}],
              "productionItems": {"itemConfig": "Items/Wood"}}})", "requiredItems[0].number"},
        {"negative price", R"({"type": "ItemConfig", "fields": {)" + id +
            R"(, "itemName": "x", "exchangeInfo": {"needRuneCoin": -1}}})", "exchangeInfo.needRuneCoin"},
        {"no name", R"({"type": "ItemConfig", "fields": {)" + id + "}}", "itemName"},
    };
    for (const auto& c : unusual) {
        // Checks two things at once: WarningOf itself fails the test if the load gives an error,
        // and the text it returns must name the file and the field.
        std::string warning = WarningOf<ItemConfig>("Items/Bad", c.json);
        EXPECT_NE(warning.find("Items/Bad.json"), std::string::npos) << c.what << ": " << warning;
        EXPECT_NE(warning.find(c.field), std::string::npos) << c.what << ": " << warning;
    }
}

TEST_F(BadAssetTest, LevelsMustCarryTheirRingValues) {
    // The caller supplies the inside of areaType without a trailing comma; the wrapper adds the
    // comma and a valid biome.
    auto level = [](const std::string& area) {
        return R"({"type": "LevelConfig", "fields": {"configUUID": "00000000-0000-0000-0000-000000000002",
            "areaType": {)" + area + R"(, "biomeConfig": "Biomes/Grass"}}})";
    };
    // The baseline: these are the Level_3 values of the editor table and load without error, so a
    // failure below comes from the value that was changed.
    EXPECT_EQ(ErrorOf<LevelConfig>("Levels/L", level(R"("area": 3, "areaRange": [600, 1200], "requiredMoli": 80,
        "areaDescription": "三级区域")")), "");
    // Ring values other than the editor table's are the designer's to choose: a warning, not a refusal.
    const struct {
        // Each case departs from the baseline in one value: an outer edge of 1000 instead of 1200,
        // then the moli of Level_2, then the description of Level_2.
        std::string area;
        const char* field;
    } cases[] = {
        {R"("area": 3, "areaRange": [600, 1000], "requiredMoli": 80, "areaDescription": "三级区域")", "areaType.areaRange"},
        {R"("area": 3, "areaRange": [600, 1200], "requiredMoli": 40, "areaDescription": "三级区域")", "areaType.requiredMoli"},
        {R"("area": 3, "areaRange": [600, 1200], "requiredMoli": 80, "areaDescription": "二级区域")", "areaType.areaDescription"},
    };
    for (const auto& c : cases) {
        std::string warning = WarningOf<LevelConfig>("Levels/L", level(c.area));
        EXPECT_NE(warning.find("Levels/L.json"), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.field), std::string::npos) << warning;
    }
    // The areas run from 0 to 5. Unlike an odd ring value, an area outside them is refused, even
    // with ring values that suit area 3.
    std::string unknownArea = ErrorOf<LevelConfig>(
        "Levels/L", level(R"("area": 7, "areaRange": [600, 1200], "requiredMoli": 80, "areaDescription": "三级区域")"));
    EXPECT_NE(unknownArea.find("areaType.area"), std::string::npos) << unknownArea;
    // Written out in full because the level helper always adds a biome. The other values match
    // Level_0, which leaves the biome as the only thing missing.
    std::string noBiome = ErrorOf<LevelConfig>("Levels/L", R"({"type": "LevelConfig", "fields": {
        "configUUID": "00000000-0000-0000-0000-000000000002",
        "areaType": {"area": 0, "areaRange": [0, 150], "requiredMoli": 10, "areaDescription": "零级区域"}}})");
    EXPECT_NE(noBiome.find("areaType.biomeConfig"), std::string::npos) << noBiome;
    // The target has a count but no item. The expected path carries the list index, so a designer
    // can find the entry in a longer list.
    std::string badTarget = ErrorOf<LevelConfig>("Levels/L", R"({"type": "LevelConfig", "fields": {
        "configUUID": "00000000-0000-0000-0000-000000000002",
        "levelTarget": {"itemTargets": [{"number": 3}]},
        "areaType": {"area": 0, "areaRange": [0, 150], "requiredMoli": 10, "areaDescription": "零级区域",
                     "biomeConfig": "Biomes/Grass"}}})");
    EXPECT_NE(badTarget.find("levelTarget.itemTargets[0].itemConfig"), std::string::npos) << badTarget;
}

TEST_F(BadAssetTest, IconTablesMustBeCompleteAndInEnumOrder) {
    // Pastes the two lists into an otherwise valid asset, so that only the tables differ between
    // cases.
    auto general = [](const std::string& quality, const std::string& types) {
        return R"({"type": "GeneralConfig", "fields": {"configUUID": "00000000-0000-0000-0000-000000000003",
            "iconGenera": {"qualityTypes": [)" + quality + R"(], "itemTypes": [)" + types + R"(]}}})";
    };
    // Complete tables: six qualities and three item types, the same counts that ItemRestart fills
    // in.
    const std::string q6 = R"({"ItemQuality": 0}, {"ItemQuality": 1}, {"ItemQuality": 2}, {"ItemQuality": 3},
        {"ItemQuality": 4}, {"ItemQuality": 5})";
    const std::string t3 = R"({"specialItemType": 0}, {"specialItemType": 1}, {"specialItemType": 2})";
    // Entries holding nothing but their enum value load without error, so the cases below need not
    // supply icons.
    EXPECT_EQ(ErrorOf<GeneralConfig>("General", general(q6, t3)), "");
    const struct {
        // A table that is too short is reported by its own name, one in the wrong order by the
        // first entry out of place. Qualities 1, 0, 2... fail at index 0; item types 0, 2, 1 agree
        // at index 0 and fail at index 1.
        std::string quality, types;
        const char* field;
    } cases[] = {
        {R"({"ItemQuality": 0}, {"ItemQuality": 1})", t3, "iconGenera.qualityTypes"},
        {R"({"ItemQuality": 1}, {"ItemQuality": 0}, {"ItemQuality": 2}, {"ItemQuality": 3}, {"ItemQuality": 4},
            {"ItemQuality": 5})", t3, "iconGenera.qualityTypes[0].ItemQuality"},
        {q6, R"({"specialItemType": 0}, {"specialItemType": 2}, {"specialItemType": 1})", "iconGenera.itemTypes[1]"},
        {q6, R"({"specialItemType": 0})", "iconGenera.itemTypes"},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf<GeneralConfig>("General", general(c.quality, c.types));
        EXPECT_NE(error.find("General.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

TEST_F(BadAssetTest, OtherKindsCheckTheirNumbers) {
    const std::string id = R"("configUUID": "00000000-0000-0000-0000-000000000004")";
    // A radius of zero is refused outright, not merely warned about.
    EXPECT_NE(ErrorOf<GameRuntimeConfig>("Runtime", R"({"type": "GameRuntimeConfig", "fields": {)" + id +
                                                      R"(, "smallRadius": 0}})").find("smallRadius"),
              std::string::npos);
    // 1.5 must be refused; compare the fresh middleRemovePercentage of 0.5.
    EXPECT_NE(ErrorOf<GameRuntimeConfig>("Runtime", R"({"type": "GameRuntimeConfig", "fields": {)" + id +
                                                      R"(, "bigRemovePercentage": 1.5}})").find("bigRemovePercentage"),
              std::string::npos);
    // Type 5 brings in the monster checks. The HP is never given and the attack range is zero, and
    // one load must report both instead of stopping at the first.
    const std::string monster = WarningOf<EntityConfig>(
        "Entities/M", R"({"type": "EntityConfig", "fields": {)" + id + R"(, "entityType": 5, "monsterAttackRange": 0}})");
    EXPECT_NE(monster.find("monstersGameAttribute.HP"), std::string::npos) << monster;
    EXPECT_NE(monster.find("monsterAttackRange"), std::string::npos) << monster;
    // One number further on, the type itself is refused with an error.
    EXPECT_NE(ErrorOf<EntityConfig>("Entities/M", R"({"type": "EntityConfig", "fields": {)" + id +
                                                    R"(, "entityType": 6}})").find("entityType"),
              std::string::npos);
    // The template exists here, so the weight of 0 is the only fault.
    EXPECT_NE(ErrorOf<BiomeConfig>("Biomes/B", R"({"type": "BiomeConfig", "fields": {)" + id +
        R"(, "biomeResConfigs": [{"resTemplate": "Entities/Tree", "worldArea": 0, "weight": 0}]}})")
                  .find("biomeResConfigs[0].weight"),
              std::string::npos);
    // The reverse of the case above: the weight is fine and the reference leads nowhere. Monster
    // entries are checked like resource entries, and the path tells which list is meant.
    EXPECT_NE(ErrorOf<BiomeConfig>("Biomes/B", R"({"type": "BiomeConfig", "fields": {)" + id +
        R"(, "biomeMonsterConfigs": [{"resTemplate": "Entities/None", "worldArea": 0, "weight": 1}]}})")
                  .find("biomeMonsterConfigs[0].resTemplate"),
              std::string::npos);
    // Only the key is given. Leaving out the player's HP still loads, with a warning.
    EXPECT_NE(WarningOf<GameResourcesConfig>("Resources", R"({"type": "GameResourcesConfig", "fields": {)" + id + "}}")
                  .find("playerDefaultAttribute.HP"),
              std::string::npos);
    // Zero is unusual but accepted, in contrast to the zero radius and zero weight above, which
    // are errors.
    EXPECT_NE(WarningOf<SkillConfig>("Skill", R"({"type": "SkillConfig", "fields": {)" + id + R"(, "multiNumber": 0}})")
                  .find("multiNumber"),
              std::string::npos);
}

}  // namespace
