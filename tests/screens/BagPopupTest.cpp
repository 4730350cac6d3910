// The level's bag popup from its template: coins and carried Moli, the two grids with drags between
// them, sorting, the item panel, and closing back to the HUD.
#include "TowerFixture.h"

#include "GameConfig/SkillConfig.h"
#include "data/GameAttributeUtilies.h"
#include "screens/BagPopupUIView.h"
#include "screens/GameUIView.h"
#include "screens/InventorySlotGrid.h"

#include <algorithm>

namespace {

// Cells are addressed by child order, and the tests count on that order matching HoldItem's
// itemIndex: a stack with itemIndex 3 is looked for in child 3. The index must lie within the
// grid.
ItemGrid* Cell(const engine::Handle<engine::SceneObject>& parent, int index) {
    return parent->Child(index)->Get<ItemGrid>();
}
// An empty cell stays a child of its grid, so ChildCount cannot tell how many stacks are shown; a
// null itemConfig marks the empty ones. Each child must carry an ItemGrid, as the result is used
// unchecked.
int Filled(const engine::Handle<engine::SceneObject>& parent) {
    int n = 0;
    for (engine::SceneObject* o : parent->Children()) n += o->Get<ItemGrid>()->itemConfig != nullptr;
    return n;
}
// Matches by item, not by stack: with two stacks of one item the first is returned. The pointer
// leads into the group itself, so a drag or sort that changes the group can invalidate it; look
// the stack up again after each one.
const HoldItem* Find(const HoldItemGroup& group, const std::shared_ptr<ItemConfig>& item) {
    for (const auto& h : group)
        if (h.itemConfigID == item->configUUID) return &h;
    return nullptr;
}

class BagPopupTest : public TowerTest {
protected:
    // Yields null when the popup is already registered, and then bag_ is null too, so call it once
    // per test. The frame and the forced layout settle the cells before a test points at them.
    BagPopupUIView* Open() {
        bag_ = UI().OpenPopupUIView<BagPopupUIView>();
        Frames(1);
        if (bag_) engine::LayoutGroup::ForceRebuild(bag_->Owner());
        return bag_;
    }
    // Needs bag_ to be set. The result tells whether the pointer gesture went through, not whether
    // a stack moved: a drop on the background also gives true. The layout is settled again so that
    // the next drag can follow at once.
    bool Drag(engine::SceneObject* from, engine::SceneObject* to) {
        const bool ok = engine::PointerScript::DragObject(E(), from, to);
        Frames(1);
        engine::LayoutGroup::ForceRebuild(bag_->Owner());
        return ok;
    }
    // Overwrites only the stacks already in the group, so it comes after Give. Fixed values keep
    // the expected totals independent of the items' configured Moli.
    void SetMoli(HoldItemGroup& group, float moli) {
        for (auto& h : group) h.gameAttribute.Moli.currentValue = moli;
    }
    // Set by Open, or by hand where the HUD's button opened the popup.
    BagPopupUIView* bag_ = nullptr;
};

TEST(CarriedMoli, QuickBarAndBagCountEachStacksOwnMoliTimesItsCount) {
    // Each pair is one stack: its Moli, then its count.
    struct Case {
        std::vector<std::pair<float, int>> quickBar, bag;
        float total;
    };
    // The third row gives 5 * 2 + 10 * 3 = 40. The last gives 1.5 * 100 + 0.25 * 4 + 3 * 0 = 151,
    // so a stack with count zero adds nothing.
    const Case cases[] = {
        {{}, {}, 0.0f},
        {{{0.0f, 1}}, {{2.5f, 3}}, 7.5f},
        {{{5.0f, 2}}, {{10.0f, 3}}, 40.0f},
        {{{1.5f, 100}, {0.25f, 4}}, {{3.0f, 0}}, 151.0f},
    };
    for (const Case& c : cases) {
        ArchiveData::PlayerData p;
        // emplace_back returns the new stack, which lets its Moli be set in place.
        for (const auto& [moli, n] : c.quickBar) p._InventorySlots.emplace_back("q", GameAttribute{}, n, 0).gameAttribute.Moli.currentValue = moli;
        for (const auto& [moli, n] : c.bag) p._BagItem.emplace_back("b", GameAttribute{}, n, 0).gameAttribute.Moli.currentValue = moli;
        EXPECT_FLOAT_EQ(HoldItemUtilities::GetMoliTotal(p._InventorySlots, p._BagItem), c.total);
    }
}

TEST_F(BagPopupTest, OpensWithTheCoinsTheCarriedMoliAndBothGridsOfTheArchive) {
    auto& p = Player();
    p._CopperCoin = 7;
    p._SliverCoin = 3;
    p._GoldCoin = 2;
    p._MagicCoin = 11;
    p._RuneCoin = 250;
    Give(p._BagItem, "CopperOre", 3);
    SetMoli(p._BagItem, 2.5f);
    Give(p._InventorySlots, "CopperSword", 1);
    SetMoli(p._InventorySlots, 0.0f);
    Give(World()._StashItem, "MagicCrystal", 4);  // the stash is not carried
    // The total is static and reads the archive, so it works before any popup exists: 3 ore * 2.5
    // + 1 sword * 0 = 7.5.
    EXPECT_FLOAT_EQ(BagPopupUIView::GetMoliTotal(), 7.5f);

    const int sounds = ClickSounds();
    BagPopupUIView* bag = Open();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->copperCoin->Text(), "铜币：7");
    EXPECT_EQ(bag->sliverCoin->Text(), "银币：3");
    EXPECT_EQ(bag->goldCoin->Text(), "金币：2");
    EXPECT_EQ(bag->magicCoin->Text(), "魔法币：11");
    EXPECT_EQ(bag->runeCoin->Text(), "符文币：250");
    EXPECT_EQ(bag->moliTotal->Text(), "当前魔力值总合：7.5\r\nTip：魔力值越高，越容易受到魔物袭击");
    EXPECT_EQ(bag->inventorySlotParent->ChildCount(), 7);
    EXPECT_EQ(bag->bagItemGridsParent->ChildCount(), 21);
    EXPECT_EQ(Filled(bag->inventorySlotParent), 1);
    EXPECT_EQ(Filled(bag->bagItemGridsParent), 1);
    EXPECT_EQ(Cell(bag->bagItemGridsParent, 0)->currentNumber, 3);

