// The tower's sub-screens: smelting, crafting, exchange, stash and tower bag, driven through their
// buttons and by dragging their cells.
#include "TowerFixture.h"

#include "screens/CraftedItemView.h"
#include "screens/ExchangeItemGrid.h"
#include "screens/ExchangePopupView.h"
#include "screens/ExchangeView.h"
#include "screens/MoliInfoGrid.h"
#include "screens/RestoreMoliView.h"
#include "screens/StashView.h"
#include "screens/TowerBagView.h"
#include "ui/ConfirmPopup.h"
#include "ui/GetRewardPopupUIView.h"
#include "ui/NumberSelectPopupUIView.h"

namespace {
// Counts living children only, because destroyed cells can still hang under the parent after a
// redraw and would shift the index. With children dead, A, B, index 1 gives B. An index past the
// last living child gives nullptr.
engine::SceneObject* CellAt(const engine::Handle<engine::SceneObject>& parent, int index) {
    int i = 0;
    for (engine::SceneObject* o : parent->Children())
        if (o->IsAlive() && i++ == index) return o;
    return nullptr;
}
// Takes one label from each living child, in child order. A child without a label adds nothing, so
// the result can be shorter than the row of cells.
std::vector<std::string> Texts(const engine::Handle<engine::SceneObject>& parent) {
    std::vector<std::string> out;
    for (engine::SceneObject* o : parent->Children())
        if (o->IsAlive())
            if (auto* t = o->GetInChildren<engine::TextLabel>()) out.push_back(t->Text());
    return out;
}
}  // namespace

// Opens the tower lazily, so that a test can first fill the bag, stash, coins and blueprints that
// the screens will show.
class TowerScreenTest : public TowerTest {
protected:
    // Opens the tower on first use, presses the button named by the member pointer and looks for T
    // below the tower's own object. The frame and the layout rebuild follow so that the cells have
    // their places before a test drags them. Returns nullptr when no such view turned up.
    template <class T>
    T* Open(engine::Handle<engine::Button> TowerPopupUIView::*button) {
        if (!tower) tower = OpenTower();
        EXPECT_TRUE(Press(tower->*button));
        T* view = tower->Owner()->GetInChildren<T>();
        Frames(1);
        if (view) engine::LayoutGroup::ForceRebuild(view->Owner());
        return view;
    }
    // The layout is rebuilt first because the drag needs the cell's current place on screen. The
    // result says only whether the drag was carried out, so callers check the item counts as well.
    // Cells are looked up again for each drag, since a drop can redraw the grids.
    bool Drag(engine::SceneObject* from, engine::SceneObject* to) {
        engine::LayoutGroup::ForceRebuild(from);
        const bool ok = engine::PointerScript::DragObject(E(), from, to);
        Frames(1);
        return ok;
    }
    // A test that closes the tower must set this back to nullptr before the next Open, which would
    // otherwise press a button on a view that is gone.
    TowerPopupUIView* tower = nullptr;
};

// ---------------------------------------------------------------- smelting

TEST_F(TowerScreenTest, SmeltingSplitsADraggedStackAndReturnsExactlyTheRest) {
    Give(Player()._BagItem, "Wood", 8);
    auto* view = Open<RestoreMoliView>(&TowerPopupUIView::restoreMoli);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Drag(CellAt(view->bagItemGridsParent, 0), CellAt(view->smeltingSlotParent, 0)));
    auto* number = UI().TryGetUIView<NumberSelectPopupUIView>();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->title->Text(), "熔炼木头数量选择");
    EXPECT_EQ(Count(view->smeltingSlots, "Wood"), 8) << "the whole stack shows in the slots meanwhile";
    // The slider runs from 0 to 1 over the dragged stack: 3/8 of 8 picks 3, and confirming sends
    // the other 5 back to the bag.
    number->sliderManager->SetValue(3.0f / 8.0f);
    ASSERT_TRUE(Press(number->confirm));
    Frames(1);
    EXPECT_EQ(Count(view->smeltingSlots, "Wood"), 3);
    EXPECT_EQ(Count(Player()._BagItem, "Wood"), 5);
    // The line is worked out from the 3 Wood kept after confirming, not from the 8 shown while the
    // popup was open.
    EXPECT_EQ(Texts(view->restoreMoliInfoGridParent), std::vector<std::string>{"3个木头 可熔炼出3魔力"});

    // A second stack merged into the smelting one: choosing 2 of 5 sends exactly 3 back.
    engine::LayoutGroup::ForceRebuild(view->Owner());
    ASSERT_TRUE(Drag(CellAt(view->bagItemGridsParent, 0), CellAt(view->smeltingSlotParent, 0)));
    number = UI().TryGetUIView<NumberSelectPopupUIView>();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(Count(view->smeltingSlots, "Wood"), 8);
    // The slider now spans the 5 newly dragged Wood, not the 8 in the merged slot. 2/5 picks 2, so
    // the slots end with 3 + 2 = 5 and the bag gets 3 back.
    number->sliderManager->SetValue(2.0f / 5.0f);
    ASSERT_TRUE(Press(number->confirm));
    EXPECT_EQ(Count(view->smeltingSlots, "Wood"), 5);
    EXPECT_EQ(Count(Player()._BagItem, "Wood"), 3);
}

