// The in-level HUD: task lines and the completion offer, batched item-gain tips, the quick bar, the
// attribute bars, the position text and the menu buttons, on the real templates.
#include "TowerFixture.h"

#include "engine/core/Time.h"
#include "entities/DropItems.h"
#include "player/PlayerControl.h"
#include "engine/tween/Tween.h"
#include "screens/GameUIView.h"
#include "game/WindowSize.h"
#include "player/PlayerControlUIView.h"
#include "screens/PerformanceMonitor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UIRect.h"
#include "screens/BagPopupUIView.h"
#include "screens/DictionaryPopupUIView.h"
#include "screens/InventorySlotGrid.h"
#include "screens/SettingPopupUIView.h"
#include "screens/TaskGrid.h"
#include "screens/TipsForGettingItems.h"
#include "screens/WorldMapPopupUIView.h"
#include "ui/WarnPopupUIView.h"
#include "world/WorldManager.h"

using namespace engine;

namespace {

class HudTest : public TowerTest {
protected:
    // A level's world manager with the player (a bare object, or the real character) at a scene position.
    WorldManager* World(const glm::vec3& playerAt, const glm::vec3& offset, bool character = false) {
        WorldManager* wm = E().CreateObject("WorldManager")->Add<WorldManager>();
        SceneObject* player = character ? E().Instantiate(*GameManager::Instance()->gameResourcesConfig->player)
                                        : E().CreateObject("Player");
        player->SetPosition(playerAt);
        wm->cameraTarget = player;
        wm->worldTerrainOffset = offset;
        GameManager::Instance()->worldManager = wm;
        return wm;
    }

