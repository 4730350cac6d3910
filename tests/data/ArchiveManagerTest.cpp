/*
 * Exercises the archive manager against real files in a temporary save root: creating, saving,
 * listing, renaming and deleting archives, and keeping the user settings. An archive lives in its
 * own folder under LocalData, named by its _FileName, and saving writes back the record that
 * currentArchiveData points to. The tests compare the record in memory, the bytes on disk and the
 * log lines. Several feed in damaged files or unusable names and expect the other files to stay as
 * they were.
 */
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/app/AppOptions.h"
#include "engine/render/Quality.h"
#include "game/GameManager.h"
#include "engine/scene/SceneManager.h"
#include "ui/AutoDismiss.h"
#include "game/TimeUtility.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    // Binary mode keeps the bytes free of line-ending conversion, so contents compare exactly. A
    // file that cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A real manager over a temporary save root; no time servers, so every stamp is the system clock.
class ArchiveManagerTest : public EngineTest {
protected:
    ArchiveManagerTest() {
        TimeUtility::ntpServerAddresses.clear();
        engine::AppOptions options;
        options.saveRoot = root_.Path().string();
        // The options must be in place before Instance() creates the manager, whose store is
        // expected to sit under this root.
        engine::AppOptions::SetCurrent(options);
        manager = GameLocalDataManager::Instance();
    }
    ~ArchiveManagerTest() override {
        // Both settings are static and outlive the fixture, so they are put back for the tests
        // that follow.
        TimeUtility::ResetSettings();
        engine::AppOptions::SetCurrent(engine::AppOptions{});
    }

    std::shared_ptr<ArchiveData> NewArchive(const std::string& name) {
        auto a = std::make_shared<ArchiveData>();
        // The id names the folder on disk, which leaves the archive name free to be any text.
        a->_FileName = GameUtility::GenerateUniqueId();
        a->_ArchiveName = name;
        return a;
    }
    fs::path FileOf(const ArchiveData& a) const { return root_.Path() / "LocalData" / a._FileName / "ArchiveData.sav"; }

    TempDir root_;
    GameLocalDataManager* manager = nullptr;
};

TEST_F(ArchiveManagerTest, CreateWritesOneFolderStampedOnce) {
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Store().Root(), root_.Path());  // --save-root decides the root
    auto a = NewArchive("第一个存档");
    int ok = 0, failed = 0;
    // The counters are read straight after this call, so the callbacks have to run before
    // CreateArchive returns.
    manager->CreateArchive(a, [&] { ++ok; }, [&] { ++failed; });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(log_.Contains("创建存档完成"));
    EXPECT_TRUE(log_.Contains("Create LocalData ArchiveData"));
    EXPECT_EQ(manager->currentArchiveLoaclPath, "LocalData/" + a->_FileName + "/");
    // Creating sets the path but does not make the archive current; tests that save assign
    // currentArchiveData themselves.
    EXPECT_EQ(manager->currentArchiveData, nullptr);
    EXPECT_FALSE(a->_ArchiveCreationTime.IsMin());
    // Both stamps have to come from one reading of the clock, as two readings could differ.
    EXPECT_EQ(a->_ArchiveCreationTime, a->_ArchiveSaveTime);
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(root_.Path() / "LocalData")) entries.push_back(e.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{a->_FileName});
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(root_.Path() / "LocalData" / a->_FileName))
        files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"ArchiveData.sav"});
    // The archive file is the only one in the folder, so the folder's size equals the file's size.
    EXPECT_EQ(manager->GetFolderSize(a), static_cast<int64_t>(fs::file_size(FileOf(*a))));
}

