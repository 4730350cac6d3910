/*
 * Checks the inventory rules on plain HoldItemGroup lists: adding, reducing, dragging, splitting
 * and sorting stacks. The fixture registers three item kinds in a GameManager, because the
 * utilities look a kind up by its configUUID to decide whether it may stack. A test then builds
 * stacks by hand, calls HoldItemUtilities and reads back counts, slots and IDs. A stack's slot is
 * its itemIndex, which is separate from its position in the list, so moves are checked through
 * IndexOf and amounts through Counts. Since several outcomes differ only in the branch taken, some
 * tests also look for the logged line.
 */
#include "support/EngineFixture.h"

#include "GameConfig/ItemConfig.h"
#include "GameConfig/LocalConfigGroup.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Guid.h"
#include "game/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Slot = HoldItemUtilities::ItemSlot;

// A registry with a few items, reached through a bare game manager as the game does.
class InventoryTest : public EngineTest {
protected:
    // The configs must be in localConfigs before InitGroup runs, as that call sets up the group
    // from them. The log is cleared last, so that a later Contains check sees only lines caused by
    // the test body.
    InventoryTest() {
        // Keys chosen so that their ordinal order is stone < sword < wood.
        stone = Make("22222222-0000-0000-0000-000000000000", "石头", GameEnum::ItemType::材料);
        // The equipment type is what keeps swords from stacking. Durability is set on the config
        // itself, so each sword added later starts from a copy of 100/100.
        sword = Make("33333333-0000-0000-0000-000000000000", "铜长剑", GameEnum::ItemType::装备);
        sword->itemGameAttribute.equipAttribute.Durability = {100, 100};
        wood = Make("44444444-0000-0000-0000-000000000000", "木头", GameEnum::ItemType::材料);
        GameManager* gm = E().CreateObject("GameManager")->Add<GameManager>();
        gm->localConfigGroup = std::make_shared<LocalConfigGroup>();
        gm->localConfigGroup->localConfigs = {stone, sword, wood};
        gm->localConfigGroup->InitGroup();
        log_.Clear();
    }

    // The uuid given here is the key that ties a stack to its kind: stacks carry it as
    // itemConfigID, and sorting orders kinds by it.
    static std::shared_ptr<ItemConfig> Make(const char* uuid, const char* name, GameEnum::ItemType type) {
        auto c = std::make_shared<ItemConfig>();
        c->configUUID = uuid;
        c->itemName = name;
        c->itemType = type;
        return c;
    }

    // Cloning the attributes keeps a test that edits one stack from changing the config or another
    // stack of the same kind. Number and slot are taken as given, so a test can build states such
    // as a count of 0 or 150.
    HoldItem Stack(const std::shared_ptr<ItemConfig>& c, int number, int index) {
        return HoldItem(c->configUUID, c->itemGameAttribute.Clone(), number, index);
    }

    // Gives the counts of one kind in list order, not slot order, so an expected {100, 50} also
    // fixes which stack comes first in the list.
    static std::vector<int> Counts(const HoldItemGroup& g, const std::string& kind) {
        std::vector<int> out;
        for (const auto& h : g)
            if (h.itemConfigID == kind) out.push_back(h.itemNumber);
        return out;
    }

    // Looks up the slot by stack ID, so it still works after entries have moved within the list. A
    // missing stack gives -99, a value no test uses as a slot, so a lost stack cannot pass for one
    // in slot 0.
    static int IndexOf(const HoldItemGroup& g, const std::string& id) {
        for (const auto& h : g)
            if (h.itemID == id) return h.itemIndex;
        return -99;
    }

    // These point to the same objects the registry holds, so a test can check whether an operation
    // changed a config by mistake.
    std::shared_ptr<ItemConfig> stone, sword, wood;
};

