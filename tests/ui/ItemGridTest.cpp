// Item cells: building a group's grid, durability bars, and dragging stacks between two grids.
#include "GameUIFixture.h"

#include "GameConfig/ItemConfig.h"
#include "engine/ui/Layout.h"
#include "ui/ItemGrid.h"

using namespace engine;

namespace {

// ItemGridTest sets up a bag of 21 cells and a stash of 10 on one screen, with a shared parent for
// the cell being dragged. The tests fill bag_ and stash_, call RefreshAll to turn that data into
// cells, then click or drag through PointerScript or raw input. A drop changes the data first and
// then calls back into RefreshAll, so bagCells_ and stashCells_ must be read again after each
// drop. events_ records the order in which the bag's callbacks and the rebuilds ran.
class ItemGridTest : public GameUITest {
protected:
    ItemGridTest() {
        cellTemplate_ = E().GetAssets().Load<Template>("GameResources/GameUI/Grids/ItemGrid");
        screen_ = E().CreateObject("Screen", UI().UIRoot.Get());
        screen_->Add<UIRect>()->Stretch();
        screen_->Add<Image>()->color = {0.1f, 0.1f, 0.1f, 1};  // a panel background: a drop there is a miss
        bagParent_ = Grid("Bag", {0.3f, 0.5f}, 7);
        stashParent_ = Grid("Stash", {0.75f, 0.5f}, 5);
        dragParent_ = E().CreateObject("DragParent", screen_);
        dragParent_->Add<UIRect>()->Stretch();
    }

    SceneObject* Grid(const std::string& name, glm::vec2 anchor, int columns) {
        SceneObject* g = E().CreateObject(name, screen_);
        // A cell of 96 plus a gap of 4 takes 100, so the width fits the columns. At a height of
        // 300 the bag's 21 cells fill three rows of 7, and the stash's 10 cells take two rows of
        // 5.
        g->Add<UIRect>()->Place(anchor, {0.5f, 0.5f}, {0, 0}, {columns * 100.0f, 300});
        LayoutGroup* layout = g->Add<LayoutGroup>();
        layout->kind = LayoutKind::Grid;
        layout->cellSize = {96, 96};
        layout->spacing = {4, 4};
        layout->columns = columns;
        return g;
    }

    std::shared_ptr<ItemConfig> Item(const std::string& file) {
        return E().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/" + file);
    }
    HoldItem Stack(const std::string& file, int number, int index, float durability = 0) {
        GameAttribute a;
        // Durability counts out of 100. Materials leave it at 0, which has no effect on them
        // because their bar stays hidden.
        a.equipAttribute.Durability = GameAttribute::Value(durability, 100);
        return HoldItem(Item(file)->configUUID, a, number, index);
    }

    // Rebuilds both grids from the data, as the bag and stash screens do after every drop.
    void RefreshAll() {
        ++rebuilds_;
        events_.push_back("rebuild");
        bagCells_ = UI().RefreshHoldItemGroup(21, &bag_, bagParent_, cellTemplate_, dragParent_,
                                              [this](const ItemGrid::ItemSwitchInfo&) {
                                                  // The number of click sounds is stored at the moment
                                                  // of success, so a test can tell whether the sound
                                                  // came before or after this callback.
                                                  events_.push_back("success sounds=" + std::to_string(ClickSounds()));
                                                  RefreshAll();
                                              },
                                              [this] {
                                                  events_.push_back("failed");
                                                  RefreshAll();
                                              });
        stashCells_ = UI().RefreshHoldItemGroup(10, &stash_, stashParent_, cellTemplate_, dragParent_,
                                                [this](const ItemGrid::ItemSwitchInfo&) { RefreshAll(); },
                                                [this] { RefreshAll(); });
    }