TEST_F(ArchiveManagerTest, DuplicateCreateShowsToastAndLeavesFirstFile) {
    auto a = NewArchive("甲");
    manager->CreateArchive(a);
    const std::string before = ReadAll(FileOf(*a));
    // The copy keeps _FileName and so aims at the same folder, while the changed archive name
    // would show in the bytes if the file were overwritten.
    auto twin = std::make_shared<ArchiveData>(*a);
    twin->_ArchiveName = "乙";
    int failed = 0;
    manager->CreateArchive(twin, [] { FAIL(); }, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(log_.Contains("ArchiveData：存档已存在"));
    EXPECT_TRUE(log_.Contains("存档路径重复：" + a->_FileName));
    EXPECT_EQ(ReadAll(FileOf(*a)), before);
}

TEST_F(ArchiveManagerTest, DuplicateCreateToastShowsOnScreenForOneSecond) {
    // The test above finds the message only in the log; here a scene is loaded and one frame run
    // first, so the toast can be looked up as an object.
    ASSERT_TRUE(E().Scenes().LoadNow("Bootstrap"));
    Frames(1);
    auto a = NewArchive("甲");
    manager->CreateArchive(a);
    manager->CreateArchive(std::make_shared<ArchiveData>(*a));
    AutoDismiss* toast = E().FindFirst<AutoDismiss>();
    ASSERT_NE(toast, nullptr);
    // Checked with ASSERT because the next line reads through it.
    ASSERT_TRUE(toast->description);
    EXPECT_EQ(toast->description->Text(), "存档路径重复：" + a->_FileName);
    Frames(70);
    EXPECT_EQ(E().FindFirst<AutoDismiss>(), nullptr);
}

TEST_F(ArchiveManagerTest, SaveListRenameDelete) {
    auto a = NewArchive("甲"), b = NewArchive("乙");
    manager->CreateArchive(a);
    manager->CreateArchive(b);
    const auto created = a->_ArchiveCreationTime;
    // The save stamp is later required to be strictly greater than the creation stamp, so the
    // clock needs time to move on.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    a->_ArchivePlayerData._RuneCoin = 55;
    // SaveAll works on the current archive, so a is the one that gets a new save stamp and the 55
    // coins.
    manager->currentArchiveData = a;
    manager->SaveAll();
    EXPECT_TRUE(log_.Contains("保存甲存档数据完成"));
    EXPECT_TRUE(log_.Contains("保存当前存档数据完成"));
    EXPECT_GT(a->_ArchiveSaveTime, created);
    EXPECT_EQ(a->_ArchiveCreationTime, created);

    auto listed = manager->GetAllArchiveData();
    ASSERT_EQ(listed.size(), 2u);
    std::shared_ptr<ArchiveData> listedA;
    // The record is picked by file name because the order of the listing is not relied on.
    for (auto& l : listed)
        if (l->_FileName == a->_FileName) listedA = l;
    ASSERT_TRUE(listedA);
    EXPECT_NE(listedA, a);  // fresh records
    EXPECT_EQ(listedA->_ArchivePlayerData._RuneCoin, 55);
    EXPECT_EQ(listedA->_ArchiveSaveTime, a->_ArchiveSaveTime);

    // Renaming the listed copy of the current archive renames the archive in play too.
    listedA->_ArchiveName = "新名字";
    // listedA and a are separate objects, so a can only show the new name if the manager carries
    // it over to the current archive.
    manager->ArchiveRename(listedA);
    EXPECT_TRUE(log_.Contains("成功修改存档名称：新名字"));
    EXPECT_EQ(a->_ArchiveName, "新名字");
    // Had a kept its old name, this save would write that name back over the rename.
    manager->SaveCurrentArchive();
    for (auto& l : manager->GetAllArchiveData())
        if (l->_FileName == a->_FileName) {
            EXPECT_EQ(l->_ArchiveName, "新名字");
        }

    manager->DeleteArchive(b);
    EXPECT_TRUE(log_.Contains("删除乙存档数据完成"));
    EXPECT_EQ(manager->GetAllArchiveData().size(), 1u);
}

TEST_F(ArchiveManagerTest, DeletingTheCurrentArchiveForgetsIt) {
    auto a = NewArchive("甲");
    manager->CreateArchive(a);
    manager->currentArchiveData = a;
    manager->DeleteArchiveData(std::make_shared<ArchiveData>(*a));  // the card's copy
    // The copy has a different address from the current record, so the two cannot be matched by
    // pointer.
    EXPECT_EQ(manager->currentArchiveData, nullptr);
    // With the record still current, this save could bring the deleted folder back.
    manager->SaveAll();  // quitting afterwards
    EXPECT_TRUE(log_.Contains("保存当前存档数据完成"));
    EXPECT_FALSE(fs::exists(root_.Path() / "LocalData" / a->_FileName));
    EXPECT_TRUE(manager->GetAllArchiveData().empty());
}

TEST_F(ArchiveManagerTest, NothingToSaveWritesNothing) {
    manager->SaveAll();
    EXPECT_TRUE(log_.Contains("保存当前存档数据完成"));
    EXPECT_FALSE(fs::exists(root_.Path() / "LocalData"));
    // LocalData does not exist at this point, so a missing folder has to count as holding no
    // archives.
    EXPECT_TRUE(manager->GetAllArchiveData().empty());
    EXPECT_TRUE(log_.Contains("暂无存档"));
}

TEST_F(ArchiveManagerTest, PauseSavesTheCurrentArchive) {
    auto a = NewArchive("甲");
    manager->CreateArchive(a);
    manager->currentArchiveData = a;
    // Changed in memory only, so the 9 read back from disk must have been written by the pause.
    a->_ArchivePlayerData._GoldCoin = 9;
    Frames(1);  // the manager has started, as it has long before any pause in a real run
    E().Pause(true);
    auto listed = manager->GetAllArchiveData();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->_ArchivePlayerData._GoldCoin, 9);
    // Cleared so that the check below sees only what resuming logs; pausing saves, resuming does
    // not.
    log_.Clear();
    E().Pause(false);
    EXPECT_FALSE(log_.Contains("保存当前存档数据完成"));
}