TEST_F(TowerScreenTest, SmeltingFillsTheStoreUpToItsMaximumAndNamesTheWholeSum) {
    // Ten short of the 1000 maximum, so the 18 Moli from the two items overflow it by 8.
    World().towerCurrentMoli = 990;
    Give(Player()._BagItem, "CopperOre", 1);
    Give(Player()._BagItem, "MagicCrystal", 1);  // 3 + 15 ... and more below
    auto* view = Open<RestoreMoliView>(&TowerPopupUIView::restoreMoli);
    ASSERT_TRUE(Drag(CellAt(view->bagItemGridsParent, 0), CellAt(view->smeltingSlotParent, 0)));
    // Index 1 rather than 0: the first bag cell stays in the grid after its item has left, so the
    // second stack keeps its place.
    ASSERT_TRUE(Drag(CellAt(view->bagItemGridsParent, 1), CellAt(view->smeltingSlotParent, 1)));
    EXPECT_EQ(UI().TryGetUIView<NumberSelectPopupUIView>(), nullptr) << "single items move without a popup";
    ASSERT_EQ(view->smeltingSlots.size(), 2u);
    ASSERT_TRUE(Press(view->smelting));
    EXPECT_EQ(World().towerCurrentMoli, 1000.0f);
    EXPECT_TRUE(view->smeltingSlots.empty());
    // The log names the smelted sum of 18, although the store rose by only 10.
    EXPECT_TRUE(log_.Contains("塔中增加18魔力"));
    // Gives the label time to catch up with the stored amount, which is already right straight
    // after the press.
    Wait(0.4);
    EXPECT_EQ(tower->moliProgress->Text(), "1000/1000");
}

TEST_F(TowerScreenTest, SmeltingItemsAreNeverLost) {
    // Cancel returns every stack, even beyond the bag's capacity.
    Player()._BagCapacity = 2;
    Give(Player()._BagItem, "Wood", 1);
    Give(Player()._BagItem, "Stone", 1);
    auto* view = Open<RestoreMoliView>(&TowerPopupUIView::restoreMoli);
    ASSERT_TRUE(Drag(CellAt(view->bagItemGridsParent, 0), CellAt(view->smeltingSlotParent, 0)));
    // Takes the place the Wood left while it sits in the smelting slot. The bag is full again at 2
    // stacks, so cancelling has to go to 3 rather than drop the Wood.
    Give(Player()._BagItem, "Fiber", 1);
    ASSERT_TRUE(Press(view->cancle));
    EXPECT_EQ(Player()._BagItem.size(), 3u);
    EXPECT_EQ(Count(Player()._BagItem, "Wood"), 1);
    Frames(1);
    EXPECT_EQ(tower->Owner()->GetInChildren<RestoreMoliView>(), nullptr);

    // The screen going away with the tower hands them back too.
    view = Open<RestoreMoliView>(&TowerPopupUIView::restoreMoli);
    ASSERT_TRUE(Drag(CellAt(view->bagItemGridsParent, 0), CellAt(view->smeltingSlotParent, 0)));
    // Checked before closing, because the 3 stacks expected below would also be there if the drag
    // had moved nothing.
    ASSERT_EQ(view->smeltingSlots.size(), 1u);
    // No button of the smelting screen is pressed here; the view goes down with the tower and must
    // still return its stack.
    tower->CloseView();
    Frames(1);
    EXPECT_EQ(Player()._BagItem.size(), 3u);

    // A save on application pause counts them into the bag.
    tower = nullptr;
    view = Open<RestoreMoliView>(&TowerPopupUIView::restoreMoli);
    ASSERT_TRUE(Drag(CellAt(view->bagItemGridsParent, 0), CellAt(view->smeltingSlotParent, 0)));
    // The pause saves while one stack is still in the smelting slot. The check reads the file, not
    // the bag in memory, so it shows that the saved bag includes that stack.
    E().Pause(true);
    E().Pause(false);
    EXPECT_EQ(OnDisk()->_ArchivePlayerData._BagItem.size(), 3u);
}