TEST_F(InventoryTest, AddRespectsCapacityEvenWhenItCouldStack) {
    HoldItemGroup bag;
    // Twenty stone stacks and one of wood make 21 entries, exactly the capacity passed below.
    // Adding 1 wood would fit the stack of 10, yet it is refused, because the number of entries is
    // checked before any stacking is tried.
    for (int i = 0; i < 20; ++i) bag.push_back(Stack(stone, 1, i));
    bag.push_back(Stack(wood, 10, 20));
    bool ok = false, failed = false;
    HoldItemUtilities::AddItemToGroup(wood, 1, bag, 21, [&] { ok = true; }, [&] { failed = true; });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Counts(bag, wood->configUUID), std::vector<int>{10});
    EXPECT_TRUE(log_.Contains("达到容量上限"));
}

// Whether a stack takes more depends on its count before the add, not on the sum: 99 is below 100,
// so 99 + 5 gives one stack of 104, while 100 + 5 leaves 100 and opens a stack of 5.
TEST_F(InventoryTest, AddStacksBelowHundredOtherwiseNewStackInLowestSlot) {
    const struct {
        int existing;
        int added;
        std::vector<int> expected;
    } cases[] = {
        {99, 5, {104}},     // the sum is not limited
        {100, 5, {100, 5}}, // a full stack takes no more
        {10, 90, {100}},
    };
    for (const auto& c : cases) {
        HoldItemGroup g;
        g.push_back(Stack(wood, c.existing, 0));
        g.push_back(Stack(stone, 1, 2));
        bool ok = false;
        HoldItemUtilities::AddItemToGroup(wood, c.added, g, 21, [&] { ok = true; });
        EXPECT_TRUE(ok);
        EXPECT_EQ(Counts(g, wood->configUUID), c.expected) << c.existing << "+" << c.added;
        // Only the 100 + 5 case appends an entry. Slots 0 and 2 are taken by wood and stone, so
        // the new stack must fill the gap at 1.
        if (c.expected.size() == 2) {
            EXPECT_EQ(g.back().itemIndex, 1);
        }
    }
}

