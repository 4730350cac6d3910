// Hostile, damaged and huge files in the save folder, against the real archive manager: every case ends in
// a clear error, the file kept as it was, and nothing outside the save root changed.
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "game/TimeUtility.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

// Binary mode returns the bytes unchanged, which the "kept as it was" comparisons rely on. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// The stream is a temporary and closes at the end of its statement, so the bytes are written out
// before the caller reads the file again.
void WriteAll(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Everything below a folder: regular files by content, links by target, other kinds by their kind.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Sorted by path, so two snapshots compare equal whatever order the folder walk takes.
    std::map<std::string, std::string> out;
    // With an error code the walk ends at a failure instead of throwing.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Looks at the entry itself without following it, so a link to a device or out of the
        // folder is recorded as a link.
        auto st = it->symlink_status(ec);
        std::string rel = fs::relative(it->path(), dir, ec).generic_string();
        // Content is read for regular files alone: opening a FIFO with no writer would block the
        // test.
        if (fs::is_symlink(st)) out[rel] = "link:" + fs::read_symlink(it->path(), ec).string();
        else if (fs::is_regular_file(st)) out[rel] = ReadAll(it->path());
        else if (fs::is_directory(st)) out[rel] = "folder";
        else out[rel] = "other";
    }
    return out;
}

// Balanced empty arrays, Deep(3) being "[[[]]]", so the text stays valid JSON and depth is all
// that is wrong with it.
std::string Deep(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Gives each test a save root and an outside folder with one file in it. Tests compare snapshots
// of the outside folder to show that no manager call reached beyond the root.
class HostileSaveTest : public EngineTest {
protected:
    HostileSaveTest() {
        // Leaves no time server to ask. The list is static and outlives the test, which is why the
        // destructor calls ResetSettings.
        TimeUtility::ntpServerAddresses.clear();
        manager = GameLocalDataManager::Instance();
        // The manager is shared by all tests, so each one has to point it at its own folder before
        // any other call.
        manager->UseStoreRoot(root_.Path());
        WriteAll(outside_.Path() / "precious.txt", "do not touch");
    }
    ~HostileSaveTest() override { TimeUtility::ResetSettings(); }

    // Writes a valid archive through the manager. The folder is named by the unique _FileName and
    // not by the archive name, so several archives with the same name do not collide.
    std::shared_ptr<ArchiveData> Created(const std::string& name = "存档") {
        auto a = std::make_shared<ArchiveData>();
        a->_FileName = GameUtility::GenerateUniqueId();
        a->_ArchiveName = name;
        manager->CreateArchive(a);
        return a;
    }
    fs::path FileOf(const ArchiveData& a) const { return root_.Path() / "LocalData" / a._FileName / "ArchiveData.sav"; }
    fs::path UserFile() const { return root_.Path() / "LocalData" / "UserData.sav"; }

    TempDir root_, outside_;
    GameLocalDataManager* manager = nullptr;
};

// Text replacements applied to a valid archive file; each must make the archive unlisted, logged, kept.
TEST_F(HostileSaveTest, DamagedArchivesAreSkippedLoggedAndKept) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& valid)> make;
        const char* logged;  // part of the error line
    };
    // Replaces the first match only. A pattern that is not found fails the test, since otherwise
    // the valid file would go through unchanged. Patterns must match the written form exactly: no
    // space after a colon, and 100.0 rather than 100 for a float.
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    // 1e39 fits a double but not a float, so the error can name the field; 1e400 does not even fit
    // a double, so the whole file counts as unreadable. 4294967296 is 2 to the 32nd and
    // 18446744073709551616 is 2 to the 64th. The garbage text gives its length, 16, because it
    // contains zero bytes that would otherwise end it early.
    const Case cases[] = {
        {"nested deep inside a field, other keys after",
         [&](const std::string& v) { return replace(v, "\"_ArchiveName\":\"存档\"", "\"_ArchiveName\":" + Deep(100000)); },
         "nested deeper than"},
        {"float beyond float range",
         [&](const std::string& v) { return replace(v, "\"towerCurrentMoli\":100.0", "\"towerCurrentMoli\":1e39"); },
         "towerCurrentMoli"},
        {"float beyond double range",
         [&](const std::string& v) { return replace(v, "\"towerMaxMoli\":1000.0", "\"towerMaxMoli\":1e400"); },
         "not a readable save file"},
        {"int beyond int", [&](const std::string& v) { return replace(v, "\"_RuneCoin\":100", "\"_RuneCoin\":2147483648"); },
         "_RuneCoin"},
        {"int that would wrap to 0",
         [&](const std::string& v) { return replace(v, "\"_StashCapacity\":100", "\"_StashCapacity\":4294967296"); },
         "_StashCapacity"},
        {"int beyond 64 bits",
         [&](const std::string& v) { return replace(v, "\"_GoldCoin\":0", "\"_GoldCoin\":18446744073709551616"); },
         "_GoldCoin"},
        {"text where a number belongs",
         [&](const std::string& v) { return replace(v, "\"_CopperCoin\":100", "\"_CopperCoin\":\"很多\""); }, "_CopperCoin"},
        {"text inside a position",
         [&](const std::string& v) { return replace(v, "\"_PlayerPosition\":[0.0,0.0,0.0]", "\"_PlayerPosition\":[0.0,\"a\",0.0]"); },
         "_PlayerPosition[1]"},
        {"huge count in a stack",
         [&](const std::string& v) { return replace(v, "\"_BagCapacity\":21", "\"_BagCapacity\":-99999999999"); },
         "_BagCapacity"},
        {"truncated", [](const std::string& v) { return v.substr(0, v.size() / 2); }, "not a readable save file"},
        {"garbage", [](const std::string&) { return std::string("\x7f" "ELF\x02\x01\x01\0\0garbage", 16); },
         "not a readable save file"},
        {"empty", [](const std::string&) { return std::string(); }, "not a readable save file"},
        {"larger than the limit",
         [](const std::string&) { return std::string(engine::SaveStore::kMaxFileBytes + 10, ' '); }, "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = Created();
        // The damage is applied to what the manager has just written, so each case differs from a
        // valid archive in one place or is replaced outright.
        const std::string hostile = c.make(ReadAll(FileOf(*a)));
        WriteAll(FileOf(*a), hostile);
        // Drops what creating the archive logged, so that the count below is that of the listing.
        log_.Clear();
        auto listed = manager->GetAllArchiveData();
        for (const auto& l : listed) EXPECT_NE(l->_FileName, a->_FileName);
        auto errors = log_.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(a->_FileName), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
        // Compared inside EXPECT_TRUE so that a failure does not print both texts, which run to
        // hundreds of thousands of bytes in some cases.
        EXPECT_TRUE(ReadAll(FileOf(*a)) == hostile);  // kept as it was
        // Without this the next case would find this damaged archive too and count two errors.
        manager->DeleteArchive(a);
    }
    // The one entry is precious.txt, planted by the constructor.
    EXPECT_EQ(Snapshot(outside_.Path()).size(), 1u);
}

