// The archive manager on a flaky disk and on a shared save root: I/O errors injected into single steps
// of reading and writing, a second game on the same root, names that are not text.
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/app/Runner.h"
#include "engine/data/IoFaults.h"
#include "engine/scene/SceneManager.h"
#include "game/GameManager.h"
#include "game/LoadingPopupUIView.h"
#include "game/TimeUtility.h"
#include "ui/AutoDismiss.h"
#include "ui/UIFixture.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace fs = std::filesystem;
using engine::IoFaults;
using engine::IoStep;
using engine::LogLevel;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class SaveFaultTest : public EngineTest {
protected:
    explicit SaveFaultTest(std::unique_ptr<engine::Backend> backend = nullptr) : EngineTest(std::move(backend)) {
        TimeUtility::ntpServerAddresses.clear();
        manager = GameLocalDataManager::Instance();
    }
    ~SaveFaultTest() override {
        IoFaults::Clear();
        TimeUtility::ResetSettings();
    }

    std::shared_ptr<ArchiveData> Created(const std::string& name) {
        auto a = std::make_shared<ArchiveData>();
        a->_FileName = GameUtility::GenerateUniqueId();
        a->_ArchiveName = name;
        bool ok = false;
        manager->CreateArchive(a, [&] { ok = true; });
        EXPECT_TRUE(ok);
        return a;
    }
    void Boot() {
        ASSERT_TRUE(E().Scenes().LoadNow("Bootstrap"));
        Frames(1);
    }
    const fs::path& Root() const { return saveRoot_.Path(); }
    fs::path LocalData() const { return Root() / "LocalData"; }
    fs::path FileOf(const ArchiveData& a) const { return LocalData() / a._FileName / "ArchiveData.sav"; }
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (AutoDismiss* t : E().FindAll<AutoDismiss>())
            if (t->description) out.push_back(t->description->Text());
        return out;
    }

    GameLocalDataManager* manager = nullptr;
};

// Open, fstat or read failing once: the archive is listed as unreadable, `--archive` with its name
// refuses instead of making a second one, and the next run finds the archive as it was.
TEST_F(SaveFaultTest, AnArchiveThatFailedToReadIsNeverReplacedByANamesake) {
    Boot();
    for (IoStep step : {IoStep::Open, IoStep::Stat, IoStep::Read}) {
        SCOPED_TRACE(static_cast<int>(step));
        auto a = Created("旧存档");
        const std::string bytes = ReadAll(FileOf(*a));
        const auto foldersBefore = Entries(LocalData());

        IoFaults::FailNext(step, EIO, a->_FileName);
        std::vector<GameLocalDataManager::UnreadableArchive> unreadable;
        EXPECT_TRUE(manager->GetAllArchiveData(&unreadable).empty());
        ASSERT_EQ(unreadable.size(), 1u);
        EXPECT_EQ(unreadable[0].folder, a->_FileName);
        EXPECT_NE(unreadable[0].error.find("Input/output error"), std::string::npos) << unreadable[0].error;

        IoFaults::FailNext(step, EIO, a->_FileName);
        log_.Clear();
        GameManager::Instance()->EnterArchive("旧存档");
        EXPECT_EQ(UIManager::Instance()->TryGetUIView<LoadingPopupUIView>(), nullptr) << "nothing entered";
        EXPECT_EQ(Entries(LocalData()), foldersBefore) << "no second archive";
        EXPECT_EQ(ReadAll(FileOf(*a)), bytes);
        bool refused = false;
        for (const auto& e : log_.Texts(LogLevel::Error))
            refused |= e.find("无法读取，可能就是“旧存档”，未创建同名存档") != std::string::npos;
        EXPECT_TRUE(refused);

        // The disk recovered: the same archive, found by its name.
        auto listed = manager->GetAllArchiveData();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0]->_FileName, a->_FileName);
        manager->DeleteArchive(a);
    }
}

// A damaged file whose text still tells its name blocks only that name.
TEST_F(SaveFaultTest, ADamagedArchiveBlocksOnlyItsOwnName) {
    Boot();
    auto a = Created("坏存档");
    std::string text = ReadAll(FileOf(*a));
    const auto at = text.find("\"_ArchiveSeed\":");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + std::string("\"_ArchiveSeed\":").size(), "\"many\",\"x\":");
    TempDir::WriteTo(FileOf(*a), text);
    std::vector<GameLocalDataManager::UnreadableArchive> unreadable;
    manager->GetAllArchiveData(&unreadable);
    ASSERT_EQ(unreadable.size(), 1u);
    ASSERT_TRUE(unreadable[0].name.has_value());
    EXPECT_EQ(*unreadable[0].name, "坏存档");

    GameManager::Instance()->EnterArchive("坏存档");
    EXPECT_EQ(Entries(LocalData()).size(), 1u);
    GameManager::Instance()->EnterArchive("新存档");
    EXPECT_EQ(Entries(LocalData()).size(), 2u);
    EXPECT_NE(UIManager::Instance()->TryGetUIView<LoadingPopupUIView>(), nullptr);
}

