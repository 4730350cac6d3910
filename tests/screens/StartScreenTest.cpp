// The start screen's four buttons against the login flag, and the notice and placeholder popups.
#include "support/StartFlowFixture.h"

#include "engine/app/Application.h"
#include "engine/core/Guid.h"
#include "screens/ArchivePopupUIView.h"
#include "screens/BuildPopupUIView.h"
#include "screens/DictionaryPopupUIView.h"
#include "screens/GameLogPopupUIView.h"
#include "screens/GuideBookPopupUIView.h"
#include "screens/NPCAttributePopupUIView.h"
#include "screens/PlantAttributePopupUIView.h"
#include "screens/PlatformLoginPopupUIView.h"
#include "screens/PostPopupUIView.h"
#include "screens/SplineEditPopupUIView.h"
#include "screens/StartUIView.h"

#include <algorithm>

using namespace engine;

namespace {

// Looks the view up afresh on each call and may return null. The first test checks for that; the
// others use the result directly and so rely on the boot having put a start view in the scene.
StartUIView* Start(Engine& e) { return e.FindFirst<StartUIView>(); }

TEST_F(StartFlowTest, StartWithAPassedCheckOpensOneArchiveListWithOneClickSound) {
    BootSignedIn();
    StartUIView* start = Start(E());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->currentVersion->Text(), "当前版本：" + Application::Version() + "(Alpha)");
    // The baseline is taken after the boot, so sounds made while signing in cannot count toward
    // the one expected click.
    const int sounds = ClickSounds();
    ASSERT_TRUE(Click(start->btn_StartGame));
    Frames(1);
    EXPECT_NE(UI().TryGetUIView<ArchivePopupUIView>(), nullptr);
    EXPECT_EQ(ClickSounds(), sounds + 1);
    // Pressed again while the list is open: still one list.
    UI().TryGetUIView<ArchivePopupUIView>()->Owner()->SetActive(false);  // out of the pointer's way
    start->btn_StartGame->Click();
    // The list was just deactivated, so the search has to take in inactive objects as well.
    // Without the true argument the first list would be missed, and a count of 1 could hide a
    // second one.
    EXPECT_EQ(E().FindAll<ArchivePopupUIView>(true).size(), 1u);
}

TEST_F(StartFlowTest, StartWithoutACheckToastsTwiceAndLogsInAgain) {
    // Has to be in place before Boot(), so that a login begun by the boot ends without a passed
    // check.
    provider_->outcomes.login = Provider::LoginOutcome::Cancel;
    Boot();
    Frames(3);
    // Both conditions matter: without a passed check the button takes the login branch, and with
    // no login still running the extra call counted below must come from this press.
    ASSERT_FALSE(PlatformLoginManager::hasCheckedCompliance);
    ASSERT_FALSE(PlatformLoginManager::IsLoginRunning());
    const int sounds = ClickSounds();
    const size_t logins = std::count(provider_->calls.begin(), provider_->calls.end(), "LoginWithScopes");
    ASSERT_TRUE(Click(Start(E())->btn_StartGame));
    // The whole list is compared, so these two toasts must be the only ones and come in this
    // order.
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"未认证，即将打开登录页面", "退出登录"}));
    EXPECT_EQ(ClickSounds(), sounds);
    Frames(3);
    EXPECT_EQ(UI().TryGetUIView<ArchivePopupUIView>(), nullptr);
    // Compared with the count before the press, because the boot may have made the same call
    // already.
    EXPECT_EQ(std::count(provider_->calls.begin(), provider_->calls.end(), "LoginWithScopes"), logins + 1);
}

TEST_F(StartFlowTest, LoginButtonClearsThePassedCheckUntilTheNextPass) {
    BootSignedIn();
    // Set after the signed-in boot, so the login that follows the button waits at a prompt instead
    // of passing at once and raising the flag again.
    provider_->outcomes.login = Provider::LoginOutcome::Prompt;
    const int sounds = ClickSounds();
    ASSERT_TRUE(Click(Start(E())->btn_Login));
    EXPECT_EQ(ClickSounds(), sounds + 1);
    // Read before the frames that bring up the prompt: the flag falls with the press itself, not
    // when the new login ends.
    EXPECT_FALSE(PlatformLoginManager::hasCheckedCompliance);
    EXPECT_EQ(Toasts().back(), "退出登录");
    Frames(3);
    auto* prompt = UI().TryGetUIView<PlatformLoginPopupUIView>();
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(Click(prompt->login));
    Frames(6);
    EXPECT_TRUE(PlatformLoginManager::hasCheckedCompliance);
}

