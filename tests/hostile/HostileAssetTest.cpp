// Hostile, damaged and huge authored files against the real asset loader and template builder: each ends
// in one clear error naming the file (and the field), never a crash, a hang or an escaped exception.
#include "support/TempDir.h"

#include "GameConfig/EntityConfig.h"
#include "GameConfig/GameRuntimeConfig.h"
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "GameConfig/LocalConfigGroup.h"
#include "GameConfig/SkillConfig.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

// The brackets balance, as Deep(3) gives "[[[]]]", so the text is well-formed JSON and only its
// depth can get it refused.
std::string Deep(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Pads n with zeros to the last twelve digits: Id(1) ends in 000000000001. The result is 36
// characters plus the terminator, so it fits the buffer for every int. Objects that load together
// in one test take different numbers.
std::string Id(int n) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "00000000-0000-0000-0000-%012d", n);
    return buf;
}

// googletest builds a new fixture for each test, so folders never carry over from one test to the
// next. Console logging is off only while a fixture lives; the destructor turns it back on even
// when an ASSERT ended the test early.
class HostileAssetTest : public ::testing::Test {
protected:
    HostileAssetTest() { engine::Log::SetConsole(false); }
    ~HostileAssetTest() override { engine::Log::SetConsole(true); }

    // Errors of one load, each also checked to name the file.
    template <class T>
    std::vector<std::string> Errors(engine::Assets& assets, const std::string& key) {
        // Capturing must begin before the load, or its messages would be missed. The null check
        // below is an EXPECT because ASSERT macros need a function returning void.
        engine::LogCapture log;
        auto asset = assets.Load<T>(key);
        EXPECT_EQ(asset, nullptr) << key;
        return log.Texts(LogLevel::Error);
    }

    // dir_ is the asset root handed to the loader. outside_ is a separate folder that holds the
    // target of a link leading out of that root.
    TempDir dir_, outside_;
};

TEST_F(HostileAssetTest, DamagedConfigurationFilesAreRefusedWithOneError) {
    // Left open on purpose: both the "fields" object and the outer object still lack their closing
    // brace. A case appends further fields and then "}}", while the truncated case writes this
    // text as it stands.
    const std::string head = R"({"type": "ItemConfig", "fields": {"configUUID": ")" + Id(1) + R"(", "itemName": "木头")";
    // The numbers sit just past their types: 2147483648 is 2^31, one more than a 32-bit int holds;
    // 1e39 is above the largest float, about 3.4e38; 4294967296 is 2^32, which would turn into 0
    // if cut to 32 bits.
    const struct {
        const char* name;
        // Gets a path rather than returning text, because some cases put a FIFO, a link or a
        // folder there. Reading a FIFO with no writer would block and /dev/zero never ends, so
        // those two must be turned down before any read.
        std::function<void(const fs::path& file)> plant;
        // A fragment that the single error must contain, so that a case can't pass by being
        // refused for another reason.
        const char* logged;
    } cases[] = {
        {"deep inside a field, keys after",
         [&](const fs::path& f) { TempDir::WriteTo(f, head + R"(, "itemIcon": )" + Deep(100000) + R"(, "itemPrice": 1}})"); },
         "nested deeper than"},
        {"int beyond int",
         [&](const fs::path& f) { TempDir::WriteTo(f, head + R"(, "exchangeInfo": {"needRuneCoin": 2147483648}}})"); },
         "exchangeInfo.needRuneCoin"},
        {"float beyond float", [&](const fs::path& f) { TempDir::WriteTo(f, head + R"(, "attackRange": 1e39}})"); },
         "attackRange"},
        {"enum out of its range", [&](const fs::path& f) { TempDir::WriteTo(f, head + R"(, "itemQuality": 4294967296}})"); },
         "itemQuality"},
        {"truncated", [&](const fs::path& f) { TempDir::WriteTo(f, head); }, "malformed JSON"},
        {"empty", [](const fs::path& f) { TempDir::WriteTo(f, ""); }, "malformed JSON"},
        {"too large", [](const fs::path& f) { TempDir::WriteTo(f, std::string(engine::JsonLimits::kMaxBytes + 1, ' ')); },
         "larger than"},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, "not a regular file"},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "leads out of the asset folder"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "is a folder"},
        {"a link out of the asset folder",
         [&](const fs::path& f) {
             // The target is a complete item, closed with "}}", so its location is the only ground
             // for refusing it.
             TempDir::WriteTo(outside_.Path() / "Item.json", head + "}}");
             fs::create_symlink(outside_.Path() / "Item.json", f);
         },
         "leads out of the asset folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same key, so each needs its own loader: one that remembered the
        // previous failure might report nothing.
        engine::Assets assets(dir_.Path());
        fs::path file = dir_.Path() / "Items" / "Bad.json";
        // The parent folder has to exist first, since neither mkfifo nor the symlink and folder
        // calls create it.
        fs::create_directories(file.parent_path());
        // Accepts a missing path, and removes a link itself without following it, so the targets
        // stay untouched.
        fs::remove_all(file);
        c.plant(file);
        auto errors = Errors<ItemConfig>(assets, "Items/Bad");
        // Must be an ASSERT, as the checks below index errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Items/Bad.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
        fs::remove_all(file);
    }
}