// Files that are not files: none may block, read without end or be followed out of the root.
TEST_F(HostileSaveTest, FifosDevicesAndLinksInPlaceOfAnArchiveAreRefused) {
    // A valid archive placed outside, so that a link to it could be refused for its location
    // alone. The one it was copied from stays in the root and is listed in each round, which is
    // why the loop compares names instead of expecting an empty list.
    WriteAll(outside_.Path() / "Archive.sav", ReadAll(FileOf(*Created("外面"))));
    const struct {
        const char* name;
        std::function<void(const fs::path& file)> plant;
    } cases[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a link to a valid archive outside", [&](const fs::path& f) { fs::create_symlink(outside_.Path() / "Archive.sav", f); }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = Created();
        // The planting functions need the path to be free.
        fs::remove(FileOf(*a));
        c.plant(FileOf(*a));
        // Taken after planting and before listing, so a difference can only come from the manager.
        auto before = Snapshot(outside_.Path());
        log_.Clear();
        auto listed = manager->GetAllArchiveData();  // returns: nothing blocks
        for (const auto& l : listed) EXPECT_NE(l->_FileName, a->_FileName);
        auto errors = log_.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("ArchiveData.sav"), std::string::npos) << errors[0];
        EXPECT_EQ(Snapshot(outside_.Path()), before);
        // The planted thing is removed first, whatever its kind, so that DeleteArchive finds an
        // ordinary archive folder.
        fs::remove_all(FileOf(*a));
        manager->DeleteArchive(a);
    }
}