// Only a file whose content is damaged is set aside; a failed read keeps it and uses the defaults once.
TEST_F(SaveFaultTest, SettingsThatFailedToReadAreKeptAsTheyAre) {
    auto user = std::make_shared<UserData>();
    user->_FPSIndex = 0;
    user->_GraphicsQualityPresets = 2;
    manager->SaveUserData(user);
    const fs::path file = LocalData() / "UserData.sav";
    const std::string bytes = ReadAll(file);
    for (IoStep step : {IoStep::Open, IoStep::Stat, IoStep::Read}) {
        SCOPED_TRACE(static_cast<int>(step));
        IoFaults::FailNext(step, EIO, "UserData.sav");
        auto defaults = manager->InitUserData();
        EXPECT_EQ(defaults->_FPSIndex, 1);
        EXPECT_EQ(defaults->_GraphicsQualityPresets, 1);
        EXPECT_EQ(ReadAll(file), bytes);
        EXPECT_EQ(Entries(LocalData()), std::vector<std::string>{"UserData.sav"}) << "nothing set aside";
        EXPECT_EQ(manager->InitUserData()->_FPSIndex, 0) << "the next read has them back";
    }
    // A save while the old file cannot be read replaces it without setting anything aside.
    IoFaults::FailNext(IoStep::Open, EIO, "UserData.sav");
    user->_FPSIndex = 2;
    manager->SaveUserData(user);
    EXPECT_EQ(Entries(LocalData()), std::vector<std::string>{"UserData.sav"});
    EXPECT_EQ(manager->InitUserData()->_FPSIndex, 2);
}

// Every write step failing once: the save reports failure, says so in a toast, logs no success, and
// leaves the last archive on disk.
TEST_F(SaveFaultTest, AFailedSaveIsReportedAndShownNeverLoggedAsDone) {
    Boot();
    auto a = Created("存档甲");
    manager->currentArchiveData = a;
    const std::string bytes = ReadAll(FileOf(*a));
    for (IoStep step : {IoStep::MakeFolder, IoStep::Open, IoStep::Write, IoStep::Sync, IoStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        Frames(70);  // earlier toasts gone
        IoFaults::FailNext(step, ENOSPC, a->_FileName);
        log_.Clear();
        a->_ArchivePlayerData._RuneCoin += 5;
        EXPECT_FALSE(manager->SaveAll());
        EXPECT_FALSE(log_.Contains("保存当前存档数据完成"));
        EXPECT_FALSE(log_.Contains("保存存档甲存档数据完成"));
        EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 1u);
        EXPECT_EQ(Toasts(), std::vector<std::string>{"存档保存失败：存档甲"});
        EXPECT_EQ(ReadAll(FileOf(*a)), bytes);
        EXPECT_EQ(Entries(FileOf(*a).parent_path()), std::vector<std::string>{"ArchiveData.sav"}) << "no temporary left";
    }
    log_.Clear();
    EXPECT_TRUE(manager->SaveAll());
    EXPECT_TRUE(log_.Contains("保存当前存档数据完成"));
    // Nothing to save is no failure.
    manager->currentArchiveData.reset();
    EXPECT_TRUE(manager->SaveAll());
}

// Quitting after a failed save keeps the game up for the toast's second, then quits.
TEST_F(SaveFaultTest, QuittingAfterAFailedSaveShowsTheToastFirst) {
    Boot();
    auto a = Created("存档乙");
    manager->currentArchiveData = a;
    IoFaults::FailNext(IoStep::Write, EIO, a->_FileName);
    GameManager::Instance()->QuitGame();
    EXPECT_FALSE(E().QuitRequested());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"存档保存失败：存档乙"});
    Frames(61);
    EXPECT_TRUE(E().QuitRequested());
}

// The window's close button, delivered as the window backend delivers it, while the save it makes fails:
// the window stays up, drawing the toast, for the toast's time and then closes, as quitting from the
// menus does. A second close ends the wait at once, a save that works closes at once, and a run of N
// frames still ends at N.
struct CloseCase {
    const char* what;
    bool saveFails;
    std::vector<int> closeAtPumps;
    int frameLimit;
    int framesRun;
};

class WindowCloseTest : public SaveFaultTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    WindowCloseTest() : SaveFaultTest(std::make_unique<RecordingBackend>()) {
        backend = static_cast<RecordingBackend*>(&E().GetBackend());
    }
    RecordingBackend* backend = nullptr;
};

