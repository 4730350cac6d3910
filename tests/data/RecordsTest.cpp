/*
 * Pins down what the save records contain and how they are stored. Default values, enum numbers
 * and JSON key names are compared with literals, because a change to a stored key would leave
 * existing files with entries that no longer match. FullArchive builds one archive with mostly
 * non-default values; one test turns it into JSON to check the names, another sends it through a
 * SaveStore in a temporary folder and compares what comes back, using SameStacks for the item
 * lists.
 */
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "data/ArchiveData.h"
#include "data/EntityType.h"
#include "data/GameEnum.h"
#include "data/GameUtility.h"
#include "data/TerrainChunkData.h"
#include "data/UserData.h"
#include "engine/app/Application.h"
#include "engine/core/Guid.h"
#include "engine/save/SaveStore.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// These are the values a new game starts with. Capacities here match the sizes used elsewhere for
// a full bag (21), quick bar (7) and stash (100).
TEST(SaveRecords, ArchiveDefaults) {
    ArchiveData a;
    EXPECT_EQ(a._ArchiveSeed, 0);
    EXPECT_TRUE(a._ArchiveCreationTime.IsMin());
    // Compared with the running application's version and not a literal, so raising the version
    // does not break the test.
    EXPECT_EQ(a._ArchiveVersion, engine::Application::Version());
    const auto& p = a._ArchivePlayerData;
    EXPECT_EQ(p._CopperCoin, 100);
    EXPECT_EQ(p._SliverCoin, 0);
    EXPECT_EQ(p._GoldCoin, 0);
    EXPECT_EQ(p._MagicCoin, 10);
    EXPECT_EQ(p._RuneCoin, 100);
    EXPECT_EQ(p._BagCapacity, 21);
    EXPECT_EQ(p._InventorySlotsCapacity, 7);
    EXPECT_TRUE(p._CompletedTasks.empty());
    EXPECT_TRUE(p._ItemBlueprint.empty());
    const auto& w = a._ArchiveWorldData;
    EXPECT_EQ(w._StashCapacity, 100);
    EXPECT_EQ(w.towerCurrentMoli, 100);
    EXPECT_EQ(w.towerMaxMoli, 1000);
    EXPECT_EQ(w._GameTime.Ticks(), 0);
}

TEST(SaveRecords, UserDataDefaultsFpsAndReset) {
    UserData u;
    EXPECT_EQ(u._GraphicsQualityPresets, 1);
    EXPECT_EQ(u._FPSIndex, 1);
    EXPECT_FALSE(u._ShowDamageNumbers);
    EXPECT_EQ(u._Horizontal_Sensitivity, 1);
    // Only index 1 means 60 frames; 0 and the out-of-range values 2 and -1 all give 30, so a
    // damaged setting still yields a usable rate.
    for (auto [index, fps] : {std::pair{1, 60}, {0, 30}, {2, 30}, {-1, 30}}) {
        u._FPSIndex = index;
        EXPECT_EQ(u.GetFPS(), fps);
    }
    u._GraphicsQualityPresets = 2;
    u._RenderingAccuracy = 0.5f;
    u._Vertical_Sensitivity = 3;
    // The loop above left _FPSIndex at -1, so the 1 expected below proves that the reset wrote it.
    // Sensitivity is not part of the reset: the 3 set before must survive.
    u.ReSet();
    EXPECT_EQ(u._GraphicsQualityPresets, 1);
    EXPECT_EQ(u._FPSIndex, 1);
    EXPECT_EQ(u._RenderingAccuracy, 1);
    EXPECT_EQ(u._Vertical_Sensitivity, 3);
}

// Both text functions know the indices 0 to 5. The bad values include -1 and 6, the nearest ones
// on either side, and must give the text "NULL" and not read outside a table.
TEST(GameUtility, TextsAndIds) {
    const char* wuxing[] = {"无", "金", "木", "水", "火", "土"};
    const char* quality[] = {"凡品", "一品", "二品", "三品", "四品", "五品"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(GameUtility::WuXingAttributeToString(i), wuxing[i]);
        EXPECT_EQ(GameUtility::QualityToString(i), quality[i]);
    }
    for (int bad : {-1, 6, 100}) {
        EXPECT_EQ(GameUtility::WuXingAttributeToString(bad), "NULL");
        EXPECT_EQ(GameUtility::QualityToString(bad), "NULL");
    }
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        std::string id = GameUtility::GenerateUniqueId();
        EXPECT_TRUE(engine::IsGuid(id));
        ids.insert(id);
    }
    // The set drops duplicates, so a single repeated ID among the 1000 would make it smaller.
    EXPECT_EQ(ids.size(), 1000u);
}