TEST_F(ArchiveManagerTest, HostileFileNamesAreNeverUsedInPaths) {
    auto keep = NewArchive("保留");
    manager->CreateArchive(keep);
    // From LocalData the name "../outside" leads exactly to this folder, so a path built from that
    // name would overwrite or delete this file.
    root_.Write("outside/ArchiveData.sav", "precious");
    // The names are paths leading upward, an empty one, a plain word, a well-formed id with a path
    // behind it, and an id in upper case. A name therefore has to be an id from start to end, in
    // lower case.
    for (const char* bad : {"../outside", "..", "", "LocalData", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0/../..",
                            "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"}) {
        auto a = std::make_shared<ArchiveData>();
        a->_FileName = bad;
        int failed = 0;
        manager->CreateArchive(a, [] { FAIL(); }, [&] { ++failed; });
        EXPECT_EQ(failed, 1) << bad;
        // Creation was refused, so the record is made current by hand; saving, renaming, deleting
        // and measuring must each reject the name on their own.
        manager->currentArchiveData = a;
        manager->SaveAll();
        manager->ArchiveRename(a);
        manager->DeleteArchive(a);
        // The result is 0 even for "..", whose folder does contain files.
        EXPECT_EQ(manager->GetFolderSize(a), 0);
    }
    manager->currentArchiveData.reset();
    EXPECT_EQ(ReadAll(root_.Path() / "outside/ArchiveData.sav"), "precious");
    EXPECT_TRUE(fs::exists(FileOf(*keep)));
    EXPECT_EQ(manager->GetAllArchiveData().size(), 1u);
    EXPECT_TRUE(log_.Contains("存档文件名无效，删除存档已取消：\"../outside\""));
}

TEST_F(ArchiveManagerTest, ListingSkipsDamagedAndForeignArchivesAndKeepsThem) {
    auto good = NewArchive("好的");
    manager->CreateArchive(good);
    const std::string goodBytes = ReadAll(FileOf(*good));
    // These are valid ids, so the folders pass the name check and are rejected for what their
    // files contain.
    const std::string g1 = GameUtility::GenerateUniqueId(), g2 = GameUtility::GenerateUniqueId(),
                      g3 = GameUtility::GenerateUniqueId(), g4 = GameUtility::GenerateUniqueId(),
                      g5 = GameUtility::GenerateUniqueId(), g6 = GameUtility::GenerateUniqueId();
    // The g5 file parses, but the name inside must equal its folder's name; accepting it would
    // list the good archive's id twice.
    const std::pair<std::string, std::string> damaged[] = {
        {g1, goodBytes.substr(0, goodBytes.size() / 2)},                      // truncated
        {g2, "\x89PNG garbage"},                                              // garbage
        {g3, "{\"ArchiveData\": {\"_FileName\": \"" + g3 + "\", \"_ArchiveSeed\": \"many\"}}"},  // wrong type
        {g4, "{\"ArchiveData\": {\"_FileName\": \"../x\"}}"},                 // names another place
        {g5, "{\"ArchiveData\": {\"_FileName\": \"" + good->_FileName + "\"}}"},  // names another folder
        {g6, "{\"UserData\": {}}"},                                           // no archive inside
    };
    for (const auto& [folder, bytes] : damaged) root_.Write("LocalData/" + folder + "/ArchiveData.sav", bytes);
    fs::create_directories(root_.Path() / "LocalData/TerrainChunkLocalData");
    fs::create_directories(root_.Path() / "LocalData" / GameUtility::GenerateUniqueId());  // empty archive folder

    auto listed = manager->GetAllArchiveData();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->_FileName, good->_FileName);
    // Six damaged files and one empty archive folder make seven; the lower bound leaves room for
    // more than one line per file.
    EXPECT_GE(log_.Texts(engine::LogLevel::Error).size(), 7u);
    for (const auto& [folder, bytes] : damaged)
        EXPECT_EQ(ReadAll(root_.Path() / "LocalData" / folder / "ArchiveData.sav"), bytes) << "kept as it was";
    EXPECT_EQ(ReadAll(FileOf(*good)), goodBytes);
}