    // Opened and configured as the loading popup does, then started.
    GameUIView* OpenHud(const std::string& level = "L0_FirstSteps") {
        GameUIView* hud = UI().OpenUIView<GameUIView>();
        if (hud == nullptr) return nullptr;
        hud->SetTaskView(Level(level));
        Frames(1);
        LayoutGroup::ForceRebuild(hud->Owner());
        return hud;
    }
    std::vector<std::string> TaskTexts(GameUIView* hud) {
        std::vector<std::string> out;
        for (SceneObject* c : hud->taskViewParent->Children())
            if (c->IsActiveLocally()) out.push_back(c->Get<TaskGrid>()->taskDescription->Text());
        return out;
    }
    std::vector<TipsForGettingItems*> Tips(GameUIView* hud) {
        std::vector<TipsForGettingItems*> out;
        for (SceneObject* c : hud->TipForGettingItemParent->Children())
            if (c->IsAlive()) out.push_back(c->Get<TipsForGettingItems>());
        return out;
    }
    WarnPopupUIView* Warn() { return UI().TryGetUIView<WarnPopupUIView>(); }
    bool Highlighted(InventorySlotGrid* s) { return s->heightLight->Owner()->IsActiveLocally(); }
};

TEST_F(HudTest, TaskLinesCountBagAndQuickBarAndOfferTheReturnOnceComplete) {
    // L0_FirstSteps: 10 wood, 6 fibre, 4 berries.
    Give(Player()._BagItem, "Wood", 10);
    Give(Player()._BagItem, "Fiber", 6);
    Give(Player()._BagItem, "Berry", 2);
    Give(Player()._InventorySlots, "Berry", 1, 7);
    GameUIView* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(TaskTexts(hud), (std::vector<std::string>{"需要木头 10/10（完成）", "需要植物纤维 6/6（完成）", "需要浆果 3/4"}));
    EXPECT_EQ(Warn(), nullptr);

    // The last berry: the line is done and the return is offered.
    Give(Player()._BagItem, "Berry", 1);
    hud->AddPopupTipForGettingItemEvent(Item("Berry"), 1);
    EXPECT_EQ(TaskTexts(hud).back(), "需要浆果 4/4（完成）");
    ASSERT_NE(Warn(), nullptr);
    EXPECT_EQ(Warn()->title->Text(), "任务完成");
    EXPECT_EQ(Warn()->description->Text(), "任务已完成，可以返回试炼塔中了");

    // While the offer is open a further pickup opens no second one; declined, the next pickup offers again.
    log_.Clear();
    hud->AddPopupTipForGettingItemEvent(Item("Berry"), 1);
    EXPECT_EQ(log_.Count("WarnPopupUIView is contains"), 1);
    Frames(1);
    ASSERT_TRUE(Press(Warn()->cancle));
    Frames(1);
    EXPECT_EQ(Warn(), nullptr);
    hud->AddPopupTipForGettingItemEvent(Item("Berry"), 1);
    EXPECT_NE(Warn(), nullptr);

    // Rebuilding keeps one line per target: the lines made before are reused.
    hud->RefreshTaskView();
    Frames(1);
    EXPECT_EQ(hud->taskViewParent->ChildCount(), 3);
}

TEST_F(HudTest, APickedUpDropQueuesItsTipAndCountsOnTheTaskLine) {
    GameUIView* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    SceneObject* drop = E().CreateObject("Drop");
    drop->Add<DropItems>()->InitDropItem(Item("Berry"));
    SceneObject* player = E().CreateObject("Player");
    player->SetTag("Player");
    ASSERT_TRUE(drop->Get<DropItems>()->TryPickUp(*player));
    ASSERT_EQ(hud->tempItems.size(), 1u);
    EXPECT_EQ(hud->tempItems[0].first, Item("Berry"));
    EXPECT_EQ(hud->tempItems[0].second, 1);
    EXPECT_EQ(TaskTexts(hud).back(), "需要浆果 1/4");
}

TEST_F(HudTest, NoLevelLeavesTheLinesAndOffersNothing) {
    GameUIView* hud = UI().OpenUIView<GameUIView>();
    ASSERT_NE(hud, nullptr);
    Frames(1);
    hud->RefreshTaskView();
    hud->AddPopupTipForGettingItemEvent(Item("Stone"), 1);
    EXPECT_EQ(hud->taskViewParent->ChildCount(), 0);
    EXPECT_EQ(Warn(), nullptr);
}

TEST_F(HudTest, GainTipsAreBatchedPerItemShownOnePerFrameNewestFirstAndFadeAway) {
    GameUIView* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    hud->tipForGettingItemEventTimer = 0.0f;
    for (int i = 0; i < 3; ++i) hud->AddPopupTipForGettingItemEvent(Item("Stone"), 1);
    hud->AddPopupTipForGettingItemEvent(Item("Wood"), 2);
    // Nothing before the batch.
    while (hud->tipForGettingItemEventTimer + Time::Delta() < 0.4f - 1e-4f) {
        Frames(1);
        ASSERT_TRUE(Tips(hud).empty());
    }
    Frames(1);  // the batch, and the first tip
    ASSERT_EQ(Tips(hud).size(), 1u);
    EXPECT_EQ(Tips(hud)[0]->item_Number->Text(), "+3");
    EXPECT_EQ(Tips(hud)[0]->item_Icon->sprite, ItemGrid::SpriteOf(Item("Stone")->itemIcon));
    Frames(1);
    ASSERT_EQ(Tips(hud).size(), 2u);
    EXPECT_EQ(Tips(hud)[0]->item_Number->Text(), "+2");  // the newest stands first
    EXPECT_EQ(Tips(hud)[0]->item_Icon->sprite, ItemGrid::SpriteOf(Item("Wood")->itemIcon));
    EXPECT_TRUE(hud->tempItems.empty());

    Handle<TipsForGettingItems> first(Tips(hud)[1]);
    Wait(0.5);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->item_Number->DrawColor().a, 0.5f, 0.05f);
    EXPECT_NEAR(first->item_Icon->DrawColor().a, 0.5f, 0.05f);
    Wait(0.55);
    EXPECT_FALSE(first);
    EXPECT_TRUE(Tips(hud).empty());
}