    std::shared_ptr<Template> cellTemplate_;
    SceneObject* screen_ = nullptr;
    SceneObject* bagParent_ = nullptr;
    SceneObject* stashParent_ = nullptr;
    SceneObject* dragParent_ = nullptr;
    HoldItemGroup bag_, stash_;
    std::vector<ItemGrid*> bagCells_, stashCells_;
    std::vector<std::string> events_;
    int rebuilds_ = 0;
};

TEST_F(ItemGridTest, AGroupOfCapacity21WithTwoStacks) {
    bag_ = {Stack("IronOre", 12, 0), Stack("Wood", 3, 5), Stack("Stone", 1, 40)};  // slot 40 has no cell
    // The capacity decides the number of cells, not the data: two stacks in range still give 21,
    // and the stack at slot 40 adds none.
    RefreshAll();
    ASSERT_EQ(bagCells_.size(), 21u);
    ASSERT_EQ(bagParent_->ChildCount(), 21);
    for (int i = 0; i < 21; ++i) {
        ItemGrid* cell = bagCells_[static_cast<size_t>(i)];
        EXPECT_EQ(cell->Owner()->Name(), "ItemGrid Index" + std::to_string(i));
        EXPECT_EQ(cell->itemGridIndex, i);
        const bool filled = i == 0 || i == 5;
        // A cell can be dragged exactly when it holds a stack, so isDrag and ItemIsNull have to
        // change together.
        EXPECT_EQ(cell->isDrag, filled) << i;
        EXPECT_EQ(cell->ItemIsNull(), !filled) << i;
        if (!filled) {
            EXPECT_EQ(cell->itemID, "-1");
            EXPECT_EQ(cell->item_IconBG->sprite, cell->item_Null_Icon);
            EXPECT_FALSE(cell->item_Icon->Owner()->IsActiveLocally());
        }
    }
    EXPECT_EQ(bagCells_[0]->itemID, bag_[0].itemID);
    EXPECT_EQ(bagCells_[0]->item_Number->Text(), "12");
    EXPECT_EQ(bagCells_[5]->item_Number->Text(), "3");
    EXPECT_EQ(bagCells_[0]->item_Icon->sprite->Key(), Item("IronOre")->itemIcon);
    EXPECT_FALSE(bagCells_[0]->item_Tool_Durability->Owner()->IsActiveLocally());
    // Rebuilding replaces the cells instead of adding to them.
    RefreshAll();
    EXPECT_EQ(bagParent_->ChildCount(), 21);
}

TEST_F(ItemGridTest, EquipmentShowsItsDurabilityInTwoColours) {
    struct Case { float durability; bool colourTwo; };
    // The second colour includes the limit itself: 25 of 100 takes it and 25.01 does not. At 0 the
    // bar is still shown, just without any fill.
    for (Case c : {Case{30, false}, Case{25, true}, Case{25.01f, false}, Case{0, true}}) {
        bag_ = {Stack("CopperPickaxe", 1, 2, c.durability)};
        RefreshAll();
        ItemGrid* cell = bagCells_[2];
        DynamicColorProgressBar* bar = cell->item_Tool_Durability.Get();
        ASSERT_TRUE(bar->Owner()->IsActiveLocally());
        EXPECT_NEAR(bar->slider->fillAmount, c.durability / 100.0f, 1e-6f);
        EXPECT_EQ(bar->slider->color, c.colourTwo ? bar->two : bar->one) << c.durability;
        // Equipment shows no count, even though the stack holds a number of 1.
        EXPECT_EQ(cell->item_Number->Text(), "");
    }
}

TEST_F(ItemGridTest, FillBarSwitchesColourAtAQuarter) {
    SceneObject* o = E().CreateObject("Bar", screen_);
    Image* fill = o->Add<Image>();
    auto* bar = o->Add<DynamicColorProgressBar>();
    bar->slider = fill;
    struct Case { float value; bool two; float shown; };
    // The colour changes at 0.25 inclusive, as 0.2501 already has the first one. Values outside 0
    // to 1 are clamped for display: -0.5 shows as 0 and 1.5 as 1.
    for (Case c : {Case{0.25f, true, 0.25f}, Case{0.2501f, false, 0.2501f}, Case{1.0f, false, 1.0f}, Case{0.0f, true, 0.0f},
                   Case{-0.5f, true, 0.0f}, Case{1.5f, false, 1.0f}}) {
        bar->UpdateProgress(c.value);
        EXPECT_EQ(fill->color, c.two ? bar->two : bar->one) << c.value;
        EXPECT_FLOAT_EQ(fill->fillAmount, c.shown);
    }
}

TEST_F(ItemGridTest, DraggingAStackOntoAnotherGridMovesItThroughTheInventoryRules) {
    bag_ = {Stack("IronOre", 12, 0), Stack("Wood", 3, 1)};
    stash_ = {Stack("Herb", 4, 0)};
    RefreshAll();
    Frames(1);
    // A copy of the id, because the drop takes the ore out of bag_ and bag_[0] no longer names it
    // afterwards.
    const std::string ore = bag_[0].itemID;
    // Building the grids has already written a rebuild entry, so the list is emptied to make index
    // 0 the first event of the drop.
    events_.clear();
    const int soundsBefore = ClickSounds();
    ASSERT_TRUE(PointerScript::DragObject(E(), bagCells_[0]->Owner(), stashCells_[3]->Owner()));
    // The rules moved the stack into the stash at the cell's slot; then the screen rebuilt; then the click.
    ASSERT_EQ(stash_.size(), 2u);
    // The lookup goes by id, so the check does not depend on where in the vector the stack was
    // put.
    const HoldItem* moved = HoldItemUtilities::GetHoldItem(stash_, ore);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->itemIndex, 3);
    EXPECT_EQ(HoldItemUtilities::GetHoldItem(bag_, ore), nullptr);
    ASSERT_GE(events_.size(), 2u);
    // The count is still the old one inside the callback, which places the click sound after the
    // callback and its rebuild.
    EXPECT_EQ(events_[0], "success sounds=" + std::to_string(soundsBefore));
    EXPECT_EQ(events_[1], "rebuild");
    EXPECT_EQ(ClickSounds(), soundsBefore + 1);
    Frames(1);
    // Rebuilt from the data: the stash cell 3 shows the ore; the dragged cell is gone.
    EXPECT_EQ(stashCells_[3]->itemID, ore);
    EXPECT_EQ(dragParent_->ChildCount(), 0);
    EXPECT_EQ(bagParent_->ChildCount(), 21);
}