TEST_F(ArchiveManagerTest, UserSettings) {
    auto defaults = manager->InitUserData();
    EXPECT_EQ(defaults->_GraphicsQualityPresets, 1);
    EXPECT_EQ(defaults->_FPSIndex, 1);
    EXPECT_FALSE(log_.Contains("存在用户配置，直接获取"));
    EXPECT_FALSE(fs::exists(root_.Path() / "LocalData/UserData.sav"));  // nothing written yet

    auto changed = std::make_shared<UserData>();
    // 0 differs from the default of 1, so reading 0 back shows that the file was used.
    changed->_FPSIndex = 0;
    manager->SaveUserData(changed);
    EXPECT_TRUE(log_.Contains("保存用户数据"));
    // Compares pointers: the manager holds on to the saved object itself, not a copy.
    EXPECT_EQ(manager->currentUserData, changed);
    auto loaded = manager->InitUserData();
    EXPECT_EQ(loaded->_FPSIndex, 0);
    EXPECT_TRUE(log_.Contains("存在用户配置，直接获取"));
}

TEST_F(ArchiveManagerTest, DamagedSettingsFallBackAndAreSetAside) {
    // Three kinds of damage: a field of the wrong type, text that is not JSON, and valid JSON
    // whose UserData is no object.
    for (const char* bytes : {"{\"UserData\": {\"_FPSIndex\": \"sixty\"}}", "not json", "{\"UserData\": 3}"}) {
        root_.Write("LocalData/UserData.sav", bytes);
        auto user = manager->InitUserData();
        EXPECT_EQ(user->_FPSIndex, 1) << bytes;
        EXPECT_EQ(user->_GraphicsQualityPresets, 1);
        EXPECT_FALSE(fs::exists(root_.Path() / "LocalData/UserData.sav"));
        bool kept = false;
        // The damaged file moves to a name with a varying suffix, so the search goes by the start
        // of the name and the exact bytes. Here rfind with position 0 tests for a prefix.
        for (const auto& e : fs::directory_iterator(root_.Path() / "LocalData"))
            if (e.path().filename().string().rfind("UserData.sav.damaged-", 0) == 0 && ReadAll(e.path()) == bytes)
                kept = true;
        EXPECT_TRUE(kept) << bytes;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A damaged file found at save time is set aside too, not replaced.
    root_.Write("LocalData/UserData.sav", "garbage");
    // Nothing has read this file yet, so the save itself has to notice the damage before it
    // writes.
    manager->SaveUserData(std::make_shared<UserData>());
    EXPECT_TRUE(manager->InitUserData());
    int aside = 0;
    for (const auto& e : fs::directory_iterator(root_.Path() / "LocalData"))
        if (ReadAll(e.path()) == "garbage") ++aside;
    // The files set aside in the loop hold other bytes, so exactly one match belongs to this save.
    EXPECT_EQ(aside, 1);
}

TEST_F(ArchiveManagerTest, QuitSavesThenQuitsAndUserConfigApplies) {
    auto a = NewArchive("甲");
    manager->CreateArchive(a);
    manager->currentArchiveData = a;
    GameManager* gm = E().CreateObject("GameManager")->Add<GameManager>();
    // Cleared so that the save line checked below comes from QuitGame and not from anything
    // earlier.
    log_.Clear();
    gm->QuitGame();
    EXPECT_TRUE(log_.Contains("保存甲存档数据完成"));
    EXPECT_TRUE(E().QuitRequested());

    UserData u;
    u._GraphicsQualityPresets = 2;
    // Index 0 selects 30 frames a second, and index 1, used further down, selects 60.
    u._FPSIndex = 0;
    gm->SetUserConfig(u);
    EXPECT_EQ(engine::RenderQuality::Level(), 2);
    EXPECT_EQ(E().Time().targetFrameRate, 30);
    u._FPSIndex = 1;
    // 99 is past the last quality level and is held at the highest index, the number of names
    // minus one.
    u._GraphicsQualityPresets = 99;
    gm->SetUserConfig(u);
    EXPECT_EQ(E().Time().targetFrameRate, 60);
    EXPECT_EQ(engine::RenderQuality::Level(), static_cast<int>(engine::RenderQuality::Names().size()) - 1);
}

}  // namespace
