// Seeded mutations of a valid archive, a valid settings file and a valid configuration, fed through the
// real loaders: every one must end in a loaded record or a clear error, never a crash, a hang, a wrapped
// value or a non-finite number that a later save would write.
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "GameConfig/LevelConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/assets/Assets.h"
#include "game/TimeUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// Reads the bytes unchanged, since mutants may hold zero bytes and broken characters. A missing
// file gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One to three edits of the kinds damaged and hand-edited files show.
class Mutator {
public:
    // One seed gives the same run each time with the same standard library. The generator is fixed
    // by the C++ standard but the distributions are not, so another library may produce other
    // mutants.
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    // Makes one to three edits, each on the result of the one before, so they can overlap or undo
    // the syntax further.
    std::string operator()(std::string s) {
        for (int n = Pick(3) + 1; n > 0; --n) s = Once(std::move(s));
        return s;
    }

private:
    // Gives 0 to n - 1, so n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // An empty text gives 0, which is no valid index there; edits that touch a byte check for
    // empty first.
    size_t At(const std::string& s) { return s.empty() ? 0 : std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng_); }

    // s may arrive empty, as an earlier edit can cut it to nothing. The string calls used on that
    // path accept position 0 of an empty text.
    std::string Once(std::string s) {
        static const char* numbers[] = {"1e39", "-1e39", "1e400", "2147483648", "-2147483649", "4294967296",
                                        "18446744073709551616", "-0", "1e-50", "NaN", "\"x\"", "null", "[]", "{}",
                                        "true", "99999999999999999999999", "0.5", "-1"};
        static const char* pieces[] = {"[", "]", "{", "}", "\"", ",", ":", "\\", "\\u0000", "\xff", "\xe4\xb8", " "};
        const size_t at = At(s);
        // Pick(8) gives 0 to 7, and 7 falls to the default branch.
        switch (Pick(8)) {
            case 0:  // a byte changed
                if (!s.empty()) s[at] = static_cast<char>(Pick(256));
                break;
            case 1:  // a span lost
                if (!s.empty()) s.erase(at, 1 + Pick(40));
                break;
            case 2:  // a structural character or a broken character added
                s.insert(at, pieces[Pick(std::size(pieces))]);
                break;
            case 3: {  // a span repeated
                // Keeps the span inside the text. It is inserted at its own start, so it appears
                // twice in a row.
                size_t len = std::min<size_t>(1 + Pick(200), s.size() - at);
                s.insert(at, s.substr(at, len));
                break;
            }
            case 4: {  // a number replaced by a hostile one
                // The first digit or minus from here on may also lie inside a text such as an id,
                // in which case the edit damages that text instead of a number.
                size_t start = s.find_first_of("-0123456789", at);
                if (start == std::string::npos) break;
                // In "towerMaxMoli":1000.0, the span runs from the 1 up to the comma. If the text
                // ends first, the rest of it is replaced.
                size_t end = s.find_first_not_of("-+.eE0123456789", start);
                s.replace(start, (end == std::string::npos ? s.size() : end) - start, numbers[Pick(std::size(numbers))]);
                break;
            }
            case 5:  // cut short
                // at is below the size of a text that is not empty, so at least one byte goes; 0
                // leaves an empty file.
                s.resize(at);
                break;
            case 6: {  // deep nesting where a value starts
                size_t colon = s.find(':', at);
                if (colon == std::string::npos) break;
                int depth = Pick(2) ? 300 : 20000;
                // The nesting becomes the value of the key, and the old value moves to an added
                // key "_x". With a real separator the result is still valid JSON, so depth alone
                // is being tested.
                s.insert(colon + 1, std::string(depth, '[') + std::string(depth, ']') + ",\"_x\":");
                break;
            }
            default: {  // a text value replaced by another kind
                // Tries the spaced form first and then the compact one the archives are saved in.
                size_t q = s.find(": \"", at);
                if (q == std::string::npos) q = s.find(":\"", at);
                if (q == std::string::npos) break;
                size_t open = s.find('"', q);
                // Takes the next quote as the end, so a text with an escaped quote is cut there
                // and the file becomes malformed.
                size_t close = s.find('"', open + 1);
                if (close == std::string::npos) break;
                s.replace(open, close - open + 1, numbers[Pick(std::size(numbers))]);
                break;
            }
        }
        return s;
    }

    // Each pick advances it, so a mutant depends on all those before it: to get mutant i again,
    // run the loop from the start.
    std::mt19937 rng_;
};

bool Finite(const ArchiveData& a) {
    const auto& w = a._ArchiveWorldData;
    const auto& p = a._ArchivePlayerData._PlayerPosition;
    return std::isfinite(w.towerCurrentMoli) && std::isfinite(w.towerMaxMoli) && std::isfinite(p.x) &&
           std::isfinite(p.y) && std::isfinite(p.z);
}

// The archive test runs 3334 rounds and the other two one fewer each: 3334 + 3333 + 3333 = 10,000.
constexpr int kPerLoader = 3334;  // 10,000 in all