    // Opened once: a second request finds it registered. Coins and Moli are written only on opening.
    EXPECT_EQ(UI().OpenPopupUIView<BagPopupUIView>(), nullptr);
    p._RuneCoin = 1;
    // Changes the carried stacks behind the open popup; the sort below refreshes the grids, while
    // the texts must keep their opening values.
    Give(p._BagItem, "CopperOre", 10);
    ASSERT_TRUE(Press(bag->sortBagItem));
    EXPECT_EQ(bag->runeCoin->Text(), "符文币：250");
    EXPECT_EQ(bag->moliTotal->Text(), "当前魔力值总合：7.5\r\nTip：魔力值越高，越容易受到魔物袭击");

    // Counted from before the opening: one sound in all, from the sort button. Opening the popup
    // and the refused second request are silent.
    EXPECT_EQ(ClickSounds(), sounds + 1);
    // Without an archive the total falls back to zero. This stands last because everything above
    // works on the archive.
    GameLocalDataManager::Instance()->currentArchiveData = nullptr;
    EXPECT_EQ(BagPopupUIView::GetMoliTotal(), 0.0f);
}

TEST_F(BagPopupTest, DragsMoveStacksBetweenTheGridsAndEveryDropRebuildsBoth) {
    auto& p = Player();
    Give(p._BagItem, "Wood", 5);
    Give(p._BagItem, "Stone", 3);
    Give(p._InventorySlots, "HealingPotion", 2);
    BagPopupUIView* bag = Open();
    ASSERT_NE(bag, nullptr);

    // Bag -> empty quick-bar slot 3.
    ASSERT_TRUE(Drag(Cell(bag->bagItemGridsParent, 0)->Owner(), Cell(bag->inventorySlotParent, 3)->Owner()));
    ASSERT_EQ(Find(p._BagItem, Item("Wood")), nullptr);
    ASSERT_NE(Find(p._InventorySlots, Item("Wood")), nullptr);
    // The moved stack takes the index of the cell it was dropped on.
    EXPECT_EQ(Find(p._InventorySlots, Item("Wood"))->itemIndex, 3);
    EXPECT_EQ(Cell(bag->inventorySlotParent, 3)->currentNumber, 5);
    EXPECT_EQ(Cell(bag->inventorySlotParent, 3)->itemConfig, Item("Wood"));
    EXPECT_EQ(Cell(bag->bagItemGridsParent, 0)->itemID, kEmptyItemID);

    // Quick-bar potion onto the bag's stone: the two change places and groups.
    ASSERT_TRUE(Drag(Cell(bag->inventorySlotParent, 0)->Owner(), Cell(bag->bagItemGridsParent, 1)->Owner()));
    ASSERT_NE(Find(p._BagItem, Item("HealingPotion")), nullptr);
    // Stone kept index 1 when the wood left cell 0, as a drag does not close gaps. In the swap
    // each stack takes the other's index: the potion 1, the stone 0.
    EXPECT_EQ(Find(p._BagItem, Item("HealingPotion"))->itemIndex, 1);
    ASSERT_NE(Find(p._InventorySlots, Item("Stone")), nullptr);
    EXPECT_EQ(Find(p._InventorySlots, Item("Stone"))->itemIndex, 0);
    EXPECT_EQ(Cell(bag->inventorySlotParent, 0)->itemConfig, Item("Stone"));
    EXPECT_EQ(Cell(bag->bagItemGridsParent, 1)->itemConfig, Item("HealingPotion"));

    // A drop on the panel's background changes nothing but still rebuilds both grids.
    // (A rebuild keeps the cells and shows the data again: a cell's count spoilt here comes back.)
    Cell(bag->bagItemGridsParent, 1)->currentNumber = -1;
    Cell(bag->inventorySlotParent, 0)->currentNumber = -1;
    const auto bagBefore = p._BagItem.size();
    // The label's parent serves as a drop target that is not a cell.
    ASSERT_TRUE(Drag(Cell(bag->bagItemGridsParent, 1)->Owner(), bag->moliTotal->Owner()->Parent()));
    EXPECT_EQ(p._BagItem.size(), bagBefore);
    EXPECT_EQ(Find(p._BagItem, Item("HealingPotion"))->itemIndex, 1);
    EXPECT_EQ(Cell(bag->bagItemGridsParent, 1)->currentNumber, Find(p._BagItem, Item("HealingPotion"))->itemNumber);
    EXPECT_EQ(Cell(bag->inventorySlotParent, 0)->currentNumber, Find(p._InventorySlots, Item("Stone"))->itemNumber);
    EXPECT_EQ(Cell(bag->bagItemGridsParent, 1)->itemConfig, Item("HealingPotion"));
    EXPECT_EQ(bag->bagItemGridsParent->ChildCount(), 21);
    EXPECT_EQ(bag->inventorySlotParent->ChildCount(), 7);
}

