// Every popup and a pair of item grids in a real window under Xvfb: saved as PNG (build/screenshots/ui-*.png)
// and checked for drawn text and icons, not pixel by pixel. The drag between the grids is done with mouse
// events through the platform's own event queue.
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "core/AudioManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIRect.h"
#include "screens/StartUIView.h"
#include "ui/AreaTitlePopupUIView.h"
#include "ui/AutoDismiss.h"
#include "ui/ConfirmPopup.h"
#include "ui/DamageTextWorldPopupUIView.h"
#include "ui/GetRewardPopupUIView.h"
#include "ui/InputPopupUIView.h"
#include "ui/MonsterHPWorldPopupUIView.h"
#include "ui/MultiEventSelectorPopupUIView.h"
#include "ui/NumberSelectPopupUIView.h"
#include "ui/UIManager.h"
#include "ui/WarnPopupUIView.h"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>

#include "support/WindowShot.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace engine;

namespace {

// Opens popups and item grids through UIManager in a live window, saves the picture as a Shot, and
// counts coloured or bright pixels inside the screen box of the object under test. SetUp opens the
// window, loads the Bootstrap scene and only then fetches the manager, which the tests reach
// through UI(). Pixel minimums stand in for exact images, so a check fails when an icon or text is
// missing but not when it shifts slightly. Input takes two routes: typed text is written straight
// into the input state, while mouse events go through SDL's queue and need a frame to be pumped.
class UIWindowTest : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenWindow("界面测试"));
        InstallQuietLogin(saveRoot_.Path());
        ASSERT_TRUE(E().Scenes().LoadNow("Bootstrap"));
        Frames(2);
        // Read only after the scene has loaded and run two frames. The pointer is not owned here
        // and TearDown does not reset it, so UI() must not be used once engine_ is gone.
        ui_ = UIManager::Instance();
    }
    void TearDown() override { engine_.reset(); }

    UIManager& UI() { return *ui_; }
    // Hands the picture back through `shot`, so one variable serves a whole test and every pixel
    // check refers to the latest Save.
    void Save(const std::string& name, Shot& shot) { shot = WindowTest::Save("ui-" + name); }
    static std::pair<glm::vec2, glm::vec2> Box(SceneObject* o) { return Shot::Box(o); }
    std::shared_ptr<ItemConfig> Item(const std::string& file) {
        return E().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/" + file);
    }

    // Queues one left-button mouse event at a screen pixel. Nothing reacts until a later frame
    // pumps the queue, which is why callers run Frames after a push.
    void PushMouse(Uint32 type, glm::vec2 at) {
        // Zeroed first, because only the fields of the matching union member are filled in below:
        // `motion` for moves, `button` for presses and releases.
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            // The cast drops the fraction, so 312.7 becomes pixel 312.
            ev.motion.x = static_cast<int>(at.x);
            ev.motion.y = static_cast<int>(at.y);
            ev.motion.state = SDL_BUTTON_LMASK;
        } else {
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ev.button.x = static_cast<int>(at.x);
            ev.button.y = static_cast<int>(at.y);
            ev.button.clicks = 1;
        }
        // SDL copies the event into its queue, so the local may go out of scope.
        SDL_PushEvent(&ev);
    }

    UIManager* ui_ = nullptr;
};

TEST_F(UIWindowTest, GenericPopupsShowTheirChineseTexts) {
    Shot shot;
    auto* toast = UI().OpenOneShotPopupUIView<AutoDismiss>();
    toast->SetView("背包容量不足");
    Save("toast", shot);
    ExpectText(shot, toast->description->Owner(), 150, "toast");

    auto* confirm = UI().OpenOneShotPopupUIView<ConfirmPopup>();
    confirm->SetView("快速恢复魔力", "花费 20 符文币，将试炼塔魔力恢复至上限？", nullptr, nullptr);
    Save("confirm", shot);
    ExpectText(shot, confirm->title->Owner(), 200, "confirm title");
    ExpectText(shot, confirm->description->Owner(), 300, "confirm text");
    ExpectText(shot, confirm->confire->Owner(), 60, "confirm button");
    // Opened as a one-shot, so it is removed by destroying its object, whereas the popups below
    // are closed by their type.
    E().Destroy(confirm->Owner());

    auto* warn = UI().OpenPopupUIView<WarnPopupUIView>();
    warn->SetView("任务完成", "已收集全部目标物品，是否返回符文试炼塔？", nullptr, nullptr);
    Save("warn", shot);
    ExpectText(shot, warn->description->Owner(), 300, "warn text");
    UI().ClosePopupUIView<WarnPopupUIView>();

    auto* input = UI().OpenPopupUIView<InputPopupUIView>();
    input->WaitGetInputText(nullptr);
    Frames(1);
    input->inputName->Focus();
    // Must follow Focus, since the text is meant for the focused field. No frame runs between this
    // line and Save, so the field takes the text in during Save.
    E().Input().textInput = "我的存档";
    Save("input", shot);
    ExpectText(shot, input->inputName->Owner(), 150, "typed Chinese");
    UI().ClosePopupUIView<InputPopupUIView>();

    auto* number = UI().OpenPopupUIView<NumberSelectPopupUIView>();
    number->SetView("选择合成数量", Item("IronAxe"), 20, nullptr);
    Frames(1);
    // The slider works in fractions: 0.35 of the maximum 20 has to read as 7 below.
    number->sliderManager->SetValue(0.35f);
    Save("number", shot);
    EXPECT_EQ(number->number->Text(), "7");
    ExpectText(shot, number->number->Owner(), 200, "quantity");
    {
        auto [min, max] = Box(number->itemIcon->Owner());
        // Bright pixels are added to coloured ones so that a greyish icon with little colour still
        // counts as drawn.
        EXPECT_GE(shot.Colourful(min, max) + shot.Bright(min, max, 150), 300) << "item icon";
    }
    UI().ClosePopupUIView<NumberSelectPopupUIView>();

    auto* choice = UI().OpenPopupUIView<MultiEventSelectorPopupUIView>();
    choice->SetView("遣返", "你已倒下。返回试炼塔，或花费符文币原地复活。");
    choice->AddEvent("返回", nullptr);
    choice->AddEvent("复活", nullptr);
    Save("choice", shot);
    // Children count from zero, so this is the button added last; it shows that a second AddEvent
    // gets its own visible place beside the first.
    ExpectText(shot, choice->buttonGridParent->Child(1), 60, "second choice");
    UI().ClosePopupUIView<MultiEventSelectorPopupUIView>();
    Frames(1);
}