TEST_F(TowerScreenTest, QuickRestoreBuysFiftyMoliForTenRuneCoins) {
    // The price of exactly one purchase: the first must succeed and leave 0, the second must fail.
    Player()._RuneCoin = 10;
    auto* view = Open<RestoreMoliView>(&TowerPopupUIView::restoreMoli);
    ASSERT_TRUE(Press(view->quickRestoreMoli));
    auto* confirm = E().FindFirst<ConfirmPopup>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title->Text(), "快速回复魔力");
    EXPECT_EQ(confirm->description->Text(), "消耗10个符文币快速给试炼塔增加50点魔力值");
    ASSERT_TRUE(Press(confirm->confire));
    EXPECT_EQ(Player()._RuneCoin, 0);
    // The new archive starts with 100 Moli, and the purchase adds 50.
    EXPECT_EQ(World().towerCurrentMoli, 150.0f);
    Wait(0.2);
    // The result comes in another ConfirmPopup, so the pointer has to be fetched again after the
    // wait.
    confirm = E().FindFirst<ConfirmPopup>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title->Text(), "回复成功");
    // FindFirst goes by type alone, so a result popup left open could be taken for the next
    // question.
    E().Destroy(confirm->Owner());

    ASSERT_TRUE(Press(view->quickRestoreMoli));
    ASSERT_TRUE(Press(E().FindFirst<ConfirmPopup>()->confire));
    Wait(0.2);
    // The question opens even with 0 coins; the shortage shows only in the result, and the store
    // stays at 150.
    EXPECT_EQ(E().FindFirst<ConfirmPopup>()->title->Text(), "回复失败");
    EXPECT_EQ(World().towerCurrentMoli, 150.0f);
}

// ---------------------------------------------------------------- crafting