// Fixes the numbers behind some enumerators, since inserting or moving one could silently shift
// those after it. A value without a name, such as Quality 9, is shown as its number.
TEST(GameEnums, ValuesAndNames) {
    EXPECT_EQ(static_cast<int>(EntityType::掉落物), 101);
    EXPECT_EQ(static_cast<int>(EntityType::怪物), 5);
    EXPECT_EQ(EntityTypeName(EntityType::NPC), "NPC");
    EXPECT_EQ(static_cast<int>(GameEnum::EquipItemType::魔法书), 13);
    EXPECT_EQ(static_cast<int>(GameEnum::EquipItemType::弓箭), 8);
    EXPECT_EQ(GameEnum::NameOf(GameEnum::EquipItemType::小圆盾), "小圆盾");
    EXPECT_EQ(GameEnum::NameOf(GameEnum::Quality::神话), "神话");
    EXPECT_EQ(GameEnum::NameOf(GameEnum::ItemType::图纸), "图纸");
    EXPECT_EQ(GameEnum::NameOf(GameEnum::WorldArea::Level_3), "Level_3");
    EXPECT_EQ(GameEnum::NameOf(static_cast<GameEnum::Quality>(9)), "9");
    EXPECT_EQ(GameEnum::EquipItemTypeNames().size(), 14u);
}

// Fields get values that differ from the defaults wherever a lost one should show: _RuneCoin is 7
// instead of 100, for example, so a field that was never stored cannot pass by falling back to its
// default.
ArchiveData FullArchive() {
    ArchiveData a;
    a._FileName = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
    a._ArchiveName = "我的存档";
    a._ArchiveSeed = -12345;
    // FromUtc gives a result that must be dereferenced, which is fine here as the dates are valid.
    // The last argument counts units of 100 nanoseconds, so 1234567 reads as .1234567 seconds and
    // tests the finest precision stored.
    a._ArchiveCreationTime = *engine::DateTime::FromUtc(2024, 5, 1, 12, 30, 15, 1234567);
    a._ArchiveSaveTime = *engine::DateTime::FromUtc(2024, 5, 2, 8, 0, 0);
    a._ArchiveWorldData._GameTime = engine::DateTime(3 * engine::DateTime::TicksPerDay);
    a._ArchiveWorldData.towerCurrentMoli = 42.5f;
    GameAttribute attr;
    attr.Attack = {12, 12};
    attr.equipAttribute.Durability = {57, 120};
    attr.elementAffinity.IceAffinity = {1, 2};
    // Only the colour of HP is set and its numbers stay 0, so this entry shows that a colour alone
    // is enough for an attribute to be written.
    attr.HP.valueColor = {0.9f, 0.2f, 0.2f, 1.0f};
    a._ArchiveWorldData._StashItem.push_back(HoldItem("11111111-2222-3333-4444-555555555555", attr, 1, 7));
    a._ArchivePlayerData._BagItem.push_back(HoldItem("66666666-2222-3333-4444-555555555555", GameAttribute(), 99, 0));
    a._ArchivePlayerData._InventorySlots.push_back(HoldItem("77777777-2222-3333-4444-555555555555", attr, 1, 3));
    a._ArchivePlayerData._PlayerPosition = {10.5f, 2, -300};
    a._ArchivePlayerData._RuneCoin = 7;
    a._ArchivePlayerData._CompletedTasks = {"a", "b"};
    a._ArchivePlayerData._ItemBlueprint = {"c"};
    return a;
}

