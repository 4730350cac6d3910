// The in-level HUD in a real window under Xvfb, saved as PNG (build/screenshots/hud-*.png) and checked
// for drawn text and bars, not pixel by pixel.
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "game/GameManager.h"
#include "game/LoadingPopupUIView.h"
#include "game/TimeUtility.h"
#include "world/WorldManager.h"
#include "player/PlayerControlUIView.h"
#include "screens/GameUIView.h"
#include "screens/InventorySlotGrid.h"
#include "screens/StartUIView.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include "support/GameWindow.h"
#include "support/NewArchive.h"

#include <chrono>
#include <filesystem>
#include <thread>

using namespace engine;

namespace {

// Weighted brightness with green counting most. White gives 2550 / 10 = 255 and passes, while pure
// green gives 1530 / 10 = 153 and fails. The division truncates, so the weighted sum must reach
// 1710.
bool Bright(const unsigned char* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10 > 170; }
// White text over a red bar isn't counted, because green and blue must both stay below 100.
bool Red(const unsigned char* p) { return p[0] > 150 && p[1] < 100 && p[2] < 100; }

// Each test opens its own game window, takes a screenshot and counts matching pixels inside the
// screen rectangle of a UI object. The counts are compared with minimums, so small differences in
// rendering don't matter.
class HudWindowTest : public GameWindowTest {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without a window.
    void SetUp() override { ASSERT_TRUE(OpenGame("试炼塔", saveRoot_.Path())); }
    void Save(const std::string& name, Shot& shot) { shot = Screenshot("hud-" + name); }
    // The rectangle comes from the layout as it is now, the pixels from the earlier shot, so
    // nothing may move between the two. The object must carry a UIRect, which is used unchecked.
    int CountIn(const Shot& shot, SceneObject* o, bool (*test)(const unsigned char*)) {
        UISystem::LayoutNow();
        const UIRect* r = o->Get<UIRect>();
        return shot.Count(r->ScreenMin(), r->ScreenMax(), test);
    }
};

TEST_F(HudWindowTest, TasksBarsQuickBarAndTipsAreDrawn) {
    auto archive = std::make_shared<ArchiveData>();
    archive->_FileName = GameUtility::GenerateUniqueId();
    auto& p = archive->_ArchivePlayerData;
    HoldItemUtilities::AddItemToGroup(Item("Wood"), 10, p._BagItem, 100);
    HoldItemUtilities::AddItemToGroup(Item("Stone"), 2, p._BagItem, 100);
    // Added in this order, the stacks take slots 0, 1 and 2. The count check below reads slot 2,
    // the 12 stones; a single item such as the pickaxe shows no number of its own.
    HoldItemUtilities::AddItemToGroup(Item("StonePickaxe"), 1, p._InventorySlots, 7);
    HoldItemUtilities::AddItemToGroup(Item("HealingPotion"), 3, p._InventorySlots, 7);
    HoldItemUtilities::AddItemToGroup(Item("Stone"), 12, p._InventorySlots, 7);
    // Must be set before the HUD opens, which fills its quick bar and task lines from the current
    // archive.
    GameLocalDataManager::Instance()->currentArchiveData = archive;
    UIManager* ui = UIManager::Instance();
    ui->CloseUIView<StartUIView>();

    GameUIView* hud = ui->OpenUIView<GameUIView>();
    ASSERT_NE(hud, nullptr);
    hud->SetTaskView(engine_->GetAssets().Load<LevelConfig>("GameConfig/LocalConfig/Levels/L0_FirstSteps"));
    Frames(2);
    GameAttribute a;
    a.HP = {70, 100};
    a.Satiety = {90, 100};
    a.Moli = {12, 20};
    hud->RefreshAttribute(a);
    // Two different items give two tips; two gains of one item would be merged into one.
    hud->AddPopupTipForGettingItemEvent(Item("Wood"), 2);
    hud->AddPopupTipForGettingItemEvent(Item("Fiber"), 1);
    // Half a second at 60 frames per second: past the 0.4 seconds after which a batch is shown,
    // and short of the second or so a tip takes to fade away.
    Frames(30);
    ASSERT_EQ(hud->TipForGettingItemParent->ChildCount(), 2);

    Shot shot;
    Save("level", shot);
    EXPECT_GE(CountIn(shot, hud->taskViewParent.Get(), Bright), 300) << "task lines";
    EXPECT_GE(CountIn(shot, hud->hpSlider->Owner(), Red), 200) << "HP bar";
    EXPECT_GE(CountIn(shot, hud->worldPosition->Owner(), Bright), 20) << "position";
    EXPECT_GE(CountIn(shot, hud->TipForGettingItemParent.Get(), Bright), 100) << "tips";
    EXPECT_GE(CountIn(shot, hud->InventorySlots()[2]->itemNumber->Owner(), Bright), 20) << "stack count";
    EXPECT_GE(CountIn(shot, hud->btn_Bag->Owner(), Bright), 60) << "bag button";
}

TEST_F(HudWindowTest, TouchControlsLieOverTheHudWithoutCoveringIt) {
    auto archive = std::make_shared<ArchiveData>();
    archive->_FileName = GameUtility::GenerateUniqueId();
    GameLocalDataManager::Instance()->currentArchiveData = archive;
    UIManager* ui = UIManager::Instance();
    ui->CloseUIView<StartUIView>();
    GameUIView* hud = ui->OpenUIView<GameUIView>();
    ASSERT_NE(hud, nullptr);
    hud->SetTaskView(engine_->GetAssets().Load<LevelConfig>("GameConfig/LocalConfig/Levels/L0_FirstSteps"));
    // Set before the input view opens and kept while it starts, so that it comes up with its touch
    // controls.
    Application::SetPlatform("Android");
    PlayerControlUIView* input = ui->OpenUIView<PlayerControlUIView>();
    ASSERT_NE(input, nullptr);
    Frames(3);
    Application::SetPlatform("");
    ASSERT_TRUE(input->mainView->IsActiveLocally());

    Shot shot;
    Save("touch", shot);
    EXPECT_GE(CountIn(shot, input->attack->Owner(), Bright), 100) << "attack button";
    EXPECT_GE(CountIn(shot, input->mainView->FindChild("PlayerJoyStick/Knob"), Bright), 500) << "joystick knob";
    EXPECT_GE(CountIn(shot, hud->taskViewParent.Get(), Bright), 300) << "task lines still shown";
    // Every HUD button still takes the pointer: nothing of the touch controls lies over it.
    UISystem::LayoutNow();
    // The list holds pointers to the HUD's members. A ray through each button's centre must return
    // the button's own object; a control in front of it would be returned instead.
    for (auto* b : {&hud->btn_Bag, &hud->btn_Setting, &hud->btn_ReturnTower}) {
        const glm::vec2 c = (*b)->Owner()->Get<UIRect>()->ScreenCenter();
        EXPECT_EQ(UISystem::Raycast(c), (*b)->Owner());
    }
    for (InventorySlotGrid* slot : hud->InventorySlots())
        EXPECT_EQ(UISystem::Raycast(slot->Owner()->Get<UIRect>()->ScreenCenter()), slot->Owner());
}

TEST_F(HudWindowTest, TheHudOverALoadedLevelFollowsThePlayer) {
    auto archive = StartNewArchive(*GameLocalDataManager::Instance());
    HoldItemUtilities::AddItemToGroup(Item("StonePickaxe"), 1, archive->_ArchivePlayerData._InventorySlots, 7);
    HoldItemUtilities::AddItemToGroup(Item("Wood"), 4, archive->_ArchivePlayerData._BagItem, 100);
    GameManager::Instance()->gameRuntimeConfig->chunksVisibleInViewDst = 3;
    UIManager* ui = UIManager::Instance();
    ui->CloseUIView<StartUIView>();
    auto* popup = ui->OpenPopupUIView<LoadingPopupUIView>();
    ASSERT_NE(popup, nullptr);
    popup->LoadResWorld(archive, engine_->GetAssets().Load<LevelConfig>("GameConfig/LocalConfig/Levels/L0_FirstSteps"));
    // Real time, not frames, limits the wait. The load is over once its popup is gone; after a
    // timeout the loop simply ends and the checks below decide.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);  // a loaded CI machine is slow
    while (ui->TryGetUIView<LoadingPopupUIView>() != nullptr && std::chrono::steady_clock::now() < until) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    GameUIView* hud = ui->TryGetUIView<GameUIView>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(ui->TryGetUIView<PlayerControlUIView>(), nullptr);
    WorldManager* world = GameManager::Instance()->worldManager.Get();
    ASSERT_NE(world, nullptr);

    // Walk forward for a second, as a player would with W.
    const glm::vec3 start = world->GetCameraOffsetPosition();
    engine_->Input().PressKey(Key::W);
    Frames(60);
    // Without the release the player would keep walking and never come to rest below.
    engine_->Input().ReleaseKey(Key::W);
    // Until the player has come to rest (a slow machine may still be settling it onto late ground); the
    // text follows at the physics step.
    glm::vec3 now = world->GetCameraOffsetPosition();
    // Rest means 20 frames in a row, each moving less than 0.0001; one larger step after 19 quiet
    // frames starts the count again. The limit of 1200 frames keeps a restless player from hanging
    // the test.
    for (int still = 0, i = 0; still < 20 && i < 1200; ++i) {
        Frames(1);
        const glm::vec3 p = world->GetCameraOffsetPosition();
        still = glm::length(p - now) < 1e-4f ? still + 1 : 0;
        now = p;
    }
    // Height is left out, so dropping onto the ground doesn't pass for walking.
    EXPECT_GT(glm::length(glm::vec2(now.x - start.x, now.z - start.z)), 0.3f) << "the player walked";
    // No frame may run between the last reading and this check. Halves round to even, so x 2.5 and
    // z -3.5 would read (2,-4).
    EXPECT_EQ(hud->worldPosition->Text(), GameUIView::FormatPosition(now.x, now.z));

    Shot shot;
    Save("in-level", shot);
    EXPECT_GE(CountIn(shot, hud->taskViewParent.Get(), Bright), 300) << "task lines";
    EXPECT_GE(CountIn(shot, hud->worldPosition->Owner(), Bright), 20) << "position";
}

}  // namespace