TEST_F(BagPopupTest, SortMergesEqualStacksRenumbersFromZeroAndRebuildsBothGrids) {
    auto& p = Player();
    Give(p._BagItem, "Wood", 60);
    Give(p._BagItem, "Stone", 5);
    // Appended directly to get a second, separate wood stack of 70 in slot 9 beside the first one
    // of 60.
    p._BagItem.emplace_back(Item("Wood")->configUUID, Item("Wood")->itemGameAttribute.Clone(), 70, 9);
    Give(p._BagItem, "Fiber", 2);
    // Entry 3 is the fiber, added last. Moving it to slot 14 leaves a gap that the sort has to
    // close.
    p._BagItem[3].itemIndex = 14;
    Give(p._InventorySlots, "HealingPotion", 1);
    BagPopupUIView* bag = Open();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(Filled(bag->bagItemGridsParent), 4);
    Cell(bag->inventorySlotParent, 0)->currentNumber = -1;  // comes back only when the quick bar is rebuilt

    const int sounds = ClickSounds();
    ASSERT_TRUE(Press(bag->sortBagItem));
    EXPECT_EQ(ClickSounds(), sounds + 1);
    EXPECT_EQ(Count(p._BagItem, "Wood"), 130);
    ASSERT_EQ(p._BagItem.size(), 4u);  // 100 + 30 wood, stone, fiber
    std::vector<int> slots;
    for (const auto& h : p._BagItem) slots.push_back(h.itemIndex);
    // The order of the stacks in the group is left open; only the set of slots they occupy is
    // checked.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3}));
    // Each stack is matched to its cell through itemIndex, not through its position in the group.
    for (const auto& h : p._BagItem) {
        const ItemGrid* cell = Cell(bag->bagItemGridsParent, h.itemIndex);
        EXPECT_EQ(cell->itemID, h.itemID);
        EXPECT_EQ(cell->currentNumber, h.itemNumber);
    }
    EXPECT_EQ(bag->bagItemGridsParent->ChildCount(), 21);
    EXPECT_EQ(Cell(bag->inventorySlotParent, 0)->currentNumber, 1) << "the quick bar is rebuilt too";
    EXPECT_EQ(Cell(bag->inventorySlotParent, 0)->itemConfig, Item("HealingPotion"));
}

