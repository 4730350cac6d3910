// The loading popup and the hub and start-scene loads: every step with its progress and text, what each
// load saves and clears, and what opens after it.
#include "TowerFixture.h"

#include "game/LoadingPopupUIView.h"
#include "screens/StartUIView.h"
#include "ui/DamageTextWorldPopupUIView.h"

#include <utility>
#include <vector>

namespace {
using Steps = std::vector<std::pair<int, std::string>>;

// Drives the hub and start-scene loads, directly through GameManager and through the popup, and
// checks what each one reports, saves, clears and opens. The call that starts a load returns
// before the load is finished, so the tests run frames before they look at the outcome. Recorder
// turns each progress report into a whole percentage with its text; adding 0.5 before the cast
// rounds, so 0.3f becomes 30. It keeps a reference to the caller's list, which must therefore
// outlive the load.
GameManager::ProgressInfo Recorder(Steps& steps) {
    return [&steps](const LoadingPopupUIView::LoadProgressInfo& info) {
        steps.emplace_back(static_cast<int>(info.progress * 100.0f + 0.5f), info.description);
    };
}
}  // namespace

TEST_F(TowerTest, HubLoadReportsItsStepsClearsWorldPopupsAndSavesNothing) {
    Steps steps;
    bool done = false;
    UI().OpenWorldPopupUIView<DamageTextWorldPopupUIView>();
    // Needs a popup in the world root first, or the zero children after the load would prove
    // nothing.
    ASSERT_GT(UI().UIWorldRoot->ChildCount(), 0);
    // Changed in memory only. The file still holds 100, so a save during the load would show up as
    // 42 in the check on disk.
    World().towerCurrentMoli = 42;
    GameManager::Instance()->LoadMainWorld(archive_, Recorder(steps), [&] { done = true; }, {});
    // No frame has run yet: the 10% step is reported inside the call itself.
    EXPECT_EQ(steps, (Steps{{10, "加载中..."}}));
    Frames(4);
    EXPECT_TRUE(done);
    EXPECT_EQ(steps, (Steps{{10, "加载中..."}, {30, "加载主世界..."}, {100, "加载完成！"}}));
    EXPECT_EQ(E().Scenes().ActiveSceneName(), "MainWorld");
    EXPECT_EQ(UI().UIWorldRoot->ChildCount(), 0);
    EXPECT_EQ(OnDisk()->_ArchiveWorldData.towerCurrentMoli, 100.0f);
    EXPECT_TRUE(log_.Contains("加载进度 30%：加载主世界..."));
}

TEST_F(TowerTest, StartSceneLoadSavesBeforeItsFirstStep) {
    World().towerCurrentMoli = 42;
    float savedAtFirstStep = -1;
    Steps steps;
    auto record = Recorder(steps);
    bool done = false;
    GameManager::Instance()->LoadMainScene(
        [&](const LoadingPopupUIView::LoadProgressInfo& info) {
            // Samples the disk before record() fills the list, so only the first report counts.
            // Finding 42 there proves that the save came before the 10% step; reading after the
            // frames could not show that order.
            if (steps.empty()) savedAtFirstStep = OnDisk()->_ArchiveWorldData.towerCurrentMoli;
            record(info);
        },
        [&] { done = true; }, {});
    Frames(4);
    EXPECT_EQ(savedAtFirstStep, 42.0f);
    EXPECT_TRUE(done);
    EXPECT_EQ(steps, (Steps{{10, "加载中..."}, {30, "加载主场景..."}, {100, "加载完成！"}}));
    EXPECT_EQ(E().Scenes().ActiveSceneName(), "MainScene");
}

TEST_F(TowerTest, LoadWithoutDisplayStillSucceeds) {
    bool done = false;
    // The progress callback may be null; the completion callback still runs.
    GameManager::Instance()->LoadMainWorld(archive_, nullptr, [&] { done = true; }, {});
    Frames(4);
    EXPECT_TRUE(done);
}

TEST_F(TowerTest, PopupShowsEachStepAndOpensTheTowerAfterTheHubLoad) {
    auto* popup = UI().OpenPopupUIView<LoadingPopupUIView>();
    ASSERT_NE(popup, nullptr);
    Frames(1);
    popup->ShowProgress({0.3f, "加载主世界..."});
    EXPECT_EQ(popup->currentTask->Text(), "加载主世界...");
    EXPECT_EQ(popup->progressBar->label->Text(), "30%");

    popup->LoadMainWorld(archive_);
    EXPECT_EQ(popup->currentTask->Text(), "加载中...");
    EXPECT_EQ(popup->progressBar->label->Text(), "10%");
    Frames(4);
    EXPECT_EQ(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
    EXPECT_NE(UI().TryGetUIView<TowerPopupUIView>(), nullptr);
}

TEST_F(TowerTest, TowerReturnLoadsTheStartSceneAndOpensANewStartView) {
    // Closed up front so that the start view found at the end must be a new one.
    UI().CloseUIView<StartUIView>();
    TowerPopupUIView* tower = OpenTower();
    World().towerCurrentMoli = 77;
    ASSERT_TRUE(Press(tower->returnMainScene));
    Frames(5);
    EXPECT_EQ(UI().TryGetUIView<TowerPopupUIView>(), nullptr);
    EXPECT_EQ(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
    EXPECT_NE(UI().TryGetUIView<StartUIView>(), nullptr);
    EXPECT_EQ(OnDisk()->_ArchiveWorldData.towerCurrentMoli, 77.0f);
}

TEST_F(TowerTest, ArchiveOptionEntersTheHubOfANewOrExistingArchive) {
    GameManager::Instance()->EnterArchive("新的存档");
    Frames(5);
    ASSERT_NE(data_->currentArchiveData, nullptr);
    EXPECT_EQ(data_->currentArchiveData->_ArchiveName, "新的存档");
    EXPECT_EQ(UI().TryGetUIView<StartUIView>(), nullptr);
    EXPECT_NE(UI().TryGetUIView<TowerPopupUIView>(), nullptr);
    // Counted after the first entry, so entering the existing archive by name must add nothing.
    const size_t archives = data_->GetAllArchiveData().size();

    UI().CloseUIView<TowerPopupUIView>();
    Frames(1);
    GameManager::Instance()->EnterArchive("试炼者");
    Frames(5);
    EXPECT_EQ(data_->currentArchiveData->_FileName, archive_->_FileName);
    EXPECT_EQ(data_->GetAllArchiveData().size(), archives);
}