TEST_P(WindowCloseTest, AFailedSaveOnClosingKeepsTheWindowUpForItsToast) {
    const CloseCase& c = GetParam();
    Boot();
    auto a = Created("存档丙");
    manager->currentArchiveData = a;
    const std::string bytes = ReadAll(FileOf(*a));
    if (c.saveFails) IoFaults::FailNext(IoStep::Write, EIO, a->_FileName);
    backend->pumps = 0;
    backend->renders = 0;
    backend->closeAtPumps = c.closeAtPumps;
    log_.Clear();

    std::vector<std::vector<std::string>> toastsAfterClose;
    const int run = engine::RunFrames(E(), c.frameLimit, [&](int) {
        if (backend->pumps >= c.closeAtPumps[0]) toastsAfterClose.push_back(Toasts());
    });
    EXPECT_EQ(run, c.framesRun);
    EXPECT_EQ(backend->renders, c.framesRun) << "every frame drawn";
    EXPECT_EQ(static_cast<int>(toastsAfterClose.size()), c.framesRun - (c.closeAtPumps[0] - 1));
    if (!c.saveFails) {
        EXPECT_TRUE(log_.Contains("保存当前存档数据完成"));
        EXPECT_TRUE(E().QuitRequested());
        return;
    }
    EXPECT_FALSE(log_.Contains("保存当前存档数据完成"));
    EXPECT_EQ(ReadAll(FileOf(*a)), bytes);
    const std::vector<std::string> toast{"存档保存失败：存档丙"};
    // Up in every frame of the wait; a wait that ran out ends in the frame that takes the toast away.
    const bool ranOut = c.closeAtPumps.size() == 1 && c.framesRun < c.frameLimit;
    for (size_t i = 0; i < toastsAfterClose.size(); ++i) {
        const bool last = i + 1 == toastsAfterClose.size();
        EXPECT_EQ(toastsAfterClose[i], ranOut && last ? std::vector<std::string>{} : toast) << "frame " << i;
    }
    EXPECT_EQ(E().QuitRequested(), c.framesRun < c.frameLimit);
}

// The close comes at the fifth pump, after four frames; the toast stays one second, 60 headless frames.
INSTANTIATE_TEST_SUITE_P(
    CloseButton, WindowCloseTest,
    ::testing::Values(CloseCase{"FailedSaveWaitsForTheToast", true, {5}, 600, 4 + 60},
                      CloseCase{"SecondCloseEndsTheWait", true, {5, 15}, 600, 4 + 10},
                      CloseCase{"SavedClosesAtOnce", false, {5}, 600, 4},
                      CloseCase{"FrameLimitStillEndsTheRun", true, {5}, 30, 30}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.what); });