TEST_F(InventoryTest, AddRefusesCountsOfZeroOrLessAndMissingItems) {
    for (int n : {0, -1, -100}) {
        HoldItemGroup g;
        g.push_back(Stack(wood, 5, 0));
        int failed = 0;
        // The success callback fails the test if it runs at all, and the counter proves that the
        // failure callback runs exactly once. A negative count must not work as a hidden removal.
        HoldItemUtilities::AddItemToGroup(wood, n, g, 21, [] { FAIL(); }, [&] { ++failed; });
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(Counts(g, wood->configUUID), std::vector<int>{5});
    }
    HoldItemGroup g;
    int failed = 0;
    // A null config has to be refused before its key or type is read, and must leave no half-made
    // entry in the group.
    HoldItemUtilities::AddItemToGroup(nullptr, 1, g, 21, {}, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(g.empty());
}

TEST_F(InventoryTest, EquipmentNeverStacksAndEachStackOwnsItsAttributes) {
    HoldItemGroup g;
    HoldItemUtilities::AddItemToGroup(sword, 1, g, 21);
    HoldItemUtilities::AddItemToGroup(sword, 1, g, 21);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_NE(g[0].itemID, g[1].itemID);
    EXPECT_EQ(g[0].itemIndex, 0);
    EXPECT_EQ(g[1].itemIndex, 1);
    // Wearing one sword from 100 to 99 must leave the other sword and the config at 100. Shared
    // attributes would wear down both swords at once, and each sword added later would start
    // damaged.
    g[0].gameAttribute.equipAttribute.Durability.currentValue -= 1;  // one hit
    EXPECT_EQ(g[1].gameAttribute.equipAttribute.Durability.currentValue, 100);
    EXPECT_EQ(sword->itemGameAttribute.equipAttribute.Durability.currentValue, 100);
}

// The slot passed in, 77, is replaced by the lowest one not in use. Used slots may be unsorted or
// repeated: {0, 0, 1} gives 2, and with no gap, as in {3, 2, 1, 0}, the next slot is 4.
TEST_F(InventoryTest, LowestFreeSlot) {
    const struct {
        std::vector<int> used;
        int expected;
    } cases[] = {{{0, 1, 3}, 2}, {{1, 2}, 0}, {{0, 0, 1}, 2}, {{}, 0}, {{3, 2, 1, 0}, 4}};
    for (const auto& c : cases) {
        HoldItemGroup g;
        for (int i : c.used) g.push_back(Stack(stone, 1, i));
        HoldItemUtilities::AddHoldItemToGroup(g, Stack(wood, 1, 77));
        EXPECT_EQ(g.back().itemIndex, c.expected);
    }
}

TEST_F(InventoryTest, ReduceAndRemoveByNumber) {
    HoldItemGroup g;
    g.push_back(Stack(stone, 2, 0));
    const std::string id = g[0].itemID;
    HoldItemUtilities::ReduceHoldItem(g, id, 0);  // refused
    HoldItemUtilities::ReduceHoldItem(g, id, -4);  // refused: would add items
    EXPECT_EQ(g[0].itemNumber, 2);
    // Taking 3 from a stack of 2 removes the stack instead of leaving it at -1.
    HoldItemUtilities::ReduceHoldItem(g, id, 3);
    EXPECT_TRUE(g.empty());

    // The wood stacks hold 30 + 50 = 80. Removing 40 uses up the first stack and takes the other
    // 10 from the second, leaving {40}. Asking for 81 fails and must change nothing, so the total
    // has to be known before any stack is touched. Removing 0 succeeds without effect, while a
    // negative number is refused.
    const struct {
        int remove;
        bool ok;
        std::vector<int> left;
    } cases[] = {{40, true, {40}}, {81, false, {30, 50}}, {80, true, {}}, {30, true, {50}}, {0, true, {30, 50}},
                 {-5, false, {30, 50}}};
    for (const auto& c : cases) {
        HoldItemGroup s;
        s.push_back(Stack(wood, 30, 0));
        s.push_back(Stack(stone, 7, 1));
        s.push_back(Stack(wood, 50, 2));
        EXPECT_EQ(HoldItemUtilities::RemoveHoldItemByNumber(s, wood->configUUID, c.remove), c.ok) << c.remove;
        EXPECT_EQ(Counts(s, wood->configUUID), c.left) << c.remove;
        // The stone stack lies between the two wood stacks, so this shows that removal skips other
        // kinds even when it has to go on past them.
        EXPECT_EQ(Counts(s, stone->configUUID), std::vector<int>{7});
    }
    EXPECT_TRUE(log_.Contains("物品不足，扣除失败"));
    EXPECT_TRUE(log_.Contains("Remove -10 Count 10"));
}

TEST_F(InventoryTest, DragWithinOneGroup) {
    // Onto an empty cell: only the slot changes.
    HoldItemGroup g;
    g.push_back(Stack(wood, 60, 0));
    g.push_back(Stack(wood, 60, 1));
    g.push_back(Stack(stone, 3, 2));
    // The IDs are copied out first, because a merge removes and appends entries, after which
    // positions in the list no longer name the same stacks.
    const std::string a = g[0].itemID, b = g[1].itemID, c = g[2].itemID;
    HoldItemUtilities::SwitchHoldItemData({&g, 0, a}, {&g, 4, kEmptyItemID});
    EXPECT_EQ(IndexOf(g, a), 4);
    EXPECT_TRUE(log_.Contains("同组交换"));

    // Same kind, equal attributes: merge into the target cell, then split at 100.
    HoldItemUtilities::SwitchHoldItemData({&g, 4, a}, {&g, 1, b});
    // 60 + 60 = 120 becomes 100 and 20. The dragged stack keeps its ID and takes the target's slot
    // 1, the target stack disappears, and the remainder is a new entry, so the list still has
    // three. Slot 0 is free because the first drag emptied it.
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(IndexOf(g, a), 1);
    EXPECT_EQ(HoldItemUtilities::GetHoldItem(g, a)->itemNumber, 100);
    EXPECT_EQ(HoldItemUtilities::GetHoldItem(g, b), nullptr);
    EXPECT_EQ(g.back().itemNumber, 20);
    EXPECT_EQ(g.back().itemIndex, 0);  // lowest free slot
    EXPECT_TRUE(log_.Contains("同组交换，和相同配置且可堆叠的物品交换成功"));

    // Different kinds: the two swap slots.
    HoldItemUtilities::SwitchHoldItemData({&g, 1, a}, {&g, 2, c});
    EXPECT_EQ(IndexOf(g, a), 2);
    EXPECT_EQ(IndexOf(g, c), 1);
}

TEST_F(InventoryTest, DragWithinGroupEqualKindUnequalAttributesSwaps) {
    HoldItemGroup g;
    g.push_back(Stack(wood, 5, 0));
    g.push_back(Stack(wood, 5, 1));
    // One differing attribute is enough to stop a merge; otherwise the 5 + 5 would become a single
    // stack and one set of attributes would be lost.
    g[1].gameAttribute.Moli = {1, 1};
    const std::string a = g[0].itemID, b = g[1].itemID;
    HoldItemUtilities::SwitchHoldItemData({&g, 0, a}, {&g, 1, b});
    EXPECT_EQ(IndexOf(g, a), 1);
    EXPECT_EQ(IndexOf(g, b), 0);
    EXPECT_TRUE(log_.Contains("同组交换，和相同配置且可堆叠的物品合并失败，属性不同"));

    // Two swords never merge: they swap, with the equipment line logged.
    HoldItemGroup s;
    s.push_back(Stack(sword, 1, 0));
    s.push_back(Stack(sword, 1, 3));
    HoldItemUtilities::SwitchHoldItemData({&s, 0, s[0].itemID}, {&s, 3, s[1].itemID});
    EXPECT_EQ(s.size(), 2u);
    // The first list entry now has slot 3: a swap inside one group changes the slots and leaves
    // the list order alone.
    EXPECT_EQ(s[0].itemIndex, 3);
    EXPECT_TRUE(log_.Contains("是装备类型，该物品无法叠加"));
}

TEST_F(InventoryTest, DragBetweenGroups) {
    HoldItemGroup stash, bag;
    stash.push_back(Stack(stone, 50, 6));
    bag.push_back(Stack(sword, 1, 2));
    const std::string stones = stash[0].itemID, blade = bag[0].itemID;
    // Between groups the entries themselves change lists, and each takes over its partner's slot:
    // the stone gets slot 2 of the bag and the sword slot 6 of the stash.
    HoldItemUtilities::SwitchHoldItemData({&stash, 6, stones}, {&bag, 2, blade});
    ASSERT_EQ(stash.size(), 1u);
    ASSERT_EQ(bag.size(), 1u);
    EXPECT_EQ(bag[0].itemID, stones);
    EXPECT_EQ(bag[0].itemIndex, 2);
    EXPECT_EQ(stash[0].itemID, blade);
    EXPECT_EQ(stash[0].itemIndex, 6);
    EXPECT_TRUE(log_.Contains("不同组交换，和不同配置且可堆叠的物品交换成功"));

    // Onto an empty cell of the other group.
    HoldItemUtilities::SwitchHoldItemData({&bag, 2, stones}, {&stash, 9, kEmptyItemID});
    EXPECT_TRUE(bag.empty());
    EXPECT_EQ(IndexOf(stash, stones), 9);
    EXPECT_TRUE(log_.Contains("不同组交换，和空位置交换成功"));

    // Onto an equal stack of the other group: merged there and split.
    bag.push_back(Stack(stone, 70, 0));
    const std::string more = bag[0].itemID;
    // 70 dragged onto 50 gives 120, split into 100 and 20 in the stash. As within one group, the
    // dragged ID survives and sits in the target's slot 9.
    HoldItemUtilities::SwitchHoldItemData({&bag, 0, more}, {&stash, 9, stones});
    EXPECT_TRUE(bag.empty());
    EXPECT_EQ(Counts(stash, stone->configUUID), (std::vector<int>{100, 20}));
    EXPECT_EQ(IndexOf(stash, more), 9);
}

TEST_F(InventoryTest, DropsNamingMissingStacksOrItselfChangeNothing) {
    HoldItemGroup g, other;
    g.push_back(Stack(wood, 5, 0));
    g.push_back(Stack(stone, 5, 1));
    other.push_back(Stack(stone, 5, 0));
    const HoldItemGroup before = g;
    const HoldItemGroup otherBefore = other;
    // Compares ID, slot and count entry by entry, so a mere change of list order counts as a
    // change too.
    auto same = [&](const HoldItemGroup& x, const HoldItemGroup& y) {
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].itemID != y[i].itemID || x[i].itemIndex != y[i].itemIndex || x[i].itemNumber != y[i].itemNumber)
                return false;
        return true;
    };
    const Slot drops[][2] = {
        {{&g, 0, "no-such-stack"}, {&g, 1, g[1].itemID}},
        {{&g, 0, g[0].itemID}, {&g, 1, "no-such-stack"}},
        {{&g, 0, g[0].itemID}, {&g, 0, g[0].itemID}},  // onto itself
        {{&g, 0, g[0].itemID}, {&other, 0, "no-such-stack"}},
        {{&g, 0, "no-such-stack"}, {&other, 0, other[0].itemID}},
    };
    // Both groups are compared after each drop. A move that took the dragged stack out before
    // finding its partner would lose items, and one that inserted first could duplicate them.
    for (const auto& d : drops) {
        HoldItemUtilities::SwitchHoldItemData(d[0], d[1]);
        EXPECT_TRUE(same(g, before));
        EXPECT_TRUE(same(other, otherBefore));
    }
    HoldItemUtilities::SwitchHoldItem(g, g[0].itemID, "missing");
    EXPECT_TRUE(same(g, before));
}

