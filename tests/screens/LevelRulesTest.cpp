// Level rules, the level list and rows, the reward claim, the Moli bar and the teleport.
#include "TowerFixture.h"

#include "game/LoadingPopupUIView.h"
#include "screens/CraftedItemView.h"
#include "screens/LevelGrid.h"
#include "screens/LevelRewardDescriptionGrid.h"
#include "screens/LevelUtilities.h"
#include "ui/GetRewardPopupUIView.h"

#include <glm/geometric.hpp>

namespace {
// Sets up the archive's player and world data, drives the tower popup, and reads back labels, item
// counts and the archive on disk. Rows and RewardCell fetch the cells now under the popup's list
// and detail parents, skipping objects that are no longer alive but still hang there. A rebuild
// replaces cells, so tests fetch them again afterwards. Where a test changes data that an open
// tower lists, it calls RefreshLevelView or confirms a claim before reading the new state.
std::vector<LevelGrid*> Rows(TowerPopupUIView* tower) {
    std::vector<LevelGrid*> rows;
    for (engine::SceneObject* o : tower->levelGridParent->Children())
        if (o->IsAlive())
            if (auto* row = o->Get<LevelGrid>()) rows.push_back(row);
    return rows;
}
// Gives the first live reward cell, or null when the details hold none. Fetch it again after the
// details are rebuilt, as a kept pointer may name a dead cell.
LevelRewardDescriptionGrid* RewardCell(TowerPopupUIView* tower) {
    for (engine::SceneObject* o : tower->levelDescriptionParent->Children())
        if (o->IsAlive())
            if (auto* c = o->Get<LevelRewardDescriptionGrid>()) return c;
    return nullptr;
}
}  // namespace

TEST_F(TowerTest, CompletionCountsBagAndQuickBarButNotTheStash) {
    auto level = Level("L0_Hunter");  // SlimeGel 5, Hide 3
    struct Case {
        int bagGel, quickGel, stashGel, hide;
        bool complete;
    } cases[] = {
        {3, 2, 0, 3, true},   // both groups add up
        {5, 0, 0, 3, true},
        {0, 0, 5, 3, false},  // the stash does not count
        {4, 0, 0, 3, false},
        {5, 0, 0, 2, false},
    };
    // The cases share one archive, so all three groups are emptied each time. Otherwise the 3 + 2
    // gel of the first case would complete the third, which expects gel in the stash alone to
    // fail.
    for (const auto& c : cases) {
        Player()._BagItem.clear();
        Player()._InventorySlots.clear();
        World()._StashItem.clear();
        // A zero amount skips Give, so a case with none of an item has no entry for it at all.
        if (c.bagGel) Give(Player()._BagItem, "SlimeGel", c.bagGel);
        if (c.quickGel) Give(Player()._InventorySlots, "SlimeGel", c.quickGel);
        if (c.stashGel) Give(World()._StashItem, "SlimeGel", c.stashGel);
        Give(Player()._BagItem, "Hide", c.hide);
        EXPECT_EQ(LevelUtilities::IsCompleteLevel(level), c.complete) << c.bagGel << "/" << c.quickGel << "/" << c.stashGel;
    }
    // With the bag emptied after the last case no target item is left, so the result rests on
    // _CompletedTasks alone.
    Player()._BagItem.clear();
    Player()._CompletedTasks.push_back(level->configUUID);
    EXPECT_TRUE(LevelUtilities::IsCompleteLevel(level)) << "claimed stays complete";

    // Asking whether each target is met would be trivially true for an empty list; the rule has to
    // answer false here.
    auto empty = std::make_shared<LevelConfig>();
    EXPECT_FALSE(LevelUtilities::IsCompleteLevel(empty)) << "a level without targets never completes";
}