TEST_F(UIWindowTest, AreaTitleRewardAndWorldPopups) {
    Shot shot;
    auto* area = UI().OpenPopupUIView<AreaTitlePopupUIView>();
    area->SetView("进入区域：迷雾森林");
    Save("area-title", shot);
    ExpectText(shot, area->description->Owner(), 400, "area title");
    UI().ClosePopupUIView<AreaTitlePopupUIView>();

    auto* reward = UI().OpenPopupUIView<GetRewardPopupUIView>();
    std::vector<LevelConfig::ItemCell> cells{{Item("IronOre"), 5}, {Item("Blueprint_StoneAxe"), 1}, {Item("HealingPotion"), 3},
                                             {Item("MithrilKatana"), 1}};
    reward->SetView("获得关卡奖励", cells, nullptr);
    Save("reward", shot);
    ExpectText(shot, reward->title->Owner(), 200, "reward title");
    for (int i = 0; i < 4; ++i) {
        // Children are expected in the order of `cells`, so a failure at index 1 points to the
        // blueprint.
        auto [min, max] = Box(reward->rewardItemGridParent->Child(i));
        EXPECT_GE(shot.Colourful(min, max), 400) << "reward cell " << i;
    }
    UI().ClosePopupUIView<GetRewardPopupUIView>();

    // In a level the start screen is gone; world popups draw under the screen-space UI.
    UI().CloseUIView<StartUIView>();
    // A camera five units back looking at the origin.
    ViewCamera cam;
    cam.position = {0, 1, -5};
    // Eye and target share the height 1, so the view is level along +z. `cam.forward` repeats that
    // direction by hand and must change together with this line.
    cam.view = glm::lookAtLH(cam.position, glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
    // Left-handed with depth from -1 to 1, as OpenGL expects. The aspect is written out, so it has
    // to agree with the window's shape.
    cam.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 1280.0f / 720.0f, 0.1f, 100.0f);
    cam.forward = {0, 0, 1};
    cam.valid = true;
    UISystem::SetViewCamera(cam);
    auto* damage = UI().OpenWorldPopupUIView<DamageTextWorldPopupUIView>();
    // At distance 5 a 60 degree view spans about 5.8 units over 720 pixels, some 125 pixels a
    // unit. The popups at x -1 and 1 therefore start about 250 pixels apart, and the sampled
    // boxes, 80 and 100 pixels to each side, do not overlap.
    damage->SetDamage({-1, 1.4f, 0}, 128.4f);
    SceneObject* monster = E().CreateObject("Monster");
    monster->SetPosition({1, 1.2f, 0});
    auto* hp = UI().OpenWorldPopupUIView<MonsterHPWorldPopupUIView>();
    hp->SetView(monster, 12);
    GameAttribute a;
    a.HP = GameAttribute::Value(20, 100);
    hp->ReduceHP(a);
    // Enough to lay out and start the animations. Keep it short, as a damage number removes itself
    // 0.8 seconds after SetDamage.
    Frames(10);
    Save("world", shot);
    // Projected from the popup's present position rather than its starting one, because the number
    // rises while it plays. The result is optional and must be checked before use.
    auto at = UISystem::WorldToScreen(damage->Owner()->Position());
    ASSERT_TRUE(at.has_value());
    EXPECT_GE(shot.Colourful(glm::vec2(*at) - glm::vec2(80, 30), glm::vec2(*at) + glm::vec2(80, 30)), 150) << "damage number";
    auto bar = UISystem::WorldToScreen(monster->Position());
    ASSERT_TRUE(bar.has_value());
    EXPECT_GE(shot.Colourful(glm::vec2(*bar) - glm::vec2(100, 20), glm::vec2(*bar) + glm::vec2(100, 20)), 80) << "HP bar";
}