TEST_F(TowerScreenTest, CraftingPaysFromTheBagFirstThenTheStash) {
    // Arrows: Wood 2 and Flint 1 make 10.
    Player()._ItemBlueprint = {Item("Blueprint_Arrow")->configUUID};
    // Bag and stash together hold 7 Wood, enough for 3 crafts at 2 each, while 5 Flint would allow
    // 5, so the most is 3. If the quick bar's 50 Wood counted, Wood would allow 28 and Flint would
    // set the limit at 5.
    Give(Player()._BagItem, "Wood", 1);
    Give(World()._StashItem, "Wood", 6);
    Give(Player()._BagItem, "Flint", 5);
    Give(Player()._InventorySlots, "Wood", 50);  // the quick bar plays no part
    auto* view = Open<CraftedItemView>(&TowerPopupUIView::craftedItem);
    ASSERT_NE(view, nullptr);
    const int sounds = ClickSounds();
    ASSERT_TRUE(Press(view->crafted));
    EXPECT_EQ(ClickSounds(), sounds + 1) << "no blueprint selected: only the sound";
    ASSERT_TRUE(Press(CellAt(view->blueprintGridParent, 0)->Get<engine::Button>()));
    EXPECT_EQ(view->craftedItemInfoTitle->Text(), "合成（箭矢）");
    // Each label reads held/needed, with bag and stash added up: 1 + 6 = 7 Wood against 2, then 5
    // Flint against 1.
    EXPECT_EQ(Texts(view->craftedItemInfoItemGridParent), (std::vector<std::string>{"7/2", "5/1"}));
    ASSERT_TRUE(Press(view->crafted));
    auto* number = UI().TryGetUIView<NumberSelectPopupUIView>();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->title->Text(), "合成物品数量选择");
    number->sliderManager->SetValue(1.0f);  // the largest: 3
    ASSERT_TRUE(Press(number->confirm));
    // Three crafts make 30 arrows and cost 6 Wood and 3 Flint. The bag's single Wood goes first,
    // then 5 of the stash's 6, which leaves 1 there.
    EXPECT_EQ(Count(Player()._BagItem, "Arrow"), 30);
    EXPECT_EQ(Count(Player()._BagItem, "Wood"), 0);
    EXPECT_EQ(Count(World()._StashItem, "Wood"), 1);
    EXPECT_EQ(Count(Player()._BagItem, "Flint"), 2);
    EXPECT_EQ(Count(Player()._InventorySlots, "Wood"), 50);
    EXPECT_EQ(UI().TryGetUIView<GetRewardPopupUIView>()->title->Text(), "成功合成物品");
    // The open view refreshes its counts after crafting; with 1 Wood of 2 there is not enough for
    // another round.
    EXPECT_EQ(Texts(view->craftedItemInfoItemGridParent), (std::vector<std::string>{"1/2", "2/1"}));
}

TEST_F(TowerScreenTest, CraftRechecksTheQuantityAndRefusesBrokenRecipes) {
    auto arrow = Item("Blueprint_Arrow");
    Give(Player()._BagItem, "Wood", 4);
    Give(Player()._BagItem, "Flint", 9);
    // The scarcest material decides: 4 Wood at 2 each allow 2 crafts, although 9 Flint would allow
    // 9.
    EXPECT_EQ(CraftedItemView::GetMaxCraftableItems(arrow, *archive_), 2);
    auto* view = Open<CraftedItemView>(&TowerPopupUIView::craftedItem);
    view->CraItem(arrow, 50);  // whatever the popup passed, only 2 can be made
    EXPECT_EQ(Count(Player()._BagItem, "Arrow"), 20);
    EXPECT_EQ(Count(Player()._BagItem, "Wood"), 0);

    // A recipe with a product but no materials has nothing that would limit the quantity, so it
    // must count as not craftable rather than free.
    auto broken = std::make_shared<ItemConfig>();
    broken->itemType = GameEnum::ItemType::图纸;
    broken->productionItems = {Item("Arrow"), 1};
    EXPECT_FALSE(CraftedItemView::IsEnoughItem(broken, *archive_)) << "no materials";
    EXPECT_EQ(CraftedItemView::GetMaxCraftableItems(broken, *archive_), 0);
    // The bag still holds 7 Flint, 9 less the 2 used above, so the refusal comes from the count of
    // 0 and not from a shortage.
    broken->requiredItems = {{Item("Flint"), 0}};
    EXPECT_FALSE(CraftedItemView::IsEnoughItem(broken, *archive_)) << "a count below 1";
}

TEST_F(TowerScreenTest, BlueprintsSortByChineseNameWithUnknownIdsLastAndKept) {
    // The unknown ids stand among the known ones to show that they move to the end yet keep their
    // own order, with no-such-item still ahead of another-unknown.
    std::vector<std::string> ids = {"no-such-item", Item("Blueprint_StoneAxe")->configUUID, Item("Blueprint_Arrow")->configUUID,
                                    "another-unknown", Item("Blueprint_IronAxe")->configUUID};
    CraftedItemView::SortBlueprints(ids);
    // 图纸：箭矢 (jian), 图纸：石斧 (shi), 图纸：铁斧 (tie)
    EXPECT_EQ(ids, (std::vector<std::string>{Item("Blueprint_Arrow")->configUUID, Item("Blueprint_StoneAxe")->configUUID,
                                             Item("Blueprint_IronAxe")->configUUID, "no-such-item", "another-unknown"}));
    Player()._ItemBlueprint = {"no-such-item", Item("Blueprint_StoneAxe")->configUUID, Item("Blueprint_Arrow")->configUUID};
    auto* view = Open<CraftedItemView>(&TowerPopupUIView::craftedItem);
    // Opening the screen sorts the archive's own list, so the unknown id moves from first to last
    // without being removed.
    EXPECT_EQ(Player()._ItemBlueprint.back(), "no-such-item");
    int cells = 0;
    for (engine::SceneObject* o : view->blueprintGridParent->Children()) cells += o->IsAlive() ? 1 : 0;
    // Only the two known blueprints get a cell; the unknown id stays in the archive unseen.
    EXPECT_EQ(cells, 2);
}