TEST_F(HostileSaveTest, SavesNeverWriteThroughLinks) {
    auto a = Created("链接");
    // A planted temporary that points outside: the save goes into the archive, the outside file stays.
    fs::create_symlink(outside_.Path() / "precious.txt", FileOf(*a).string() + ".tmp");
    fs::create_symlink(outside_.Path() / "precious.txt", UserFile().string() + ".tmp");
    auto before = Snapshot(outside_.Path());
    a->_ArchiveName = "改过";
    EXPECT_TRUE(manager->SaveArchiveData(a));
    manager->SaveUserData(std::make_shared<UserData>());
    // Snapshots hold file contents, so even a change of one byte in precious.txt shows here.
    EXPECT_EQ(Snapshot(outside_.Path()), before);
    // symlink_status does not follow links: had the planted link been renamed into place, this
    // would report a link and fail.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(FileOf(*a))));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(UserFile())));
    auto listed = manager->GetAllArchiveData();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->_ArchiveName, "改过");

    // An archive folder that is a link out of the root is neither listed nor written through.
    auto b = Created("外链");
    // The folder is moved out whole and its old path turned into a link to it. The archive inside
    // stays valid, so its location is the one reason to leave it out.
    fs::rename(FileOf(*b).parent_path(), outside_.Path() / b->_FileName);
    fs::create_directory_symlink(outside_.Path() / b->_FileName, FileOf(*b).parent_path());
    // Has to be taken again, as the moved folder is now part of the outside.
    before = Snapshot(outside_.Path());
    // The one that is left is 链接 from the first half of the test.
    EXPECT_EQ(manager->GetAllArchiveData().size(), 1u);
    EXPECT_FALSE(manager->SaveArchiveData(b));
    // Deleting must not reach through the link either; the snapshot below would miss the moved
    // folder's file.
    manager->DeleteArchive(b);
    EXPECT_EQ(Snapshot(outside_.Path()), before);
}

// The same check one level higher: LocalData itself is the link, so archives and settings alike
// lie outside. Listing, saving, loading settings and deleting all have to leave the target alone.
TEST_F(HostileSaveTest, ALocalDataFolderLinkedOutOfTheRootIsNotUsed) {
    auto a = Created("原来");
    fs::rename(root_.Path() / "LocalData", outside_.Path() / "LocalData");
    fs::create_directory_symlink(outside_.Path() / "LocalData", root_.Path() / "LocalData");
    auto before = Snapshot(outside_.Path());
    EXPECT_TRUE(manager->GetAllArchiveData().empty());
    EXPECT_FALSE(manager->SaveArchiveData(a));
    manager->SaveUserData(std::make_shared<UserData>());
    manager->InitUserData();
    manager->DeleteArchive(a);
    EXPECT_EQ(Snapshot(outside_.Path()), before);
}

TEST_F(HostileSaveTest, NonFiniteValuesAreNeverWritten) {
    auto a = Created("无穷");
    // The reference for the checks below: a refused save must leave the last good file byte for
    // byte.
    const std::string saved = ReadAll(FileOf(*a));
    // JSON has no way to write infinity or NaN, so a save holding one could not be read back.
    for (float bad : {INFINITY, -INFINITY, NAN}) {
        a->_ArchiveWorldData.towerCurrentMoli = bad;
        log_.Clear();
        EXPECT_FALSE(manager->SaveArchiveData(a));
        auto errors = log_.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("towerCurrentMoli"), std::string::npos) << errors[0];
        EXPECT_EQ(ReadAll(FileOf(*a)), saved);
    }
    // Made finite again, so that the next refusal can only be due to the position.
    a->_ArchiveWorldData.towerCurrentMoli = 5;
    a->_ArchivePlayerData._PlayerPosition.y = NAN;
    EXPECT_FALSE(manager->SaveArchiveData(a));
    EXPECT_EQ(ReadAll(FileOf(*a)), saved);
    ASSERT_EQ(manager->GetAllArchiveData().size(), 1u);  // still listed

    auto user = std::make_shared<UserData>();
    manager->SaveUserData(user);
    // SaveUserData gives no result that is checked here, so refusal shows in the file staying the
    // same.
    const std::string settings = ReadAll(UserFile());
    user->_RenderingAccuracy = INFINITY;
    manager->SaveUserData(user);
    EXPECT_EQ(ReadAll(UserFile()), settings);
}

