// The start flow in a real window under Xvfb, by clicks and keys, with a screenshot of every screen
// (build/screenshots/start-*.png): login, start screen, notice, settings, archive list, creation form,
// the list with the new card, loading, tower.
#include "support/WindowShot.h"

#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "engine/app/AppOptions.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/PointerScript.h"
#include "game/LoadingPopupUIView.h"
#include "game/LocalPlatformLoginProvider.h"
#include "game/PlatformLoginManager.h"
#include "game/TimeUtility.h"
#include "screens/ArchiveGrid.h"
#include "screens/ArchivePopupUIView.h"
#include "screens/CreateArchive.h"
#include "screens/PlatformLoginPopupUIView.h"
#include "screens/PostPopupUIView.h"
#include "screens/SettingPopupUIView.h"
#include "screens/StartUIView.h"
#include "screens/TowerPopupUIView.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

// Walks one player from the login prompt to the tower in a real window and saves a picture at each
// stop. SetUp prepares the window, a temporary save root and the local login provider before it
// loads the first scene, so that startup already runs with them. Click runs a frame after each
// click, which lets the next line look for the screen it opened. The brightness floors catch a
// control that exists but is not visibly drawn.
class StartFlowWindowTest : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenWindow("符文试炼塔"));
        AppOptions options;
        options.saveRoot = root_.Path().string();
        AppOptions::SetCurrent(options);
        // With an empty list there is no time server to ask, so the run does not depend on the
        // network.
        TimeUtility::ntpServerAddresses = {};
        // Our own login provider as a player meets it: no account yet, the prompt shown.
        PlatformLoginManager::SetProvider(std::make_shared<LocalPlatformLoginProvider>(root_.Path()));
        ASSERT_TRUE(E().Scenes().LoadNow("Bootstrap"));
        E().RunFirstSceneHooks();
        Frames(3);
    }
    void TearDown() override {
        // The engine goes first, while its settings still hold. The time settings and options are
        // static and would otherwise carry over into the next test.
        engine_.reset();
        TimeUtility::ResetSettings();
        AppOptions::SetCurrent(AppOptions{});
    }
    bool Click(SceneObject* o) {
        // A null object counts as a miss and is never clicked; the frame below runs either way.
        const bool hit = o != nullptr && PointerScript::ClickObject(*engine_, o);
        Frames(1);
        return hit;
    }
    // Hides the base method of the same name, so the call must be qualified or it would call
    // itself. "01-login" is saved as "start-01-login".
    Shot Save(const std::string& name) { return WindowTest::Save("start-" + name); }
    UIManager& UI() { return *UIManager::Instance(); }

    TempDir root_;
    LogCapture log_;
};

TEST_F(StartFlowWindowTest, EveryScreenFromLoginToTheTower) {
    auto* prompt = UI().TryGetUIView<PlatformLoginPopupUIView>();
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(Click(prompt->nickName->Owner()));
    // Deletes the proposed nickname, so that the typed one replaces it instead of being added to
    // it.
    for (int i = 0; i < 8; ++i) PointerScript::Press(*engine_, Key::Backspace);
    PointerScript::Type(*engine_, "旅人");
    Shot shot = Save("01-login");
    EXPECT_GE(shot.Bright(prompt->nickName->Owner()), 80) << "typed nickname";
    ASSERT_TRUE(Click(prompt->login->Owner()));
    Frames(8);
    ASSERT_TRUE(PlatformLoginManager::hasCheckedCompliance);

    StartUIView* start = engine_->FindFirst<StartUIView>();
    ASSERT_NE(start, nullptr);
    shot = Save("02-start-screen");
    EXPECT_GE(shot.Bright(start->currentVersion->Owner()), 60) << "version line";
    EXPECT_GE(shot.Bright(start->btn_StartGame->Owner()), 150) << "start button";

    ASSERT_TRUE(Click(start->btn_Post->Owner()));
    auto* post = UI().TryGetUIView<PostPopupUIView>();
    ASSERT_NE(post, nullptr);
    shot = Save("03-notice");
    EXPECT_GE(shot.Bright(post->close->Owner()), 60);
    ASSERT_TRUE(Click(post->close->Owner()));

    auto* settings = UI().OpenPopupUIView<SettingPopupUIView>();
    ASSERT_NE(settings, nullptr);
    // This popup is opened by a direct call, so the frame that Click would have run is needed
    // here.
    Frames(1);
    shot = Save("04-settings");
    EXPECT_GE(shot.Bright(settings->quitGame->Owner()), 60);
    settings->CloseView();
    Frames(1);

    ASSERT_TRUE(Click(start->btn_StartGame->Owner()));
    auto* list = UI().TryGetUIView<ArchivePopupUIView>();
    ASSERT_NE(list, nullptr);
    shot = Save("05-archive-list-empty");
    EXPECT_GE(shot.Bright(list->createArchive->Owner()), 60);
    ASSERT_TRUE(Click(list->createArchive->Owner()));
    auto* form = engine_->FindFirst<CreateArchive>();
    ASSERT_NE(form, nullptr);
    shot = Save("06-create-form");
    EXPECT_GE(shot.Bright(form->inputArchiveName->Owner()), 150) << "proposed name";
    EXPECT_GE(shot.Bright(form->inputArchiveSeed->Owner()), 60) << "proposed seed";
    ASSERT_TRUE(Click(form->create->Owner()));
    // The save root is new, so the created archive is the only card. This also makes the index 0
    // below valid.
    ASSERT_EQ(list->archiveParent->Children().size(), 1u);
    auto* card = list->archiveParent->Children()[0]->Get<ArchiveGrid>();
    shot = Save("07-archive-list");
    EXPECT_GE(shot.Bright(card->archiveName->Owner()), 150) << "card name";
    EXPECT_GE(shot.Bright(card->playPos->Owner()), 60) << "card position";

    ASSERT_TRUE(Click(card->startGame->Owner()));
    // Checked right after the click's single frame, while the load is still under way; later the
    // popup would be gone.
    ASSERT_NE(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
    Save("08-loading");
    // Ends as soon as the tower appears and gives up after 600 frames; the assertion below then
    // reports the timeout.
    for (int i = 0; i < 600 && UI().TryGetUIView<TowerPopupUIView>() == nullptr; ++i) Frames(1);
    ASSERT_NE(UI().TryGetUIView<TowerPopupUIView>(), nullptr);
    Save("09-tower");
}

}  // namespace