TEST_F(HostileAssetTest, AFailedFileIsReportedOnceHoweverOftenItIsReferred) {
    dir_.Write("Items/Empty.json", "");
    // Collects the quoted keys for the group, with a comma before each but the first: "Items/B0",
    // "Items/B1" and so on.
    std::string list;
    for (int i = 0; i < 5; ++i) {
        dir_.Write("Items/B" + std::to_string(i) + ".json",
                   R"({"type": "ItemConfig", "fields": {"configUUID": ")" + Id(10 + i) +
                       R"(", "itemName": "图纸", "itemType": 2, "requiredItems": [{"itemConfig": "Items/Empty"}],
                       "productionItems": {"itemConfig": "Items/Empty"}}})");
        list += std::string(i ? ", " : "") + "\"Items/B" + std::to_string(i) + "\"";
    }
    dir_.Write("Group.json", R"({"type": "LocalConfigGroup", "fields": {"configUUID": ")" + Id(2) +
                                 R"(", "localConfigs": [)" + list + "]}}");
    engine::Assets assets(dir_.Path());
    auto errors = Errors<LocalConfigGroup>(assets, "Group");
    // The five items refer to the empty file twice each, as ingredient and as product. Ten
    // references must still give one line that names the file.
    int aboutEmpty = 0;
    for (const auto& e : errors)
        if (e.find("Items/Empty.json") != std::string::npos) ++aboutEmpty;
    // The bound is 16: one line for the empty file, then for each of five items two failed
    // references to it and one failed group entry.
    EXPECT_EQ(aboutEmpty, 1);
    // Besides it, one line per reference to it and per reference to what failed through it.
    EXPECT_LE(errors.size(), 1u + 5u * 3u);
    EXPECT_EQ(assets.Load<ItemConfig>("Items/Empty"), nullptr);  // refused again, quietly
}