TEST_F(EngineTest, SeededMutationsOfAnArchiveNeverCrashTheManager) {
    TempDir root = TempDir::InMemory();  // thousands of synced saves
    TimeUtility::ntpServerAddresses.clear();
    GameLocalDataManager* manager = GameLocalDataManager::Instance();
    manager->UseStoreRoot(root.Path());
    auto archive = std::make_shared<ArchiveData>();
    archive->_FileName = GameUtility::GenerateUniqueId();
    archive->_ArchiveName = "变异";
    GameAttribute attr;
    attr.Attack = {12, 12};
    attr.equipAttribute.Durability = {80, 100};
    // Five filled bag entries give the edits arrays and nested records to hit.
    for (int i = 0; i < 5; ++i) archive->_ArchivePlayerData._BagItem.push_back(HoldItem(GameUtility::GenerateUniqueId(), attr, 3, i));
    manager->CreateArchive(archive);
    const fs::path file = root.Path() / "LocalData" / archive->_FileName / "ArchiveData.sav";
    const std::string valid = ReadAll(file);
    Mutator mutate(20250101);
    int listed = 0;
    for (int i = 0; i < kPerLoader; ++i) {
        // Each mutant starts from the valid text, so damage does not pile up over the rounds.
        TempDir::WriteTo(file, mutate(valid));
        auto all = manager->GetAllArchiveData();
        ASSERT_LE(all.size(), 1u);
        // Being refused is as good an outcome as being loaded; the next round overwrites the file.
        if (all.empty()) continue;
        ++listed;
        ASSERT_TRUE(Finite(*all[0])) << i;
        // True for the 1st, 11th, 21st and so on, so at least one write-back happens if anything
        // loads.
        if (listed % 10 == 1) {  // what was read can be written back
            ASSERT_TRUE(manager->SaveArchiveData(all[0])) << i;
        }
        log_.Clear();
    }
    // With the next check this shows that the mutants went both ways. If all or none loaded, the
    // run would prove little.
    EXPECT_GT(listed, 0);
    EXPECT_LT(listed, kPerLoader);
    TimeUtility::ResetSettings();
}

TEST_F(EngineTest, SeededMutationsOfTheSettingsNeverCrashTheManager) {
    TempDir root = TempDir::InMemory();
    GameLocalDataManager* manager = GameLocalDataManager::Instance();
    manager->UseStoreRoot(root.Path());
    auto user = std::make_shared<UserData>();
    user->_FPSIndex = 2;
    user->_ShowDamageNumbers = true;
    manager->SaveUserData(user);
    const fs::path file = root.Path() / "LocalData" / "UserData.sav";
    const std::string valid = ReadAll(file);
    Mutator mutate(20250202);
    for (int i = 0; i < kPerLoader - 1; ++i) {
        TempDir::WriteTo(file, mutate(valid));
        auto read = manager->InitUserData();
        // The result is used without a null check: damaged settings must still yield a record, and
        // a finite one.
        ASSERT_TRUE(std::isfinite(read->_RenderingAccuracy) && std::isfinite(read->_Horizontal_Sensitivity) &&
                    std::isfinite(read->_Vertical_Sensitivity))
            << i;
        if (i % 10 == 0) {
            manager->SaveUserData(read);
            // Reads the file back through the store, so a save that the loader itself would refuse
            // is caught.
            ASSERT_TRUE(manager->Store().LoadJson("LocalData/UserData.sav", "UserData").Ok()) << i;
        }
        // Refused mutants leave a copy set aside; without this, up to thousands would gather and
        // slow each later walk.
        for (const auto& e : fs::directory_iterator(file.parent_path()))
            if (e.path().filename().string().rfind("UserData.sav.damaged-", 0) == 0) fs::remove(e.path());
        log_.Clear();
    }
}

TEST_F(EngineTest, SeededMutationsOfAConfigurationNeverCrashTheLoader) {
    TempDir root;
    // The whole asset folder is copied because the level refers to other files that must resolve
    // under the same root.
    fs::copy(GAME_ASSET_DIR, root.Path(), fs::copy_options::recursive);
    const std::string valid = ReadAll(root.Path() / "GameConfig/LocalConfig/Levels/L0_Bedrock.json");
    engine::Assets assets(root.Path());
    ASSERT_NE(assets.Load<LevelConfig>("GameConfig/LocalConfig/Levels/L0_Bedrock"), nullptr);  // references cached
    Mutator mutate(20250303);
    int loaded = 0;
    for (int i = 0; i < kPerLoader - 1; ++i) {
        // A new key each time: the cache remembers a key's success or failure for the run.
        const std::string key = "Mutants/L" + std::to_string(i);
        const fs::path file = root.Path() / (key + ".json");
        TempDir::WriteTo(file, mutate(valid));
        if (auto level = assets.Load<LevelConfig>(key)) {
            ++loaded;
            ASSERT_TRUE(std::isfinite(level->areaType.areaRange.x) && std::isfinite(level->areaType.areaRange.y)) << i;
        }
        // Its key is not used again.
        fs::remove(file);
        log_.Clear();
    }
    // As with the archives, both outcomes have to occur for the run to mean anything.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, kPerLoader);
}

}  // namespace