TEST(SaveRecords, StoredNamesAreExact) {
    engine::Json j = engine::WriteRecord(FullArchive());
    const char* top[] = {"_FileName", "_ArchiveName", "_ArchiveSeed", "_ArchiveCreationTime", "_ArchiveSaveTime",
                         "_ArchiveVersion", "_ArchiveWorldData", "_ArchivePlayerData"};
    // Has to be an ASSERT: the loop below indexes top by the number of keys, so more keys than
    // names would read past the array.
    ASSERT_EQ(j.size(), std::size(top));
    size_t i = 0;
    // Keys are compared position by position, so a changed field order fails as well as a changed
    // name. The nested objects below are checked only for presence, which lets new fields be added
    // there.
    for (auto it = j.begin(); it != j.end(); ++it, ++i) EXPECT_EQ(it.key(), top[i]);
    for (const char* k : {"_GameTime", "towerCurrentMoli", "towerMaxMoli", "_StashItem", "_StashCapacity"})
        EXPECT_TRUE(j["_ArchiveWorldData"].contains(k)) << k;
    for (const char* k : {"_CopperCoin", "_SliverCoin", "_GoldCoin", "_MagicCoin", "_RuneCoin", "_PlayerPosition",
                          "_EquipmentSlots", "_InventorySlots", "_BagItem", "_BagCapacity", "_InventorySlotsCapacity",
                          "_CompletedTasks", "_ItemBlueprint"})
        EXPECT_TRUE(j["_ArchivePlayerData"].contains(k)) << k;
    const auto& stack = j["_ArchiveWorldData"]["_StashItem"][0];
    for (const char* k : {"itemID", "itemConfigID", "itemNumber", "itemIndex", "gameAttribute"})
        EXPECT_TRUE(stack.contains(k)) << k;
    const auto& attr = stack["gameAttribute"];
    EXPECT_EQ(attr["equipAttribute"]["Durability"]["currentValue"], 57.0);
    EXPECT_EQ(attr["elementAffinity"]["IceAffinity"]["maximumValue"], 2.0);
    EXPECT_EQ(attr["HP"]["valueColor"].size(), 4u);
    EXPECT_EQ(attr["HP"]["currentValue"], 0.0);
    EXPECT_FALSE(attr["Attack"].contains("valueColor"));  // an unset colour is left out
    EXPECT_FALSE(attr.contains("Enengy"));  // entries at their defaults are left out and read back as such
    // Reads a sparse record: one attribute is given, the nested objects are empty and the others
    // are missing. None of this may count as an error, because the writer itself leaves out
    // entries at their defaults.
    engine::Json stored = engine::Json::parse(
        R"({"Enengy": {"currentValue": 3, "maximumValue": 4}, "elementAffinity": {}, "equipAttribute": {}})");
    GameAttribute read;
    engine::FieldContext ctx;
    engine::Fields::Read(stored, read, ctx);
    EXPECT_TRUE(ctx.Ok());
    EXPECT_EQ(read.Enengy.maximumValue, 4);
    // Dates are stored as UTC instants.
    EXPECT_EQ(j["_ArchiveCreationTime"], "2024-05-01T12:30:15.1234567Z");

    // Unlike the attribute entries, user settings are written even at their defaults, so an
    // untouched UserData must still produce every key listed here.
    UserData u;
    engine::Json uj = engine::WriteRecord(u);
    for (const char* k : {"_GraphicsQualityPresets", "_FPSIndex", "_RenderingAccuracy", "_ShowDamageNumbers",
                          "_Horizontal_Sensitivity", "_Vertical_Sensitivity"})
        EXPECT_TRUE(uj.contains(k)) << k;

    TerrainChunkData chunk;
    // One default entity is enough to make entityDatas[0] exist, so that its key names can be
    // checked.
    chunk.entityDatas.emplace_back();
    engine::Json cj = engine::WriteRecord(chunk);
    EXPECT_TRUE(cj.contains("coord"));
    for (const char* k : {"_EntityUUID", "_EntityPosition", "_EntityRotate", "_EntityScale"})
        EXPECT_TRUE(cj["entityDatas"][0].contains(k)) << k;
}

// Stacks must match in order as well as content. HP.valueColor is compared separately, next to
// Equals, because it is the one colour FullArchive sets.
bool SameStacks(const std::vector<HoldItem>& a, const std::vector<HoldItem>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].itemID != b[i].itemID || a[i].itemConfigID != b[i].itemConfigID ||
            a[i].itemNumber != b[i].itemNumber || a[i].itemIndex != b[i].itemIndex ||
            !a[i].gameAttribute.Equals(b[i].gameAttribute) ||
            a[i].gameAttribute.HP.valueColor != b[i].gameAttribute.HP.valueColor)
            return false;
    }
    return true;
}