TEST_F(HostileAssetTest, ReferenceCyclesWarnAndAreFreed) {
    dir_.Write("Biomes/Grass.json", R"({"type": "BiomeConfig", "fields": {"configUUID": ")" + Id(3) + R"("}})");
    // waitsFor is pasted into the JSON array as it is, so callers pass the key with its quotes.
    auto level = [&](int id, const std::string& name, const std::string& waitsFor) {
        dir_.Write("Levels/" + name + ".json",
                   R"({"type": "LevelConfig", "fields": {"configUUID": ")" + Id(id) + R"(", "levelName": ")" + name +
                       R"(", "areaType": {"area": 0, "areaRange": [0, 150], "requiredMoli": 10,
                       "areaDescription": "零级区域", "biomeConfig": "Biomes/Grass"},
                       "dependencyTasks": [)" + waitsFor + "]}}");
    };
    // The files form the ring 甲 → 乙 → 丙 → 甲, with 丁 pointing into it from outside.
    level(4, "甲", R"("Levels/乙")");
    level(5, "乙", R"("Levels/丙")");
    level(6, "丙", R"("Levels/甲")");
    level(7, "丁", R"("Levels/甲")");
    // 丁 comes first, so the ring is also entered from a level that isn't part of it. 乙 and 丙 are
    // reached only through dependencies.
    dir_.Write("Group.json", R"({"type": "LocalConfigGroup", "fields": {"configUUID": ")" + Id(8) +
                                 R"(", "localConfigs": ["Levels/丁", "Levels/甲", "Biomes/Grass"]}})");
    // Weak pointers watch the objects without keeping them alive. They are declared outside the
    // block so they can be checked once the loader and the group are gone.
    std::weak_ptr<LevelConfig> a;
    std::weak_ptr<LocalConfigGroup> g;
    {
        engine::LogCapture log;
        engine::Assets assets(dir_.Path());
        auto group = assets.Load<LocalConfigGroup>("Group");
        ASSERT_NE(group, nullptr);
        group->InitGroup();
        // Index 1 is 甲 in the group's list above, so reordering that list means changing this
        // index. The cast is needed because the list mixes levels with a biome.
        a = std::dynamic_pointer_cast<LevelConfig>(group->localConfigs[1]);
        g = group;
        auto warnings = log.Texts(LogLevel::Warning);
        // One warning is allowed for the whole ring over both Load and InitGroup, not one per
        // level or per way into it.
        ASSERT_EQ(warnings.size(), 1u);
        for (const char* name : {"甲", "乙", "丙"})
            EXPECT_NE(warnings[0].find(std::string("\"") + name + "\""), std::string::npos) << warnings[0];
        EXPECT_EQ(warnings[0].find("丁"), std::string::npos) << warnings[0];  // waits, but is not in the cycle
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    }
    // Levels that still held each other through strong references would outlive the block, so this
    // shows that the ring was broken.
    EXPECT_TRUE(a.expired());
    EXPECT_TRUE(g.expired());

    // A group that lists itself is an error (and, refused, leaves nothing alive).
    dir_.Write("Self.json", R"({"type": "LocalConfigGroup", "fields": {"configUUID": ")" + Id(9) +
                                R"(", "localConfigs": ["Self"]}})");
    engine::Assets assets(dir_.Path());
    auto errors = Errors<LocalConfigGroup>(assets, "Self");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("localConfigs[0]"), std::string::npos) << errors[0];
}