TEST_F(HudTest, QuickBarSlotsSelectionHighlightAndCounts) {
    Player()._InventorySlotsCapacity = 7;
    Give(Player()._InventorySlots, "Stone", 12, 7);      // slot 0
    Give(Player()._InventorySlots, "StonePickaxe", 1, 7);  // slot 1
    Player()._InventorySlots[1].itemIndex = 3;
    Give(Player()._InventorySlots, "Wood", 1, 7);        // lands on slot 1
    HoldItem stray = Player()._InventorySlots[0];
    stray.itemID = "stray";
    stray.itemIndex = 9;
    Player()._InventorySlots.push_back(stray);
    PlayerControl* pc = World({0, 0, 0}, {0, 0, 0}, true)->cameraTarget->Get<PlayerControl>();
    ASSERT_NE(pc, nullptr);
    GameUIView* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(log_.Contains("快捷栏物品 stray 的格子 9 不在快捷栏内，已跳过"));
    auto slots = hud->InventorySlots();
    ASSERT_EQ(slots.size(), 7u);
    EXPECT_TRUE(Highlighted(slots[0]));  // the remembered slot is selected at once
    ASSERT_NE(pc->HeldStack(), nullptr);
    EXPECT_EQ(pc->HeldStack()->itemID, Player()._InventorySlots[0].itemID);
    EXPECT_EQ(slots[0]->itemNumber->Text(), "12");
    EXPECT_EQ(slots[1]->itemNumber->Text(), "");  // one item keeps the template's text
    EXPECT_TRUE(slots[3]->itemDurability->Owner()->IsActiveLocally());
    EXPECT_FALSE(slots[0]->itemDurability->Owner()->IsActiveLocally());
    EXPECT_FALSE(slots[2]->currentHoldItem.has_value());
    EXPECT_FALSE(slots[2]->itemIcon->Owner()->IsActiveLocally());

    const int before = ClickSounds();
    ASSERT_TRUE(Press(slots[3]->button));
    EXPECT_EQ(ClickSounds() - before, 1);
    EXPECT_EQ(hud->currentSelect, 3);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Highlighted(slots[i]), i == 3) << i;
    ASSERT_TRUE(slots[3]->currentHoldItem.has_value());
    EXPECT_EQ(slots[3]->currentHoldItem->itemConfigID, Item("StonePickaxe")->configUUID);
    ASSERT_NE(pc->HeldStack(), nullptr);
    EXPECT_EQ(pc->HeldStack(), HoldItemUtilities::GetHoldItem(Player()._InventorySlots, slots[3]->currentHoldItem->itemID));
    ASSERT_TRUE(Press(slots[5]->button));  // an empty slot: empty hands
    EXPECT_EQ(pc->HeldStack(), nullptr);
    ASSERT_TRUE(Press(slots[3]->button));

    // A rebuild selects nothing and keeps the choice.
    hud->RefreshInventory();
    Frames(1);
    slots = hud->InventorySlots();
    ASSERT_EQ(slots.size(), 7u);
    for (auto* s : slots) EXPECT_FALSE(Highlighted(s));
    EXPECT_EQ(hud->currentSelect, 3);
    ASSERT_NE(pc->HeldStack(), nullptr);  // still in the hands
    EXPECT_EQ(pc->HeldStack()->itemConfigID, Item("StonePickaxe")->configUUID);

    // A remembered slot outside the bar selects nothing.
    hud->currentSelect = 7;
    log_.Clear();
    hud->InitInventory();
    Frames(1);
    EXPECT_TRUE(log_.Contains("快捷栏选择 7 超出范围，未选择"));
    for (auto* s : hud->InventorySlots()) EXPECT_FALSE(Highlighted(s));
}

// A stack whose item configuration the game no longer has (an archive of another version) shows as an
// empty slot; the rest of the bar, and the HUD, are built as usual.
TEST_F(HudTest, AQuickBarItemThatIsNoLongerInTheGameShowsAsAnEmptySlot) {
    Player()._InventorySlotsCapacity = 7;
    Give(Player()._InventorySlots, "Stone", 12, 7);  // slot 0
    Give(Player()._InventorySlots, "Wood", 3, 7);    // slot 1
    Player()._InventorySlots[0].itemConfigID = "00000000-0000-0000-0000-00000000dead";
    PlayerControl* pc = World({0, 0, 0}, {0, 0, 0}, true)->cameraTarget->Get<PlayerControl>();
    ASSERT_NE(pc, nullptr);
    GameUIView* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
    EXPECT_TRUE(log_.Contains("快捷栏物品的配置不存在，该格按空格显示：00000000-0000-0000-0000-00000000dead"));
    auto slots = hud->InventorySlots();
    ASSERT_EQ(slots.size(), 7u);
    EXPECT_FALSE(slots[0]->currentHoldItem.has_value());
    EXPECT_FALSE(slots[0]->itemIcon->Owner()->IsActiveLocally());
    EXPECT_EQ(pc->HeldStack(), nullptr);  // the selected slot holds nothing the game knows
    ASSERT_TRUE(slots[1]->currentHoldItem.has_value());
    EXPECT_EQ(slots[1]->itemNumber->Text(), "3");
    EXPECT_FALSE(TaskTexts(hud).empty());
}