// ---------------------------------------------------------------- exchange

TEST_F(TowerScreenTest, ExchangeListsBuyableUnknownBlueprintsAndBuysWithExactCoins) {
    Player()._ItemBlueprint = {Item("Blueprint_StoneAxe")->configUUID};
    // Works because loading the same file again yields the same config object, which the pointer
    // comparisons below rely on too. It has to be set before the screen opens and builds its list.
    Item("Blueprint_Arrow")->isVisibleInGame = false;
    auto* view = Open<ExchangeView>(&TowerPopupUIView::exchange);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> listed;
    for (engine::SceneObject* o : view->exchangeBlueprinfGridParent->Children())
        if (o->IsAlive()) listed.push_back(o->Get<ExchangeItemGrid>()->currentItemConfig->itemName);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "图纸：石斧"), 0) << "known";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "图纸：箭矢"), 0) << "hidden";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "图纸：星辰法杖"), 0) << "not for exchange";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "图纸：石镐"), 1);

    engine::SceneObject* pickaxe = nullptr;
    // The cell is found by its config rather than its position, so the test does not depend on the
    // order of the list.
    for (engine::SceneObject* o : view->exchangeBlueprinfGridParent->Children())
        if (o->IsAlive() && o->Get<ExchangeItemGrid>()->currentItemConfig == Item("Blueprint_StonePickaxe")) pickaxe = o;
    // Exactly the price, so having just enough must be accepted and leave 0.
    Player()._RuneCoin = 5;
    ASSERT_TRUE(Press(pickaxe->Get<engine::Button>()));
    auto* popup = view->Owner()->GetInChildren<ExchangePopupView>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title->Text(), "兑换(图纸：石镐)");
    EXPECT_EQ(popup->needRuneCoin->Text(), "将消耗5个符文币兑换");
    // Press lays out from the button downwards only, so the popup around it is laid out first to
    // put the button in its place.
    engine::LayoutGroup::ForceRebuild(popup->Owner());
    ASSERT_TRUE(Press(popup->confire));
    EXPECT_EQ(Player()._RuneCoin, 0);
    EXPECT_TRUE(log_.Contains("解锁(图纸：石镐)"));
    EXPECT_EQ(Player()._ItemBlueprint.back(), Item("Blueprint_StonePickaxe")->configUUID);
    // The bought blueprint must leave the open list without the screen being opened again. Dead
    // cells are skipped, since they may still carry the old config.
    for (engine::SceneObject* o : view->exchangeBlueprinfGridParent->Children())
        if (o->IsAlive()) {
            EXPECT_NE(o->Get<ExchangeItemGrid>()->currentItemConfig, Item("Blueprint_StonePickaxe"));
        }

    // Opened directly, with 0 coins left: the popup still appears and the refusal comes on
    // confirming. The list then keeps its 2 ids, the stone axe and the pickaxe just bought.
    view->OpenPopup(Item("Blueprint_CopperSword"));
    popup = view->Owner()->GetInChildren<ExchangePopupView>();
    engine::LayoutGroup::ForceRebuild(popup->Owner());
    ASSERT_TRUE(Press(popup->confire));
    EXPECT_TRUE(log_.Contains("符文币不足"));
    EXPECT_EQ(Player()._ItemBlueprint.size(), 2u);
}