// Settings are handled differently from archives: a damaged archive stays where it is, while
// damaged settings are moved to a new name and the defaults take their place.
TEST_F(HostileSaveTest, DamagedSettingsGiveDefaultsAndAreKeptAside) {
    // 1099511627776 is 2 to the 40th, whose low 32 bits are all zero, so a wrapped value would
    // read as 0 and not as the default 1. The deep case has a further key after the nesting, so
    // the text is complete.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"int beyond int", R"({"UserData":{"_FPSIndex":1099511627776}})"},
        {"float beyond float", R"({"UserData":{"_RenderingAccuracy":1e39}})"},
        {"wrong kind", R"({"UserData":{"_ShowDamageNumbers":"yes"}})"},
        {"deep", "{\"UserData\":{\"_FPSIndex\":" + Deep(5000) + ",\"_GraphicsQualityPresets\":2}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(UserFile(), c.bytes);
        log_.Clear();
        auto user = manager->InitUserData();
        EXPECT_EQ(user->_FPSIndex, 1);
        EXPECT_FLOAT_EQ(user->_RenderingAccuracy, 1.0f);
        EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 1u);
        // Moved and not copied: the old name has to be free.
        EXPECT_FALSE(fs::exists(UserFile()));
        int kept = 0;
        // The name is matched by its beginning only, as the rest varies. The bytes must equal what
        // was planted, and the copy is removed so that the next case counts its own.
        for (const auto& e : fs::directory_iterator(UserFile().parent_path()))
            if (e.path().filename().string().rfind("UserData.sav.damaged-", 0) == 0 && ReadAll(e.path()) == c.bytes) {
                ++kept;
                fs::remove(e.path());
            }
        EXPECT_EQ(kept, 1);
    }
    // A FIFO in place of the settings does not block; it is set aside before the next save.
    ASSERT_EQ(mkfifo(UserFile().c_str(), 0644), 0);
    auto user = manager->InitUserData();
    EXPECT_EQ(user->_FPSIndex, 1);
    manager->SaveUserData(user);
    // Checked without following links, and a FIFO would fail it, so the save must have put a real
    // file in place.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(UserFile())));
}

// Plants one unknown field in the archive and one in the player data nested inside it, then checks
// the warnings and that both survive loading and saving.
TEST_F(HostileSaveTest, UnknownFieldsAreLoggedOnceAndKept) {
    auto a = Created("未知");
    std::string text = ReadAll(FileOf(*a));
    auto at = text.find("\"_ArchiveName\"");
    // Inserted in front of a known key, so the trailing comma keeps the JSON valid.
    text.insert(at, "\"_FutureField\":{\"x\":[1,2]},");
    at = text.find("\"_RuneCoin\"");
    text.insert(at, "\"_PetName\":\"小白\",");
    WriteAll(FileOf(*a), text);
    log_.Clear();
    // Three listings read the same file; two warnings in all means one for each field and not one
    // for each read.
    for (int i = 0; i < 3; ++i) manager->GetAllArchiveData();
    auto warnings = log_.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    // The nested record is reported before the one that contains it.
    EXPECT_NE(warnings[0].find("ArchiveData._ArchivePlayerData: unknown field '_PetName'"), std::string::npos);
    EXPECT_NE(warnings[1].find("ArchiveData: unknown field '_FutureField'"), std::string::npos);
    auto listed = manager->GetAllArchiveData();
    ASSERT_EQ(listed.size(), 1u);
    // Changing a known field shows that the save really rewrote the file; otherwise the unknown
    // fields would be there simply because nothing was written.
    listed[0]->_ArchivePlayerData._RuneCoin = 7;
    ASSERT_TRUE(manager->SaveArchiveData(listed[0]));
    auto saved = engine::Json::parse(ReadAll(FileOf(*a)));
    // Compared as parsed values, so spacing and key order in the file do not matter.
    EXPECT_EQ(saved["ArchiveData"]["_FutureField"], engine::Json::parse(R"({"x":[1,2]})"));
    EXPECT_EQ(saved["ArchiveData"]["_ArchivePlayerData"]["_PetName"], "小白");
    EXPECT_EQ(saved["ArchiveData"]["_ArchivePlayerData"]["_RuneCoin"], 7);
}

}  // namespace