TEST_F(HudTest, BarsFollowTheAttributeAndThePositionRoundsHalvesToEven) {
    GameUIView* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    GameAttribute a;
    a.HP = {75, 100};
    a.Satiety = {0, 100};
    a.Moli = {30, 20};
    hud->RefreshAttribute(a);
    EXPECT_FLOAT_EQ(hud->hpSlider->fillAmount, 0.75f);
    EXPECT_FLOAT_EQ(hud->satietySlider->fillAmount, 0.0f);
    EXPECT_FLOAT_EQ(hud->moliSlider->fillAmount, 1.0f);

    struct Case { float x, z; const char* text; };
    for (const Case& c : {Case{2.5f, -3.5f, "(2,-4)"}, Case{12.4f, -3.0f, "(12,-3)"}, Case{-0.4f, -0.5f, "(0,0)"},
                          Case{-2.5f, 1.5f, "(-2,2)"}, Case{1e6f, -1e6f, "(1000000,-1000000)"}})
        EXPECT_EQ(GameUIView::FormatPosition(c.x, c.z), c.text) << c.x << "," << c.z;

    // Without a level the text stays as the template has it; with one it follows the player's world position.
    const std::string shown = hud->worldPosition->Text();
    Wait(0.1);
    EXPECT_EQ(hud->worldPosition->Text(), shown);
    WorldManager* wm = World({2.5f, 1.0f, -3.5f}, {512.0f, 0.0f, -1024.0f});
    Wait(0.05);
    EXPECT_EQ(hud->worldPosition->Text(), "(514,-1028)");
    E().Destroy(wm->Owner());
    wm->cameraTarget->SetPosition({100.0f, 0.0f, 100.0f});
    Wait(0.05);
    EXPECT_EQ(hud->worldPosition->Text(), "(514,-1028)");
}

TEST_F(HudTest, MenuButtonsHideTheHudAndTheReturnAsksFirst) {
    GameUIView* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    int sounds = ClickSounds();
    ASSERT_TRUE(Press(hud->btn_Setting));
    EXPECT_EQ(ClickSounds() - sounds, 1);
    EXPECT_FALSE(hud->hideUI->IsActiveLocally());
    auto* settings = UI().TryGetUIView<SettingPopupUIView>();
    ASSERT_NE(settings, nullptr);
    settings->CloseView();
    Frames(1);
    EXPECT_TRUE(hud->hideUI->IsActiveLocally());

    // The bag and the map: hidden while open, shown again when they close.
    World({0, 0, 0}, {0, 0, 0});
    ASSERT_TRUE(Press(hud->btn_Bag));
    EXPECT_FALSE(hud->hideUI->IsActiveLocally());
    ASSERT_NE(UI().TryGetUIView<BagPopupUIView>(), nullptr);
    UI().TryGetUIView<BagPopupUIView>()->CloseView();
    Frames(1);
    EXPECT_TRUE(hud->hideUI->IsActiveLocally());
    ASSERT_TRUE(Press(hud->btn_WorldMap));
    EXPECT_FALSE(hud->hideUI->IsActiveLocally());
    ASSERT_NE(UI().TryGetUIView<WorldMapPopupUIView>(), nullptr);
    UI().TryGetUIView<WorldMapPopupUIView>()->CloseView();
    Frames(1);
    EXPECT_TRUE(hud->hideUI->IsActiveLocally());

    // The placeholder popups give the menus back too when they close.
    ASSERT_TRUE(Press(hud->btn_Dictionary));
    EXPECT_FALSE(hud->hideUI->IsActiveLocally());
    auto* dictionary = UI().TryGetUIView<DictionaryPopupUIView>();
    ASSERT_NE(dictionary, nullptr);
    ASSERT_TRUE(Press(dictionary->close));
    EXPECT_TRUE(hud->hideUI->IsActiveLocally());
    EXPECT_EQ(UI().TryGetUIView<DictionaryPopupUIView>(), nullptr);

    sounds = ClickSounds();
    ASSERT_TRUE(Press(hud->btn_ReturnTower));
    EXPECT_EQ(ClickSounds() - sounds, 1);
    ASSERT_NE(Warn(), nullptr);
    EXPECT_EQ(Warn()->title->Text(), "返回符文试炼塔");
    EXPECT_EQ(Warn()->description->Text(), "点击确认可直接返回塔中，是否离开");
    // A second press while it shows opens nothing new.
    log_.Clear();
    hud->btn_ReturnTower->Click();  // the popup covers the button
    EXPECT_EQ(log_.Count("WarnPopupUIView is contains"), 1);

    // Confirmed: the world manager takes the player back, closing the HUD on the way.
    World({0, 0, 0}, {0, 0, 0});
    ASSERT_TRUE(Press(Warn()->confire));
    EXPECT_NE(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
    EXPECT_EQ(UI().TryGetUIView<GameUIView>(), nullptr);
}

}  // namespace