TEST_F(TowerTest, ListShowsLevelsWhosePrerequisitesAreClaimedWithTheirState) {
    auto first = Level("L0_FirstSteps");
    TowerPopupUIView* tower = OpenTower();
    auto rows = Rows(tower);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->levelName->Text(), "初入试炼(难度：简单)");
    EXPECT_EQ(rows[0]->levelState->Text(), "");
    EXPECT_EQ(tower->levelInfoTitle->Text(), "初入试炼");
    EXPECT_EQ(tower->tp->Owner()->GetInChildren<engine::TextLabel>()->Text(), "传送（消耗10魔力）");

    Give(Player()._BagItem, "Wood", 10);
    Give(Player()._BagItem, "Fiber", 6);
    // The berries go into the quick bar on purpose: the row turns claimable from bag and quick bar
    // together.
    Give(Player()._InventorySlots, "Berry", 4);
    tower->RefreshLevelView();
    EXPECT_EQ(Rows(tower)[0]->levelState->Text(), "（待领取）");

    Player()._CompletedTasks.push_back(first->configUUID);
    // Claiming the first level opens two more; hiding one of them leaves 1 + 1 = 2 rows.
    Level("L0_Hunter")->isVisibleInGame = false;
    tower->RefreshLevelView();
    rows = Rows(tower);
    ASSERT_EQ(rows.size(), 2u) << "FirstSteps and Bedrock; Hunter is hidden";
    EXPECT_EQ(rows[0]->levelState->Text(), "（已完成）");
    EXPECT_EQ(rows[1]->levelName->Text(), "磐石之基(难度：简单)");

    Level("L5_DragonLair")->difficultyLevel = LevelConfig::DifficultyLevel::极难;
    LevelGrid* row = rows[1];
    // InitGrid refills an existing row directly, so this level's label can be checked without
    // meeting its prerequisites.
    row->InitGrid(Level("L5_DragonLair"), nullptr);
    EXPECT_EQ(row->levelName->Text(), "龙之巢穴(难度：极难)");
}

TEST_F(TowerTest, RowCheckShowsThatLevelsDetailsAndBlankAreaTextShowsNoAreaCell) {
    Player()._CompletedTasks.push_back(Level("L0_FirstSteps")->configUUID);
    Level("L0_Hunter")->levelAreaDescription = "  \t\u3000\u3000";  // the full-width space is blank too
    TowerPopupUIView* tower = OpenTower();
    auto rows = Rows(tower);
    ASSERT_EQ(rows.size(), 3u);
    // Sounds are compared with a count taken just before the press, so earlier clicks do not
    // matter.
    const int sounds = ClickSounds();
    ASSERT_TRUE(Press(rows[2]->check));
    EXPECT_EQ(ClickSounds(), sounds + 1);
    EXPECT_EQ(tower->levelInfoTitle->Text(), "猎人的考验");
    Frames(1);
    int live = 0;
    for (engine::SceneObject* o : tower->levelDescriptionParent->Children()) live += o->IsAlive() ? 1 : 0;
    EXPECT_EQ(live, 3) << "description, targets and rewards; no area cell";
}

TEST_F(TowerTest, MoliBarShowsTheStoreAndAnEmptyBarForNoCapacity) {
    World().towerCurrentMoli = 12.5f;
    TowerPopupUIView* tower = OpenTower();
    EXPECT_EQ(tower->moliProgress->Text(), "12.5/1000");
    // The label is right as soon as the tower opens, while both fills are read after 0.4 s. The
    // expected fill is 12.5 / 1000 = 0.0125.
    Wait(0.4);
    EXPECT_NEAR(tower->moliSlider->fillAmount, 0.0125f, 1e-4);
    EXPECT_NEAR(tower->whiteEffect->fillAmount, 0.0125f, 1e-4);
    // Zero capacity must give 0: plain float division would yield infinity for 50 / 0 and NaN for
    // 0 / 0.
    EXPECT_EQ(TowerPopupUIView::MoliRatio(50, 0), 0.0f);
    EXPECT_EQ(TowerPopupUIView::MoliRatio(0, 0), 0.0f);
}

