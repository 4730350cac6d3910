// The first screens as a player walks them, by clicks and keys on a fresh save root: the start screen,
// the login, a new archive with the form's defaults, start, the tower hub. Then a second process on the
// same save root signs in with the stored account and lists the archive.
#include "support/StartFlowFixture.h"

#include "engine/input/Input.h"
#include "game/LoadingPopupUIView.h"
#include "screens/ArchiveGrid.h"
#include "screens/ArchivePopupUIView.h"
#include "screens/CreateArchive.h"
#include "screens/PlatformLoginPopupUIView.h"
#include "screens/StartUIView.h"
#include "screens/TowerPopupUIView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

constexpr const char* kSecondRunRoot = "START_FLOW_SECOND_RUN_ROOT";
constexpr const char* kSecondRunName = "START_FLOW_SECOND_RUN_NAME";

std::vector<ArchiveGrid*> Cards(ArchivePopupUIView* list) {
    std::vector<ArchiveGrid*> out;
    for (SceneObject* c : list->archiveParent->Children())
        if (c->IsAlive())
            if (auto* g = c->Get<ArchiveGrid>()) out.push_back(g);
    return out;
}

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

TEST_F(StartFlowTest, FreshStartLogsInCreatesAnArchiveAndEntersTheTower) {
    Boot();
    Frames(3);
    auto* prompt = UI().TryGetUIView<PlatformLoginPopupUIView>();
    ASSERT_NE(prompt, nullptr);
    // Our own name over the proposed guest name, typed as a player types.
    ASSERT_TRUE(PointerScript::ClickObject(E(), prompt->nickName->Owner()));
    for (int i = 0; i < 8; ++i) PointerScript::Press(E(), Key::Backspace);
    PointerScript::Type(E(), "旅人");
    PointerScript::Press(E(), Key::Enter);
    ASSERT_EQ(prompt->nickName->Text(), "旅人");
    ASSERT_TRUE(Click(prompt->login));
    Frames(6);
    ASSERT_TRUE(PlatformLoginManager::hasCheckedCompliance);

    ASSERT_TRUE(Click(E().FindFirst<StartUIView>()->btn_StartGame));
    Frames(1);
    auto* list = UI().TryGetUIView<ArchivePopupUIView>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Cards(list).empty());
    ASSERT_TRUE(Click(list->createArchive));
    Frames(1);
    auto* form = E().FindFirst<CreateArchive>();
    ASSERT_NE(form, nullptr);
    const std::string name = form->inputArchiveName->Text();
    const auto seed = CreateArchive::ParseSeed(form->inputArchiveSeed->Text());
    ASSERT_TRUE(seed.has_value());
    ASSERT_TRUE(Click(form->create));
    Frames(1);
    auto cards = Cards(list);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->archiveName->Text(), "存档名称：" + name);
    EXPECT_EQ(cards[0]->archiveSeed->Text(), "种子数：" + std::to_string(*seed));

    Handle<Button> startGame = cards[0]->startGame;
    ASSERT_TRUE(Click(startGame));
    ASSERT_NE(Data().currentArchiveData, nullptr);
    EXPECT_EQ(Data().currentArchiveData->_ArchiveName, name);
    // The list and the start screen close at once; the loading popup takes over.
    EXPECT_NE(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
    EXPECT_EQ(UI().TryGetUIView<ArchivePopupUIView>(), nullptr);
    EXPECT_EQ(UI().TryGetUIView<StartUIView>(), nullptr);
    if (startGame) {
        EXPECT_FALSE(startGame->interactable);
        startGame->Click();  // a second press does nothing
    }
    for (int i = 0; i < 600 && UI().TryGetUIView<TowerPopupUIView>() == nullptr; ++i) Frames(1);
    ASSERT_NE(UI().TryGetUIView<TowerPopupUIView>(), nullptr);
    EXPECT_EQ(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
    EXPECT_EQ(E().FindAll<LoadingPopupUIView>(true).size(), 0u);

    // Another run of the game on the same data folder.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = std::string(kSecondRunRoot) + "=" + Quoted(root_.Path().string()) + " " + kSecondRunName +
                                "=" + Quoted(name) + " " + Quoted(self) +
                                " --gtest_filter=StartFlowSecondRun.* >" + Quoted((root_.Path() / "second.log").string()) + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// Runs only as the second process of the test above.
class StartFlowSecondRun : public StartFlowTest {
protected:
    void SetUp() override {
        const char* root = std::getenv(kSecondRunRoot);
        if (root == nullptr) GTEST_SKIP() << "the second run of the start flow";
        AppOptions options;
        options.saveRoot = root;
        AppOptions::SetCurrent(options);
        provider_ = std::make_shared<Provider>(root);
    }
};

TEST_F(StartFlowSecondRun, SignsInWithTheStoredAccountAndListsTheArchive) {
    Boot();
    Frames(6);
    EXPECT_TRUE(PlatformLoginManager::hasCheckedCompliance);
    EXPECT_EQ(std::count(provider_->calls.begin(), provider_->calls.end(), "LoginWithScopes"), 0);
    ASSERT_TRUE(Click(E().FindFirst<StartUIView>()->btn_StartGame));
    Frames(1);
    auto* list = UI().TryGetUIView<ArchivePopupUIView>();
    ASSERT_NE(list, nullptr);
    auto cards = Cards(list);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->archiveName->Text(), std::string("存档名称：") + std::getenv(kSecondRunName));
}

}  // namespace