namespace {

void Buttons(SceneObject* o, std::vector<Button*>& out) {
    if (!o->IsAlive() || !o->IsActiveInTree()) return;
    if (Button* b = o->Get<Button>()) out.push_back(b);
    for (SceneObject* c : o->Children()) Buttons(c, out);
}

// The performance overlay over the level covers none of the HUD's buttons or the input view's, nor the
// quick bar, at the usual window, a smaller one of the same shape and the smallest the game allows.
TEST_F(HudTest, PerformanceOverlayLeavesEveryButtonFree) {
    World({0, 0, 0}, {0, 0, 0});
    GameUIView* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    PlayerControlUIView* input = UI().OpenUIView<PlayerControlUIView>();
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(GameManager::Instance()->gameResourcesConfig->monitor);
    SceneObject* overlay = E().Instantiate(*GameManager::Instance()->gameResourcesConfig->monitor, nullptr);
    Frames(2);
    UIRect* panel = overlay->Get<PerformanceMonitor>()->text->Owner()->Parent()->Get<UIRect>();
    ASSERT_NE(panel, nullptr);
    for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(960, 540), glm::ivec2(kMinWindowWidth, kMinWindowHeight)}) {
        E().GetBackend().SetScreenSize(size);
        Frames(1);
        UISystem::LayoutNow();
        const glm::vec2 lo = panel->ScreenMin(), hi = panel->ScreenMax();
        const std::string at = std::to_string(size.x) + "x" + std::to_string(size.y);
        EXPECT_GE(lo.x, 0.0f) << at;
        EXPECT_GE(lo.y, 0.0f) << at;
        EXPECT_LE(hi.x, static_cast<float>(size.x)) << at;
        EXPECT_LE(hi.y, static_cast<float>(size.y)) << at;
        std::vector<Button*> buttons;
        Buttons(hud->Owner(), buttons);
        Buttons(input->Owner(), buttons);
        // The seven menu buttons, the three of the second row, the quick-bar slots and the input view's.
        EXPECT_GE(buttons.size(), 12u) << at;
        for (Button* b : buttons) {
            const UIRect* r = b->Owner()->Get<UIRect>();
            ASSERT_NE(r, nullptr);
            const bool apart = r->ScreenMax().x <= lo.x || hi.x <= r->ScreenMin().x || r->ScreenMax().y <= lo.y ||
                               hi.y <= r->ScreenMin().y;
            EXPECT_TRUE(apart) << at << ": the overlay covers " << b->Owner()->Name();
        }
        const UIRect* bar = hud->inventorySlotParent->Parent()->Get<UIRect>();
        ASSERT_NE(bar, nullptr);
        EXPECT_LE(hi.y, bar->ScreenMin().y) << at << ": above the quick bar";
    }
}

}  // namespace