// Rebuilding reuses the cell objects, so whatever a build leaves out of its reset would leak into
// the next one: icon, bar, count, drag flag or listeners. The test fills a cell, empties its slot
// in the data and looks for leftovers of each kind.
TEST_F(ItemGridTest, RebuildsKeepTheirCellsButNothingOfWhatTheyShowedOrHeard) {
    bag_ = {Stack("CopperPickaxe", 1, 0, 50), Stack("IronOre", 12, 1)};
    RefreshAll();
    Frames(1);
    int clicks = 0;
    bagCells_[0]->_OnClick.AddListener([&] { ++clicks; });
    // A Handle follows the object itself, so the comparison below fails if the cell was destroyed
    // and another made in its place.
    const Handle<ItemGrid> first(bagCells_[0]);
    // The pickaxe moves away in the data; the rebuilt grid shows slot 0 empty, like a cell made afresh.
    bag_[0].itemIndex = 5;
    // The second rebuild in a row would double the drop listeners if they were added without
    // removing the earlier ones.
    RefreshAll();
    RefreshAll();
    Frames(1);
    ASSERT_EQ(bagParent_->ChildCount(), 21);
    EXPECT_EQ(bagCells_[0], first.Get()) << "the cell was kept";
    EXPECT_TRUE(bagCells_[0]->ItemIsNull());
    EXPECT_EQ(bagCells_[0]->itemID, kEmptyItemID);
    EXPECT_FALSE(bagCells_[0]->isDrag);
    EXPECT_FALSE(bagCells_[0]->item_Icon->Owner()->IsActiveLocally());
    EXPECT_FALSE(bagCells_[0]->item_Tool_Durability->Owner()->IsActiveLocally());
    EXPECT_EQ(bagCells_[0]->item_Number->Text(), "");
    // The click must reach the cell; otherwise a count of zero would say nothing about the old
    // listener.
    ASSERT_TRUE(PointerScript::ClickObject(E(), bagCells_[0]->Owner()));
    EXPECT_EQ(clicks, 0) << "a listener of the last build heard the click";
    EXPECT_TRUE(bagCells_[5]->item_Tool_Durability->Owner()->IsActiveLocally());

    // Two rebuilds bound the drop once: one move, one rebuild.
    events_.clear();
    ASSERT_TRUE(PointerScript::DragObject(E(), bagCells_[1]->Owner(), stashCells_[2]->Owner()));
    // With listeners bound twice this would be 2, since each success call rebuilds once.
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "rebuild"), 1);
    ASSERT_EQ(stash_.size(), 1u);
    EXPECT_EQ(stash_[0].itemIndex, 2);
    Frames(1);
    EXPECT_EQ(bagParent_->ChildCount(), 21) << "the drag's stand-in did not stay";
    // Names are compared in child order, so a kept cell that returned from the drag to a wrong
    // sibling index would show up here.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(bagParent_->Children()[static_cast<size_t>(i)]->Name(), "ItemGrid Index" + std::to_string(i));
    EXPECT_EQ(bagCells_[1]->itemID, kEmptyItemID);
}