// A creation that fails at any write step removes the folder it made: no empty archive folder that later
// starts would report for ever.
TEST_F(SaveFaultTest, AFailedCreationLeavesNothingBehind) {
    for (IoStep step : {IoStep::Open, IoStep::Write, IoStep::Sync, IoStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        auto a = std::make_shared<ArchiveData>();
        a->_FileName = GameUtility::GenerateUniqueId();
        a->_ArchiveName = "新的";
        IoFaults::FailNext(step, EIO, a->_FileName);
        bool failed = false, succeeded = false;
        manager->CreateArchive(a, [&] { succeeded = true; }, [&] { failed = true; });
        EXPECT_TRUE(failed);
        EXPECT_FALSE(succeeded);
        EXPECT_FALSE(fs::exists(LocalData() / a->_FileName));
        log_.Clear();
        EXPECT_TRUE(manager->GetAllArchiveData().empty());
        EXPECT_TRUE(log_.Texts(LogLevel::Error).empty()) << "nothing left to report";
    }
}

// A second game on the same save root says so and writes nothing there; the first goes on saving.
TEST_F(SaveFaultTest, ASecondGameOnTheSameRootWritesNothing) {
    auto a = Created("第一个");
    manager->currentArchiveData = a;
    const auto before = ReadAll(FileOf(*a));

    // The second game is another process, as it would be.
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(result[0]);
        engine::SaveStore second(Root());
        std::string report;
        report += second.LockRoot() == engine::SaveStore::RootLock::InUse ? "in-use;" : "not-refused;";
        report += second.SaveJson("LocalData/" + a->_FileName + "/ArchiveData.sav", "ArchiveData", engine::Json::object())
                      ? "wrote;"
                      : "refused:" + second.LastError() + ";";
        report += second.DeleteFolder("LocalData/" + a->_FileName) ? "deleted;" : "kept;";
        (void)!write(result[1], report.data(), report.size());
        _exit(0);
    }
    close(result[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(result[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    close(result[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(report.rfind("in-use;refused:", 0), 0u) << report;
    EXPECT_NE(report.find("in use by another running game"), std::string::npos) << report;
    EXPECT_NE(report.find(";kept;"), std::string::npos) << report;
    EXPECT_EQ(ReadAll(FileOf(*a)), before);
    EXPECT_TRUE(manager->SaveAll());

    // In this process too: a manager pointed at a root another holds logs it and writes nothing.
    TempDir other;
    engine::SaveStore holder(other.Path());
    ASSERT_EQ(holder.LockRoot(), engine::SaveStore::RootLock::Held);
    log_.Clear();
    manager->UseStoreRoot(other.Path());
    EXPECT_FALSE(manager->HoldsSaveRoot());
    ASSERT_EQ(log_.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log_.Texts(LogLevel::Error)[0].rfind("存档目录正被另一个运行中的游戏使用，本次运行不写入存档：", 0), 0u);
    bool created = false, refused = false;
    auto b = std::make_shared<ArchiveData>();
    b->_FileName = GameUtility::GenerateUniqueId();
    manager->CreateArchive(b, [&] { created = true; }, [&] { refused = true; });
    EXPECT_TRUE(refused);
    EXPECT_FALSE(created);
    EXPECT_FALSE(manager->SaveAll());
    manager->SaveUserData(std::make_shared<UserData>());
    EXPECT_EQ(Entries(other.Path()), std::vector<std::string>{".lock"});
}

// Two writers of one file (stores that do not hold the root, as tools have) never take each other's
// temporary: every save of both succeeds and the file always reads whole.
TEST_F(SaveFaultTest, ConcurrentWritersNeverRenameEachOthersBytes) {
    TempDir dir = TempDir::InMemory();
    const std::string file = "LocalData/shared/ArchiveData.sav";
    constexpr int kSaves = 300;
    auto writer = [&](const std::string& who) {
        engine::SaveStore store(dir.Path());
        int ok = 0;
        for (int i = 0; i < kSaves; ++i) {
            engine::Json record = {{"who", who}, {"i", i}, {"pad", std::string(4096, who[0])}};
            ok += store.SaveJson(file, "ArchiveData", record);
        }
        return ok;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(writer("b") == kSaves ? 0 : 1);
    const int mine = writer("a");
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(mine, kSaves);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other writer had saves fail";
    engine::SaveStore reader(dir.Path());
    auto loaded = reader.LoadJson(file, "ArchiveData");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(Entries(dir.Path() / "LocalData/shared"), std::vector<std::string>{"ArchiveData.sav"});

    // Another writer's temporary (here, one of an older build's name) is neither renamed in nor removed.
    TempDir::WriteTo(dir.Path() / "LocalData/shared/ArchiveData.sav.tmp", "someone else's");
    ASSERT_TRUE(reader.SaveJson(file, "ArchiveData", engine::Json{{"who", "c"}}));
    EXPECT_EQ(ReadAll(dir.Path() / "LocalData/shared/ArchiveData.sav.tmp"), "someone else's");
    EXPECT_EQ(reader.LoadJson(file, "ArchiveData").value["who"], "c");
}

// Names that are not well-formed UTF-8 never reach the store: they would be written with a replacement
// character and never be found again.
TEST_F(SaveFaultTest, NamesThatAreNotTextAreRefused) {
    Boot();
    const std::string bad[] = {"A\xff" "B", "名\xe5\x90", "\xc0\xaf", "\xed\xa0\x80"};
    for (const std::string& name : bad) {
        SCOPED_TRACE(name.size());
        auto a = std::make_shared<ArchiveData>();
        a->_FileName = GameUtility::GenerateUniqueId();
        a->_ArchiveName = name;
        bool failed = false;
        manager->CreateArchive(a, {}, [&] { failed = true; });
        EXPECT_TRUE(failed);
        EXPECT_FALSE(fs::exists(LocalData() / a->_FileName));

        auto good = Created("好名字");
        good->_ArchiveName = name;
        EXPECT_FALSE(manager->SaveArchiveData(good));
        good->_ArchiveName = "好名字";
        manager->ArchiveRename(good);

        log_.Clear();
        GameManager::Instance()->EnterArchive(name);
        EXPECT_TRUE(log_.Contains("存档名称必须是非空的 UTF-8 文字，未打开也未创建存档"));
        EXPECT_EQ(UIManager::Instance()->TryGetUIView<LoadingPopupUIView>(), nullptr);
        auto listed = manager->GetAllArchiveData();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0]->_ArchiveName, "好名字");
        manager->DeleteArchive(good);
    }
}

}  // namespace