TEST_F(StartFlowTest, QuitSavesTheCurrentArchiveThenQuits) {
    BootSignedIn();
    auto archive = std::make_shared<ArchiveData>();
    archive->_FileName = engine::NewGuid();
    archive->_ArchiveName = "退出前";
    Data().CreateArchive(archive);
    Data().currentArchiveData = archive;
    // Changed after CreateArchive and only in memory, so 777 can reach the store only through the
    // save on quitting. Set any earlier, it could be stored without that save.
    archive->_ArchivePlayerData._RuneCoin = 777;
    const int sounds = ClickSounds();
    ASSERT_TRUE(Click(Start(E())->btn_QuitGame));
    EXPECT_TRUE(E().QuitRequested());
    EXPECT_EQ(ClickSounds(), sounds + 1);
    auto stored = Data().GetAllArchiveData();
    // The save must overwrite the record created above, not add a second one.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->_ArchivePlayerData._RuneCoin, 777);
}

// Each content-less popup opens from its template and closes from its own close button, so it opens again.
template <class T>
void OpenAndClose(StartFlowTest* t, UIManager& ui, Engine& e, const char* name) {
    // Names the popup type in failure messages, which would otherwise all point at this shared
    // helper. A failed ASSERT leaves only the helper, so the caller still goes on to the next
    // type.
    SCOPED_TRACE(name);
    T* popup = ui.OpenPopupUIView<T>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ui.OpenPopupUIView<T>(), nullptr);  // one at a time
    e.Frame(1.0f / 60.0f);
    ASSERT_NE(popup->close.Get(), nullptr);
    ASSERT_TRUE(PointerScript::ClickObject(e, popup->close->Owner()));
    // The manager must forget the popup right away, while the object itself is searched for after
    // one more frame.
    EXPECT_EQ(ui.TryGetUIView<T>(), nullptr);
    e.Frame(1.0f / 60.0f);
    EXPECT_TRUE(e.FindAll<T>(true).empty());
    // A second open returned null while the popup was up, so success here shows that closing freed
    // its place. The popup is closed again to leave none behind for the next type.
    T* again = ui.OpenPopupUIView<T>();
    ASSERT_NE(again, nullptr);
    again->CloseView();
    e.Frame(1.0f / 60.0f);
    (void)t;
}

TEST_F(StartFlowTest, NoticeAndPlaceholderPopupsOpenAndCloseThemselves) {
    BootSignedIn();
    const int sounds = ClickSounds();
    ASSERT_TRUE(Click(Start(E())->btn_Post));
    EXPECT_EQ(ClickSounds(), sounds + 1);
    auto* post = UI().TryGetUIView<PostPopupUIView>();
    ASSERT_NE(post, nullptr);
    Frames(1);
    ASSERT_TRUE(Click(post->close));
    EXPECT_EQ(UI().TryGetUIView<PostPopupUIView>(), nullptr);
    Frames(1);

    // This popup is tested twice: above through the start screen's button, here through the
    // manager, which adds the double-open and reopen checks.
    OpenAndClose<PostPopupUIView>(this, UI(), E(), "PostPopupUIView");
    OpenAndClose<BuildPopupUIView>(this, UI(), E(), "BuildPopupUIView");
    OpenAndClose<DictionaryPopupUIView>(this, UI(), E(), "DictionaryPopupUIView");
    OpenAndClose<GameLogPopupUIView>(this, UI(), E(), "GameLogPopupUIView");
    OpenAndClose<GuideBookPopupUIView>(this, UI(), E(), "GuideBookPopupUIView");
    OpenAndClose<NPCAttributePopupUIView>(this, UI(), E(), "NPCAttributePopupUIView");
    OpenAndClose<PlantAttributePopupUIView>(this, UI(), E(), "PlantAttributePopupUIView");
    OpenAndClose<SplineEditPopupUIView>(this, UI(), E(), "SplineEditPopupUIView");
}

}  // namespace