TEST_F(ItemGridTest, ADropBesideTheCellsChangesNothing) {
    bag_ = {Stack("IronOre", 12, 0)};
    RefreshAll();
    Frames(1);
    // A copy of the group, so the comparison does not follow changes made to bag_.
    const HoldItemGroup before = bag_;
    events_.clear();
    glm::vec2 from;
    PointerScript::CenterOf(bagCells_[0]->Owner(), from);
    PointerScript::Drag(E(), from, {640, 690});  // the panel background below both grids
    // A miss takes the failure callback, which also rebuilds. That is what puts the dragged cell
    // back in its slot although the data did not change.
    EXPECT_EQ(events_.front(), "failed");
    ASSERT_EQ(bag_.size(), 1u);
    EXPECT_EQ(bag_[0].itemIndex, before[0].itemIndex);
    EXPECT_EQ(bag_[0].itemNumber, 12);
    Frames(1);
    EXPECT_EQ(bagCells_[0]->itemID, before[0].itemID);
}

// The drag is played by hand instead of through PointerScript::DragObject, because the state to
// check exists only between press and release.
TEST_F(ItemGridTest, DraggedCellLeavesAPlaceholderAndFollowsThePointer) {
    bag_ = {Stack("IronOre", 12, 4)};
    RefreshAll();
    Frames(1);
    ItemGrid* cell = bagCells_[4];
    int begun = 0;
    cell->_OnBeginDrag.AddListener([&] { ++begun; });
    glm::vec2 from;
    PointerScript::CenterOf(cell->Owner(), from);
    E().Input().mousePosition = from;
    E().Input().PressMouse(0);
    Frames(1);
    // The press needs a frame of its own first; moving by (200, 120) in the next frame is what
    // starts the drag.
    E().Input().mousePosition = from + glm::vec2(200, 120);
    Frames(1);
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(cell->Owner()->Parent(), dragParent_);
    ASSERT_FALSE(cell->tempItemGridGO.IsNone());
    ItemGrid* placeholder = cell->tempItemGridGO->Get<ItemGrid>();
    // The placeholder takes over sibling index 4. The grid places cells by their order, so without
    // it the cells after the fourth index would shift up by one.
    EXPECT_EQ(placeholder->Owner()->SiblingIndex(), 4);
    EXPECT_EQ(placeholder->itemGridIndex, 4);
    EXPECT_EQ(placeholder->itemID, "-1");
    EXPECT_FALSE(placeholder->isDrag);
    // The placeholder is built as an empty cell without the switch callbacks, so it reports no
    // drop of its own.
    EXPECT_EQ(placeholder->OnItemSwitchSussesful.ListenerCount(), 0u);
    // Positions are resolved now; otherwise the pivot could be read from before the cell was
    // moved.
    UISystem::LayoutNow();
    EXPECT_NEAR(glm::distance(cell->Owner()->Get<UIRect>()->ScreenPivot(), from + glm::vec2(200, 120)), 0.0f, 0.5f);
    // The hit under the pointer is what lies beneath the dragged cell.
    EXPECT_NE(UISystem::ObjectUnderPointer(), cell->Owner());
    // Ends the drag within the test, with frames left for the drop and its rebuild to run.
    E().Input().ReleaseMouse(0);
    Frames(2);
}

TEST_F(ItemGridTest, EmptyCellsClickButDoNotDrag) {
    // Both groups are empty here, and the cells are made all the same.
    RefreshAll();
    Frames(1);
    int clicks = 0;
    bagCells_[7]->_OnClick.AddListener([&] { ++clicks; });
    PointerScript::ClickObject(E(), bagCells_[7]->Owner());
    EXPECT_EQ(clicks, 1);
    // Drops the entry of the first build, since the check below expects no event at all.
    events_.clear();
    PointerScript::DragObject(E(), bagCells_[7]->Owner(), stashCells_[0]->Owner());
    EXPECT_TRUE(events_.empty());
    // Still under its grid: the drag never began, so there was no move to dragParent_ and no
    // callback.
    EXPECT_EQ(bagCells_[7]->Owner()->Parent(), bagParent_);
}

}  // namespace