// Values within their types that the game cannot build: each refused, naming the file and the field,
// and the value at the bound still loads.
TEST_F(HostileAssetTest, ValuesBeyondWhatTheGameCanBuildAreRefused) {
    // The item and the biome must load properly, because a failed reference would add errors of
    // its own and upset the count of one per case.
    dir_.Write("Items/Wood.json", R"({"type": "ItemConfig", "fields": {"configUUID": ")" + Id(20) +
                                      R"(", "itemName": "木头"}})");
    dir_.Write("Biomes/Grass.json",
               R"({"type": "BiomeConfig", "fields": {"configUUID": ")" + Id(21) + R"("}})");
    // Takes a whole "name": value fragment, so one case can set several fields; the builders below
    // take only the value. Numbers are passed as text and reach the file exactly as written.
    auto runtime = [](const std::string& field) {
        return R"({"type": "GameRuntimeConfig", "fields": {"configUUID": ")" + Id(22) + R"(", )" + field +
               "}}";
    };
    auto skill = [](const std::string& number) {
        return R"({"type": "SkillConfig", "fields": {"configUUID": ")" + Id(23) +
               R"(", "skillType": 3, "multiNumber": )" + number + "}}";
    };
    // list picks which drop array is filled. It gets a single entry, which is why the expected
    // paths carry the index [0].
    auto drops = [](const std::string& list, const std::string& number) {
        return R"({"type": "EntityConfig", "fields": {"configUUID": ")" + Id(24) +
               R"(", "entityType": 4, ")" + list + R"(": [{"itemConfig": "Items/Wood", "number": )" + number +
               "}]}}";
    };
    auto level = [](const std::string& range) {
        return R"({"type": "LevelConfig", "fields": {"configUUID": ")" + Id(25) +
               R"(", "areaType": {"area": 0,
            "areaRange": )" +
               range +
               R"(, "requiredMoli": 10, "areaDescription": "零级区域", "biomeConfig": "Biomes/Grass"}}})";
    };
    using Load = std::function<std::vector<std::string>(engine::Assets&)>;
    // Errors is a template on the config type, so each kind is wrapped in one common function type
    // that a table row can hold.
    const Load runtimeKind = [this](engine::Assets& a) { return Errors<GameRuntimeConfig>(a, "Bad"); };
    const Load skillKind = [this](engine::Assets& a) { return Errors<SkillConfig>(a, "Bad"); };
    const Load entityKind = [this](engine::Assets& a) { return Errors<EntityConfig>(a, "Bad"); };
    const Load levelKind = [this](engine::Assets& a) { return Errors<LevelConfig>(a, "Bad"); };
    // These values fit their types, even 2147483647 and 3e38, so only the range check can refuse
    // them. Each ring breaks the rule at one end: in [100000, 100001] the first number sits on the
    // bound and passes, and the error must name index 1.
    const struct {
        const char* name;
        Load load;
        std::string json;
        const char* field;
    } cases[] = {
        {"a view of 40 chunks (7,075 stored)", runtimeKind, runtime(R"("chunksVisibleInViewDst": 40)"),
         "field 'chunksVisibleInViewDst': must be at most 10"},
        {"a view of 100,000 chunks", runtimeKind, runtime(R"("chunksVisibleInViewDst": 100000)"),
         "chunksVisibleInViewDst"},
        {"a view of 2^31 - 1 chunks", runtimeKind, runtime(R"("chunksVisibleInViewDst": 2147483647)"),
         "chunksVisibleInViewDst"},
        {"a small spacing of 0.001", runtimeKind, runtime(R"("smallRadius": 0.001)"),
         "field 'smallRadius': must be at least 0.25"},
        {"a middle spacing of 0.01", runtimeKind, runtime(R"("middleRadius": 0.01)"), "middleRadius"},
        {"a big spacing just below the bound", runtimeKind, runtime(R"("bigRadius": 0.249)"), "bigRadius"},
        {"a fan of 10^8 projectiles", skillKind, skill("100000000"),
         "field 'multiNumber': must be at most 100"},
        {"a monster dropping 2^31 - 1 items", entityKind, drops("monstersDropItems", "2147483647"),
         "field 'monstersDropItems[0].number': must be at most 1000"},
        {"a plant yielding 1001 items", entityKind, drops("plantsDropItems", "1001"),
         "plantsDropItems[0].number"},
        {"a mineral yielding 10^6 items", entityKind, drops("mineralsDropItems", "1000000"),
         "mineralsDropItems[0].number"},
        {"a level ring out to 3e38", levelKind, level("[0, 3e38]"),
         "field 'areaType.areaRange[1]': must lie within 0..100000"},
        {"a level ring starting behind the origin", levelKind, level("[-150, 150]"), "areaType.areaRange[0]"},
        {"a level ring just past the bound", levelKind, level("[100000, 100001]"), "areaType.areaRange[1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.Write("Bad.json", c.json);
        engine::Assets assets(dir_.Path());
        const auto errors = c.load(assets);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Bad.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
    }
    // At the bounds they load.
    const struct {
        const char* name;
        // Returns a bool because Errors expects a failed load, whereas these rows must succeed.
        std::function<bool(engine::Assets&)> loads;
        std::string json;
    } bounds[] = {
        {"a view of 10 chunks",
         [](engine::Assets& a) { return a.Load<GameRuntimeConfig>("Good") != nullptr; },
         runtime(
             R"("chunksVisibleInViewDst": 10, "smallRadius": 0.25, "middleRadius": 0.25, "bigRadius": 0.25)")},
        {"a fan of 100", [](engine::Assets& a) { return a.Load<SkillConfig>("Good") != nullptr; },
         skill("100")},
        {"1000 drops", [](engine::Assets& a) { return a.Load<EntityConfig>("Good") != nullptr; },
         drops("monstersDropItems", "1000")},
        {"a ring out to 100,000", [](engine::Assets& a) { return a.Load<LevelConfig>("Good") != nullptr; },
         level("[99000, 100000]")},
    };
    for (const auto& b : bounds) {
        SCOPED_TRACE(b.name);
        dir_.Write("Good.json", b.json);
        engine::Assets assets(dir_.Path());
        engine::LogCapture log;
        EXPECT_TRUE(b.loads(assets));
        // Loading isn't enough: a value on the bound must not log an error either, which shows
        // that the limits are inclusive.
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    }
}