TEST_F(UIWindowTest, ItemGridsShowIconsAndAMouseDragMovesAStack) {
    SceneObject* screen = E().CreateObject("TestBag", UI().UIRoot.Get());
    screen->Add<UIRect>()->Stretch();
    // Opaque and dark, so whatever lies behind does not add to the pixel counts.
    screen->Add<Image>()->color = {0.1f, 0.12f, 0.16f, 1};
    auto grid = [&](const char* name, glm::vec2 anchor, int columns) {
        SceneObject* g = E().CreateObject(name, screen);
        // 104 is one 96 pixel cell plus its 8 pixel gap: five columns get 520 pixels and need 5 x
        // 96 + 4 x 8 = 512.
        g->Add<UIRect>()->Place(anchor, {0.5f, 0.5f}, {0, 0}, {columns * 104.0f, 520});
        auto* l = g->Add<LayoutGroup>();
        l->kind = LayoutKind::Grid;
        l->cellSize = {96, 96};
        l->spacing = {8, 8};
        l->columns = columns;
        return g;
    };
    SceneObject* bagParent = grid("Bag", {0.3f, 0.55f}, 5);
    SceneObject* stashParent = grid("Stash", {0.78f, 0.55f}, 4);
    SceneObject* dragParent = E().CreateObject("Drag", screen);
    dragParent->Add<UIRect>()->Stretch();
    auto cell = E().GetAssets().Load<Template>("GameResources/GameUI/Grids/ItemGrid");
    HoldItemGroup bag, stash;
    const char* kinds[] = {"IronOre", "Wood", "CopperPickaxe", "HealingPotion", "Berry", "MagicCrystal", "HuntingBow", "StarShard"};
    for (int i = 0; i < 8; ++i) {
        GameAttribute attr;
        // Item 2, the pickaxe, gets low durability (20 of 100) while the others have 70.
        attr.equipAttribute.Durability = GameAttribute::Value(i == 2 ? 20.0f : 70.0f, 100);
        // Stack sizes run 3, 14, 25 up to 80, and the last argument puts item i in slot i.
        bag.push_back(HoldItem(Item(kinds[i])->configUUID, attr, 3 + i * 11, i));
    }
    std::vector<ItemGrid*> bagCells, stashCells;
    // A std::function because the callbacks inside call `refresh` itself. They hold it and both
    // groups by reference, so all three must outlive the grids. Each run replaces both cell
    // vectors, so cells have to be looked up again after a drop.
    std::function<void()> refresh = [&] {
        bagCells = UI().RefreshHoldItemGroup(20, &bag, bagParent, cell, dragParent, [&](const auto&) { refresh(); }, [&] { refresh(); });
        stashCells = UI().RefreshHoldItemGroup(16, &stash, stashParent, cell, dragParent, [&](const auto&) { refresh(); }, [&] { refresh(); });
    };
    refresh();
    Shot shot;
    Save("item-grids", shot);
    for (int i = 0; i < 8; ++i) {
        auto [min, max] = Box(bagCells[static_cast<size_t>(i)]->Owner());
        EXPECT_GE(shot.Colourful(min, max) + shot.Bright(min, max, 180), 250) << kinds[i];
    }

    // The mouse drags the ore (bag slot 0) onto stash slot 5, through the window's own events.
    const std::string ore = bag[0].itemID;
    auto [fromMin, fromMax] = Box(bagCells[0]->Owner());
    auto [toMin, toMax] = Box(stashCells[5]->Owner());
    const glm::vec2 from = (fromMin + fromMax) * 0.5f, to = (toMin + toMax) * 0.5f;
    // Hover, press, moves and release are each followed by frames, so the grids see them as
    // separate steps.
    PushMouse(SDL_MOUSEMOTION, from);
    Frames(2);
    PushMouse(SDL_MOUSEBUTTONDOWN, from);
    Frames(2);
    for (int s = 1; s <= 6; ++s) {
        // Covers 15, 30, up to 90 percent of the way; the last stretch is a separate move so the
        // pointer rests on the target before release.
        PushMouse(SDL_MOUSEMOTION, from + (to - from) * (s / 6.0f) * 0.9f);
        Frames(1);
        if (s == 4) Save("item-drag", shot);  // mid-drag: the cell under the pointer, its place left empty
    }
    PushMouse(SDL_MOUSEMOTION, to);
    Frames(2);
    PushMouse(SDL_MOUSEBUTTONUP, to);
    Frames(3);
    const HoldItem* moved = HoldItemUtilities::GetHoldItem(stash, ore);
    ASSERT_NE(moved, nullptr) << "the drag did not land";
    EXPECT_EQ(moved->itemIndex, 5);
    // Together with the check above this shows a move, not a copy.
    EXPECT_EQ(HoldItemUtilities::GetHoldItem(bag, ore), nullptr);
    Save("item-grids-after", shot);
    auto [min, max] = Box(stashCells[5]->Owner());
    EXPECT_GE(shot.Colourful(min, max) + shot.Bright(min, max, 180), 250) << "the ore in the stash";
}

}  // namespace