TEST_F(TowerScreenTest, ExchangeOrderAndFilters) {
    ExchangeView::ItemList list = {Item("Blueprint_IronAxe"), Item("Blueprint_Arrow"), Item("Blueprint_StoneAxe"), Item("Wood")};
    // Quality: IronAxe 2, Arrow 0, StoneAxe 0 (registry order kept among equals), Wood 0.
    auto byQuality = ExchangeView::Sort(list, 1);
    EXPECT_EQ(byQuality, (ExchangeView::ItemList{Item("Blueprint_Arrow"), Item("Blueprint_StoneAxe"), Item("Wood"), Item("Blueprint_IronAxe")}));
    auto byKind = ExchangeView::Sort(list, 2);  // products: 斧 1, (Arrow: 法杖 0), 斧 1; Wood has none
    // This mode also drops entries without a product, so four go in and three come out. Both axes
    // share kind 1 and keep their input order.
    EXPECT_EQ(byKind, (ExchangeView::ItemList{Item("Blueprint_Arrow"), Item("Blueprint_IronAxe"), Item("Blueprint_StoneAxe")}));
    // Mode 0 changes nothing: the order stays, and Wood stays in the list.
    EXPECT_EQ(ExchangeView::Sort(list, 0), list);

    // One switch for each quality and one for each product kind, looked up by index; an entry
    // passes only when both of its switches are on.
    const std::vector<bool> all6(6, true), all14(14, true);
    EXPECT_EQ(ExchangeView::Filter(list, all6, all14).size(), 3u) << "no product: filtered out";
    EXPECT_TRUE(ExchangeView::Filter(list, std::vector<bool>(6, false), all14).empty());
    std::vector<bool> onlyAxes(14, false);
    // Index 1 is the axe kind, so both axe blueprints pass and the arrow, at kind 0, does not.
    onlyAxes[1] = true;
    EXPECT_EQ(ExchangeView::Filter(list, all6, onlyAxes), (ExchangeView::ItemList{Item("Blueprint_IronAxe"), Item("Blueprint_StoneAxe")}));
    // Only quality 0 has a switch here. Arrow and StoneAxe pass, IronAxe at quality 2 lies past
    // the end of the list, and Wood fails for want of a product, which leaves 2.
    EXPECT_TRUE(ExchangeView::Filter(list, {true}, all14).size() == 2u) << "a quality beyond the options is off";
}

// ---------------------------------------------------------------- stash and tower bag

TEST_F(TowerScreenTest, StashTakesADraggedStackAndSortsOnlyItself) {
    Give(Player()._BagItem, "Wood", 5);
    Give(Player()._BagItem, "Stone", 3);
    Give(World()._StashItem, "Herb", 2);
    Give(World()._StashItem, "Fiber", 2);
    // Puts the Herb out at slot 4, so the stash has a gap for the sort to close.
    World()._StashItem[0].itemIndex = 4;
    auto* view = Open<StashView>(&TowerPopupUIView::stashBtn);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Drag(CellAt(view->bagItemGridsParent, 0), CellAt(view->stashGridsParent, 2)));
    ASSERT_EQ(Count(World()._StashItem, "Wood"), 5);
    EXPECT_EQ(Count(Player()._BagItem, "Wood"), 0);
    // The order of the stash list says nothing about slots, so the stack is found by its config
    // id; its itemIndex must be the number of the cell it was dropped on.
    for (const auto& h : World()._StashItem)
        if (h.itemConfigID == Item("Wood")->configUUID) {
            EXPECT_EQ(h.itemIndex, 2);
        }
    EXPECT_EQ(CellAt(view->stashGridsParent, 2)->Get<ItemGrid>()->currentNumber, 5) << "both grids redrawn";

    // Stone is the only stack left in the bag, and its slot is noted here to show that sorting the
    // stash leaves the bag alone.
    const auto bagBefore = Player()._BagItem[0].itemIndex;
    ASSERT_TRUE(Press(view->stashSort));
    EXPECT_EQ(Player()._BagItem[0].itemIndex, bagBefore);
    std::vector<int> slots;
    for (const auto& h : World()._StashItem) slots.push_back(h.itemIndex);
    // Which item gets which slot is not tested, so the numbers are put in order first; the three
    // stacks must fill 0, 1 and 2 with no gap or repeat.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2}));
}