TEST_F(BagPopupTest, ThePanelShowsTheItemLastClickedOrDragged) {
    auto& p = Player();
    Give(p._BagItem, "StarStaff", 1);
    Give(p._BagItem, "Wood", 4);
    // Clears the attributes of this stack only, not of the item's config, so the panel has to read
    // the stack's own values.
    p._BagItem[1].gameAttribute = GameAttribute{};
    BagPopupUIView* bag = Open();
    ASSERT_NE(bag, nullptr);
    const std::string placeholder = bag->itemInfo_Description->Text();
    auto click = [&](int index) {
        // Laid out again before each click, since the previous one may have changed the panel's
        // text.
        engine::LayoutGroup::ForceRebuild(bag->Owner());
        return engine::PointerScript::ClickObject(E(), Cell(bag->bagItemGridsParent, index)->Owner());
    };

    // An empty cell: the click sounds, the panel stays as it was.
    int sounds = ClickSounds();
    ASSERT_TRUE(click(5));
    EXPECT_EQ(ClickSounds(), sounds + 1);
    EXPECT_EQ(bag->itemInfo_Description->Text(), placeholder);

    // A staff with a sub-skill: description, its attribute lines, then the skill.
    const auto staff = Item("StarStaff");
    // The expected text below dereferences the sub-skill, so the test stops here if the staff's
    // config has none.
    ASSERT_TRUE(staff->subSkillsConfig);
    ASSERT_TRUE(click(0));
    EXPECT_EQ(bag->itemInfo_ItemName->Text(), "星辰法杖");
    const std::string& text = bag->itemInfo_Description->Text();
    const std::string skill = "附属技能（" + staff->subSkillsConfig->skillName + "）\n" + staff->subSkillsConfig->skillDescription;
    // The expected lines come from the shared formatter, so this checks how the panel puts its
    // text together, not how a single attribute is worded.
    const auto lines = GameAttributeUtilies::GetNonZeroPropertiesAsString(&p._BagItem[0].gameAttribute);
    ASSERT_TRUE(lines && lines->size() >= 2);
    std::string attributes;
    // Joined with nothing in between: any line break has to be part of the line itself.
    for (const auto& line : *lines) attributes += line;
    EXPECT_EQ(text, staff->itemDescriptions + "\n" + attributes + skill);

    // All attributes zero: the text and one line feed.
    ASSERT_TRUE(click(1));
    EXPECT_EQ(bag->itemInfo_ItemName->Text(), Item("Wood")->itemName);
    EXPECT_EQ(bag->itemInfo_Description->Text(), Item("Wood")->itemDescriptions + "\n");

    // Starting a drag shows the dragged item without a sound of its own; only the drop sounds.
    sounds = ClickSounds();
    // The panel shows the wood at this point, so the staff's name can only come from the drag.
    ASSERT_TRUE(Drag(Cell(bag->bagItemGridsParent, 0)->Owner(), Cell(bag->bagItemGridsParent, 0)->Owner()));
    EXPECT_EQ(bag->itemInfo_ItemName->Text(), "星辰法杖");
    EXPECT_EQ(ClickSounds(), sounds + 1);
    EXPECT_EQ(p._BagItem[0].itemIndex, 0) << "dropped back on its own place";
}

TEST_F(BagPopupTest, ClosingShowsTheHudAgainWithTheQuickBarRebuiltFromTheSlots) {
    Give(Player()._BagItem, "Wood", 5);
    GameUIView* hud = UI().OpenUIView<GameUIView>();
    ASSERT_NE(hud, nullptr);
    hud->SetTaskView(Level("L0_FirstSteps"));
    Frames(1);
    int sounds = ClickSounds();
    ASSERT_TRUE(Press(hud->btn_Bag));
    EXPECT_EQ(ClickSounds(), sounds + 1);
    EXPECT_FALSE(hud->hideUI->IsActiveLocally());
    // The HUD's button has opened the popup, so Open would get null here; bag_ is fetched from the
    // registry for Drag to use.
    bag_ = UI().TryGetUIView<BagPopupUIView>();
    ASSERT_NE(bag_, nullptr);
    Frames(1);
    engine::LayoutGroup::ForceRebuild(bag_->Owner());

    ASSERT_TRUE(Drag(Cell(bag_->bagItemGridsParent, 0)->Owner(), Cell(bag_->inventorySlotParent, 3)->Owner()));
    // The drag has already changed the archive, but the HUD slot keeps what it was last built
    // with.
    EXPECT_FALSE(hud->InventorySlots()[3]->currentHoldItem) << "the HUD waits for the bag to close";
    sounds = ClickSounds();
    engine::PointerScript::Click(E(), {20.0f, 20.0f});  // the background, outside the panel
    EXPECT_EQ(ClickSounds(), sounds + 1);
    // Checked before the next frame: closing unregisters the popup and brings the HUD back at
    // once.
    EXPECT_EQ(UI().TryGetUIView<BagPopupUIView>(), nullptr);
    EXPECT_TRUE(hud->hideUI->IsActiveLocally());
    Frames(1);
    // The slots are fetched anew after the rebuild, and their number is checked before slot 3 is
    // indexed.
    ASSERT_EQ(hud->InventorySlots().size(), 7u);
    ASSERT_TRUE(hud->InventorySlots()[3]->currentHoldItem);
    EXPECT_EQ(hud->InventorySlots()[3]->currentHoldItem->itemConfigID, Item("Wood")->configUUID);
}

}  // namespace