TEST(SaveRecords, EveryRecordRoundTripsThroughTheStore) {
    // The folder is declared before the store, so it is destroyed after it and exists for as long
    // as the store may use it.
    TempDir dir;
    engine::SaveStore store(dir.Path());
    const ArchiveData a = FullArchive();
    // The record name passed to Save is passed again to Load. Stopping at a failed save or load
    // avoids a list of misleading mismatches against a default archive.
    ASSERT_TRUE(store.Save("LocalData/x/ArchiveData.sav", "ArchiveData", a));
    ArchiveData b;
    ASSERT_TRUE(store.Load("LocalData/x/ArchiveData.sav", "ArchiveData", b).Ok());
    EXPECT_EQ(b._FileName, a._FileName);
    EXPECT_EQ(b._ArchiveName, a._ArchiveName);
    EXPECT_EQ(b._ArchiveSeed, a._ArchiveSeed);
    EXPECT_EQ(b._ArchiveCreationTime, a._ArchiveCreationTime);
    EXPECT_EQ(b._ArchiveSaveTime, a._ArchiveSaveTime);
    EXPECT_EQ(b._ArchiveWorldData._GameTime, a._ArchiveWorldData._GameTime);
    EXPECT_EQ(b._ArchiveWorldData.towerCurrentMoli, 42.5f);
    EXPECT_TRUE(SameStacks(b._ArchiveWorldData._StashItem, a._ArchiveWorldData._StashItem));
    EXPECT_TRUE(SameStacks(b._ArchivePlayerData._BagItem, a._ArchivePlayerData._BagItem));
    EXPECT_TRUE(SameStacks(b._ArchivePlayerData._InventorySlots, a._ArchivePlayerData._InventorySlots));
    EXPECT_EQ(b._ArchivePlayerData._PlayerPosition, a._ArchivePlayerData._PlayerPosition);
    EXPECT_EQ(b._ArchivePlayerData._CompletedTasks, a._ArchivePlayerData._CompletedTasks);
    EXPECT_EQ(b._ArchivePlayerData._ItemBlueprint, a._ArchivePlayerData._ItemBlueprint);
    EXPECT_EQ(b._ArchivePlayerData._RuneCoin, 7);

    // Each value differs from its default (index 1, sensitivity 1, no damage numbers), and 2.25 is
    // exact in binary, so plain equality works after the trip through the file.
    UserData u;
    u._FPSIndex = 0;
    u._Horizontal_Sensitivity = 2.25f;
    u._ShowDamageNumbers = true;
    ASSERT_TRUE(store.Save("LocalData/UserData.sav", "UserData", u));
    UserData v;
    ASSERT_TRUE(store.Load("LocalData/UserData.sav", "UserData", v).Ok());
    EXPECT_EQ(v._FPSIndex, 0);
    EXPECT_EQ(v._Horizontal_Sensitivity, 2.25f);
    EXPECT_TRUE(v._ShowDamageNumbers);

    TerrainChunkData chunk;
    // The negative coordinate checks that the sign survives, both in the record and as part of the
    // file name.
    chunk.coord = {3, -4};
    EntityData e;
    e._EntityUUID = "tree";
    e._EntityPosition = {1, 2, 3};
    // Four halves make a unit quaternion, as 4 × 0.25 = 1, so even a normalising step would leave
    // it as it is and the exact comparison below holds.
    e._EntityRotate = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
    e._EntityScale = {1, 1, 1};
    chunk.entityDatas.push_back(e);
    ASSERT_TRUE(store.Save("LocalData/TerrainChunkLocalData/3_-4.sav", "TerrainChunkData", chunk));
    TerrainChunkData c2;
    ASSERT_TRUE(store.Load("LocalData/TerrainChunkLocalData/3_-4.sav", "TerrainChunkData", c2).Ok());
    EXPECT_EQ(c2.coord, chunk.coord);
    ASSERT_EQ(c2.entityDatas.size(), 1u);
    EXPECT_EQ(c2.entityDatas[0]._EntityRotate, e._EntityRotate);
    EXPECT_EQ(c2.entityDatas[0]._EntityPosition, e._EntityPosition);
}

}  // namespace