TEST_F(InventoryTest, StackSetupSplitsIntoHundreds) {
    const struct {
        int n;
        std::vector<int> expected;
    } cases[] = {{150, {100, 50}}, {300, {100, 100, 100}}, {250, {100, 100, 50}}, {100, {100}}, {201, {100, 100, 1}}};
    for (const auto& c : cases) {
        HoldItemGroup g;
        g.push_back(Stack(wood, c.n, 3));
        HoldItemUtilities::StackSetup(g);
        EXPECT_EQ(Counts(g, wood->configUUID), c.expected) << c.n;
        // The oversized stack keeps its place and slot with the first 100, and the rest goes into
        // new entries.
        EXPECT_EQ(g[0].itemIndex, 3);
        std::vector<std::string> ids;
        for (const auto& h : g) ids.push_back(h.itemID);
        // std::unique only finds equal neighbours, hence the sort before it. Reaching the end
        // means that no split-off stack reused the ID of the stack it came from.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    }
}

// The wood stacks join to 130 and split into 100 and 30, while the two swords stay single. Slots
// are then numbered from 0 without gaps: stone 0, swords 1 and 2, wood 3 and 4.
TEST_F(InventoryTest, SortMergesSplitsAndRenumbersByKindKey) {
    HoldItemGroup g;
    g.push_back(Stack(wood, 60, 4));
    g.push_back(Stack(wood, 70, 8));
    g.push_back(Stack(stone, 5, 2));
    g.push_back(Stack(sword, 1, 0));
    g.push_back(Stack(sword, 1, 1));
    HoldItemUtilities::SortHoldItem(g);
    EXPECT_EQ(Counts(g, wood->configUUID), (std::vector<int>{100, 30}));
    EXPECT_EQ(Counts(g, sword->configUUID), (std::vector<int>{1, 1}));
    // Pairs are sorted by slot before comparing, so the test fixes the slot each kind gets and not
    // the order of the list.
    std::vector<std::pair<int, std::string>> slots;
    for (const auto& h : g) slots.emplace_back(h.itemIndex, h.itemConfigID);
    std::sort(slots.begin(), slots.end());
    const std::vector<std::string> order = {stone->configUUID, sword->configUUID, sword->configUUID,
                                            wood->configUUID, wood->configUUID};
    ASSERT_EQ(slots.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(slots[i].first, static_cast<int>(i));
        EXPECT_EQ(slots[i].second, order[i]);
    }
}

TEST_F(InventoryTest, SortKeepsWornToolsApartAndSurvivesUnregisteredItems) {
    HoldItemGroup g;
    g.push_back(Stack(wood, 5, 0));
    g.push_back(Stack(wood, 5, 1));
    g[1].gameAttribute.Moli = {3, 3};  // different attributes: stays apart
    // These two have equal attributes but a key the registry does not know. Without a config
    // nothing says that they may stack, so they stay at 4 and 4 instead of becoming 8, and none is
    // dropped.
    g.push_back(HoldItem("99999999-0000-0000-0000-000000000000", GameAttribute(), 4, 2));
    g.push_back(HoldItem("99999999-0000-0000-0000-000000000000", GameAttribute(), 4, 3));
    HoldItemUtilities::SortHoldItem(g);
    EXPECT_EQ(Counts(g, wood->configUUID), (std::vector<int>{5, 5}));
    EXPECT_EQ(Counts(g, "99999999-0000-0000-0000-000000000000"), (std::vector<int>{4, 4}));
    EXPECT_TRUE(log_.Contains("物品配置不存在：99999999-0000-0000-0000-000000000000"));
    // Dragging onto an unknown kind swaps instead of merging.
    HoldItemUtilities::SwitchHoldItemData({&g, g[2].itemIndex, g[2].itemID}, {&g, g[3].itemIndex, g[3].itemID});
    // A merge would have left three entries.
    EXPECT_EQ(g.size(), 4u);
}

TEST_F(InventoryTest, SmallToolbox) {
    HoldItemGroup g;
    EXPECT_TRUE(HoldItemUtilities::HoldGroupIsNull(g));
    g.push_back(Stack(wood, 5, 0));
    g.push_back(Stack(stone, 0, 1));
    g.push_back(Stack(stone, 3, 2));
    g[2].itemID = "  ";
    // The check drops the stack with count 0 and gives the one with a blank ID a new GUID, so the
    // repaired stone stack moves up to position 1. A null group is accepted and ignored.
    HoldItemUtilities::CheckHoldItem(&g);
    HoldItemUtilities::CheckHoldItem(nullptr);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_TRUE(engine::IsGuid(g[1].itemID));
    EXPECT_TRUE(HoldItemUtilities::ContainsItem(g, stone->configUUID));
    EXPECT_FALSE(HoldItemUtilities::ContainsItem(g, sword->configUUID));
    EXPECT_EQ(HoldItemUtilities::GetHoldItem(g, 5), nullptr);
    EXPECT_EQ(HoldItemUtilities::GetAllHoldItemNumber(g, wood->configUUID), 5);
    EXPECT_TRUE(HoldItemUtilities::IsEquipType(sword->configUUID));
    EXPECT_FALSE(HoldItemUtilities::IsEquipType(wood->configUUID));
    HoldItem clone = HoldItem::CloneHoldItem(g[0]);
    // A clone needs its own ID, since stacks are looked up by ID and two with the same one could
    // not be told apart.
    EXPECT_NE(clone.itemID, g[0].itemID);
    EXPECT_EQ(clone.itemNumber, 5);
}

}  // namespace