TEST_F(TowerTest, NoOpenLevelShowsABlankPanelAndNoTeleport) {
    for (const char* l : {"L0_FirstSteps", "L0_Bedrock", "L0_Hunter"}) Level(l)->isVisibleInGame = false;
    TowerPopupUIView* tower = OpenTower();
    EXPECT_TRUE(Rows(tower).empty());
    EXPECT_EQ(tower->levelInfoTitle->Text(), "");
    EXPECT_FALSE(tower->tp->interactable);
    // The result of the press is not asserted because the button is disabled; what counts is that
    // the store keeps its starting 100.
    Press(tower->tp);
    EXPECT_EQ(World().towerCurrentMoli, 100.0f);
}

TEST_F(TowerTest, TeleportPaysSavesThenPlacesThePlayerInTheLevelsRing) {
    auto bedrock = Level("L0_Bedrock");
    Player()._CompletedTasks.push_back(Level("L0_FirstSteps")->configUUID);
    Player()._PlayerPosition = {5, 0, 5};
    // The lower edge of what is accepted: 10 - 10 leaves 0, while the refusal test starts from 9.
    World().towerCurrentMoli = 10;  // exactly the cost
    TowerPopupUIView* tower = OpenTower();
    // Picks the level the teleport button acts on without going through its row.
    tower->RefreshLevelInfoView(bedrock);
    ASSERT_TRUE(Press(tower->tp));
    EXPECT_EQ(World().towerCurrentMoli, 0.0f);
    EXPECT_FALSE(tower->tp->interactable);
    EXPECT_TRUE(tower->IsTeleporting());

    // While the wait runs the tower takes no other input.
    ASSERT_TRUE(Press(tower->craftedItem));
    // The press itself lands, but no crafting view may open while the teleport is pending.
    EXPECT_EQ(tower->Owner()->GetInChildren<CraftedItemView>(), nullptr);
    Wait(0.55);
    EXPECT_EQ(UI().TryGetUIView<TowerPopupUIView>(), nullptr);
    EXPECT_NE(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
    auto disk = OnDisk();
    EXPECT_EQ(disk->_ArchiveWorldData.towerCurrentMoli, 0.0f);
    // This fixes the order: pay, save, then move. The disk holds the reduced Moli with the old
    // position, while memory already holds the new one.
    EXPECT_EQ(disk->_ArchivePlayerData._PlayerPosition, glm::vec3(5, 0, 5)) << "saved before the arrival point";
    const glm::vec3 p = Player()._PlayerPosition;
    EXPECT_EQ(p.y, 0.0f);
    // The arrival point is not a fixed one, so the test checks its horizontal distance from the
    // origin against the ring's inner and outer radius, with a little room for float rounding.
    const float d = glm::length(glm::vec2(p.x, p.z));
    EXPECT_GE(d, bedrock->areaType.areaRange.x - 1e-3f);
    EXPECT_LE(d, bedrock->areaType.areaRange.y + 1e-3f);
}

TEST_F(TowerTest, TeleportRefusesTooLittleMoliAndCompletedLevels) {
    World().towerCurrentMoli = 9;
    TowerPopupUIView* tower = OpenTower();
    ASSERT_TRUE(Press(tower->tp));
    EXPECT_TRUE(log_.Contains("塔中魔力不足，传送失败，请补充魔力"));
    EXPECT_EQ(World().towerCurrentMoli, 9.0f);
    EXPECT_TRUE(tower->tp->interactable);

    // Plenty of Moli, so the refusal that follows can only come from the level being complete.
    World().towerCurrentMoli = 500;
    Give(Player()._BagItem, "Wood", 10);
    Give(Player()._BagItem, "Fiber", 6);
    Give(Player()._BagItem, "Berry", 4);
    tower->RefreshLevelView();  // claimable, not claimed
    ASSERT_TRUE(Press(tower->tp));
    EXPECT_TRUE(log_.Contains("任务已完成，无需再传送"));
    EXPECT_EQ(World().towerCurrentMoli, 500.0f);
    // Longer than the 0.55 s after which an accepted teleport has closed the tower, so a wrongly
    // started one would show.
    Wait(0.6);
    EXPECT_NE(UI().TryGetUIView<TowerPopupUIView>(), nullptr);
}
TEST_F(TowerTest, ClaimGrantsOnceKeepsTargetsAndRebuildsTheListOnConfirm) {
    auto first = Level("L0_FirstSteps");
    Give(Player()._BagItem, "Wood", 10);
    Give(Player()._BagItem, "Fiber", 6);
    Give(Player()._BagItem, "Berry", 4);
    TowerPopupUIView* tower = OpenTower();
    LevelRewardDescriptionGrid* cell = RewardCell(tower);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->get->Owner()->IsActiveLocally()) << "claimable shows the button";
    cell->get->Click();
    auto* popup = UI().TryGetUIView<GetRewardPopupUIView>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title->Text(), "获得关卡奖励");
    EXPECT_EQ(Player()._CompletedTasks, std::vector<std::string>{first->configUUID});
    EXPECT_EQ(Player()._ItemBlueprint, std::vector<std::string>{Item("Blueprint_StonePickaxe")->configUUID});
    EXPECT_EQ(Count(Player()._BagItem, "StoneAxe"), 1);
    EXPECT_EQ(Count(Player()._BagItem, "Stone"), 4);
    // The reward joins what the player already has: 4 berries held and 5 granted make 9. The
    // targets are checked, not spent.
    EXPECT_EQ(Count(Player()._BagItem, "Berry"), 4 + 5);
    EXPECT_EQ(Count(Player()._BagItem, "Wood"), 10) << "targets stay";

    // The button is still there until the popup is confirmed: a second press grants nothing.
    cell->get->Click();
    EXPECT_EQ(Player()._CompletedTasks.size(), 1u);
    EXPECT_EQ(Count(Player()._BagItem, "StoneAxe"), 1);
    EXPECT_EQ(Count(Player()._BagItem, "Berry"), 4 + 5);

    ASSERT_TRUE(Press(popup->confire));
    // Lets the confirmation take effect before the list is read; rows and reward cell are fetched
    // anew from here on.
    Frames(1);
    auto rows = Rows(tower);
    ASSERT_EQ(rows.size(), 3u) << "the claim opened the next levels";
    EXPECT_EQ(rows[0]->levelState->Text(), "（已完成）");
    EXPECT_EQ(tower->levelInfoTitle->Text(), "初入试炼") << "the rebuild shows the first listed level";
    EXPECT_FALSE(RewardCell(tower)->get->Owner()->IsActiveLocally());
    EXPECT_EQ(OnDisk()->_ArchivePlayerData._CompletedTasks.size(), 0u) << "the claim does not save";
}