class HostileTemplateTest : public HostileAssetTest {
protected:
    // dir_ belongs to the base class, so it is built before engine_ and destroyed after it; the
    // engine's asset folder exists for as long as the engine does.
    HostileTemplateTest() : engine_(nullptr, dir_.Path()) {}
    engine::Engine engine_;
};

// Unlike the damaged configs, these templates do load. The capture spans both Load and
// Instantiate, and the two together must give exactly one error.
TEST_F(HostileTemplateTest, BadTransformsNameFileAndField) {
    const struct {
        const char* name;
        const char* body;
        const char* field;
    } cases[] = {
        {"texts in a rotation", R"({"name": "R", "rotation": ["a", "b", "c", "d"]})", "rotation[0]"},
        {"a rotation too short", R"({"name": "R", "rotation": [0, 0, 1]})", "rotation"},
        {"a huge scale", R"({"name": "R", "scale": [1, 1e39, 1]})", "scale[1]"},
        {"a layer beyond int", R"({"name": "R", "layer": 99999999999})", "layer"},
        {"a child with a bad position", R"({"name": "R", "children": [{"name": "C", "position": [0, null, 0]}]})",
         "position[1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.Write("T.json", c.body);
        // The engine and its assets are shared by all cases under the same key "T", so whatever is
        // held for the previous body is dropped first.
        engine_.GetAssets().Clear();
        engine::LogCapture log;
        auto t = engine_.GetAssets().Load<engine::Template>("T");
        ASSERT_NE(t, nullptr);
        engine_.Instantiate(*t);  // no exception escapes
        auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("T.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
    }
}

TEST_F(HostileTemplateTest, DeepTreesAreRefusedNotRecursedInto) {
    // Children nested 10,000 deep in a file: refused before parsing.
    std::string deep;
    // Each step opens an object and an array, so 10,000 children make 20,000 levels of JSON. The
    // second loop closes them in matching order, leaving depth as the only thing wrong.
    for (int i = 0; i < 10000; ++i) deep += R"({"name": "n", "children": [)";
    for (int i = 0; i < 10000; ++i) deep += "]}";
    dir_.Write("Deep.json", deep);
    {
        engine::LogCapture log;
        EXPECT_EQ(engine_.GetAssets().Load<engine::Template>("Deep"), nullptr);
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        EXPECT_NE(log.Texts(LogLevel::Error)[0].find("nested deeper than"), std::string::npos);
    }
    // A chain of 10,000 objects made by code: the copy is refused, not recursed into.
    engine::SceneObject* root = engine_.CreateObject("Root");
    engine::SceneObject* at = root;
    // Each new object becomes the parent of the next, giving one long chain below root.
    for (int i = 0; i < 10000; ++i) at = engine_.CreateObject("n", at);
    // Starts after the chain is built, so the count below covers only the copy.
    engine::LogCapture log;
    EXPECT_EQ(engine_.Instantiate(*root), nullptr);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("deeper than"), std::string::npos);
    // A tree within the limit still copies whole.
    engine::SceneObject* small = engine_.CreateObject("Small");
    // Starts again from the new root; otherwise the ten objects would be hung on the end of the
    // long chain.
    at = small;
    for (int i = 0; i < 10; ++i) at = engine_.CreateObject("n", at);
    EXPECT_NE(engine_.Instantiate(*small), nullptr);
}

}  // namespace