TEST_F(TowerTest, ClaimThatFitsNeitherBagNorStashIsRefusedBeforeAnythingIsGranted) {
    Give(Player()._BagItem, "Wood", 10);
    Give(Player()._BagItem, "Fiber", 6);
    Give(Player()._BagItem, "Berry", 4);
    // Wood, Fiber and Berry fill all three places, so the axe and the stone have nowhere to go,
    // and the stash has no room either.
    Player()._BagCapacity = 3;
    World()._StashCapacity = 0;
    TowerPopupUIView* tower = OpenTower();
    RewardCell(tower)->get->Click();
    EXPECT_TRUE(log_.Contains("背包和仓库已满，无法领取奖励"));
    EXPECT_TRUE(Player()._CompletedTasks.empty());
    EXPECT_TRUE(Player()._ItemBlueprint.empty());
    EXPECT_EQ(Player()._BagItem.size(), 3u);
    EXPECT_EQ(UI().TryGetUIView<GetRewardPopupUIView>(), nullptr);

    World()._StashCapacity = 100;  // the stash takes what the bag cannot
    // The same button works after a refusal, which is why the refused claim must not have recorded
    // the level as completed.
    RewardCell(tower)->get->Click();
    EXPECT_EQ(Count(World()._StashItem, "StoneAxe"), 1);
    EXPECT_EQ(Count(World()._StashItem, "Stone"), 4);
    // Even the berries go to the stash, although the bag already holds some.
    EXPECT_EQ(Count(World()._StashItem, "Berry"), 5);
}

