/*
 * Adds, takes, moves, merges and sorts stacks directly in the caller's group. Stacks are found by
 * itemID and kinds by itemConfigID; the cell a stack occupies is its itemIndex, not its position
 * in the list. A drag enters through SwitchHoldItemData, which picks the same-group or cross-group
 * path, and either can move, merge or swap. A drag merge and a sort end in StackSetup, which
 * splits stacks grown past MaxStack. Adding or removing a stack can shift the others in memory, so
 * stacks are copied or looked up again by id around such changes.
 */
#include "data/HoldItemUtilities.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "data/GameUtility.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

using engine::Log;

// Answers end() for an unknown id. The iterator is good only until the group next grows or
// shrinks.
HoldItemGroup::iterator FindById(HoldItemGroup& g, const std::string& id) {
    return std::find_if(g.begin(), g.end(), [&](const HoldItem& h) { return h.itemID == id; });
}

// The registered item of a key; none, logged, when the key is not registered (its configuration was
// removed after the stack was saved), so one stale stack cannot abort a whole screen.
std::shared_ptr<ItemConfig> FindItemConfig(const std::string& uuid) {
    try {
        return GameConfigUtility::GetConfig<ItemConfig>(uuid);
    } catch (const std::exception&) {
        Log::ErrorF("物品配置不存在：{0}", uuid);
        return nullptr;
    }
}

// Only a registered non-equipment kind merges; equipment logs why it does not.
bool Stackable(const std::string& uuid) {
    auto config = FindItemConfig(uuid);
    // The null test matters: IsEquipType answers false for a null configuration, so without it an
    // unregistered kind would count as stackable.
    return config && !HoldItemUtilities::IsEquipType(config);
}

// The id the target cell really shows: an "empty" cell over an occupied slot stands for its occupant.
std::string TargetId(const HoldItemUtilities::ItemSlot& other) {
    if (other.itemID != kEmptyItemID || other.holdItemGroup == nullptr) return other.itemID;
    // Taking the cell's word for being empty would place a second stack on an index that is
    // already in use.
    for (const auto& h : *other.holdItemGroup)
        if (h.itemIndex == other.itemGridIndex) return h.itemID;
    return other.itemID;
}

}  // namespace

void HoldItemUtilities::AddItemToGroup(const std::shared_ptr<ItemConfig>& itemConfig, int number,
                                       HoldItemGroup& holdItemGroup, int capacity,
                                       const std::function<void()>& OnSuccessful,
                                       const std::function<void()>& OnFail) {
    // A number of 0 fails without a log line; a negative one is logged as well.
    if (number <= 0 || !itemConfig) {
        if (number < 0) Log::WarningF("物品数量无效：{0}", number);
        if (OnFail) OnFail();
        return;
    }
    // Capacity counts stacks, not the items in them.
    if (static_cast<int>(holdItemGroup.size()) >= capacity) {
        Log::Info("达到容量上限");
        if (OnFail) OnFail();
        return;
    }
    // Equipment skips the merge, so each addition becomes a stack of its own. Other kinds merge
    // only when the attributes are equal, because the merged stack keeps a single attribute record
    // for all its items.
    if (itemConfig->itemType != GameEnum::ItemType::装备) {
        for (auto& h : holdItemGroup) {
            if (h.itemConfigID == itemConfig->configUUID && h.gameAttribute.Equals(itemConfig->itemGameAttribute) &&
                h.itemNumber < MaxStack) {
                h.itemNumber += number;
                if (OnSuccessful) OnSuccessful();
                Log::Info("存在相同的物体，物品叠加");
                return;
            }
        }
    }
    // The slot 0 passed here is a placeholder; AddHoldItemToGroup replaces it with the lowest free
    // one.
    AddHoldItemToGroup(holdItemGroup, HoldItem(itemConfig->configUUID, itemConfig->itemGameAttribute.Clone(), number, 0));
    if (OnSuccessful) OnSuccessful();
}

// Walks the sorted indices and advances only when the wanted one is found. Used indices 3, 0, 1
// sort to 0, 1, 3 and give 2; an empty group gives 0. Duplicates and negative indices do not
// disturb the count.
int HoldItemUtilities::LowestFreeIndex(const HoldItemGroup& holdItems) {
    std::vector<int> used;
    used.reserve(holdItems.size());
    for (const auto& h : holdItems) used.push_back(h.itemIndex);
    std::sort(used.begin(), used.end());
    int i = 0;
    for (int u : used)
        if (u == i) ++i;
    return i;
}

void HoldItemUtilities::AddHoldItemToGroup(HoldItemGroup& holdItems, HoldItem holdItem) {
    // Whatever index the stack arrives with is discarded. Code that needs a particular cell sets
    // itemIndex and appends to the group itself.
    holdItem.itemIndex = LowestFreeIndex(holdItems);
    holdItems.push_back(std::move(holdItem));
}

void HoldItemUtilities::RemoveHoldItem(HoldItemGroup& holdItems, const std::string& itemID) {
    std::erase_if(holdItems, [&](const HoldItem& h) { return h.itemID == itemID; });
}

void HoldItemUtilities::ReduceHoldItem(HoldItemGroup& holdItems, const std::string& itemID, int number) {
    if (number <= 0) {
        Log::WarningF("物品数量无效：{0}", number);
        return;
    }
    auto it = FindById(holdItems, itemID);
    if (it == holdItems.end()) return;
    // Taking more than the stack holds empties it without reporting the shortfall: 3 minus 5
    // becomes 0, and the stack is removed.
    it->itemNumber = std::max(it->itemNumber - number, 0);
    if (it->itemNumber <= 0) RemoveHoldItem(holdItems, itemID);
}

bool HoldItemUtilities::RemoveHoldItemByNumber(HoldItemGroup& holdItems, const std::string& itemConfigID, int number) {
    // Nothing to take is done at once (true, unchanged); a negative count would add items, so it is refused.
    if (number < 0) {
        Log::WarningF("物品数量无效：{0}", number);
        return false;
    }
    // The total is checked before any stack is touched, so a refusal leaves the group unchanged.
    if (GetAllHoldItemNumber(holdItems, itemConfigID) < number) {
        Log::Info("物品不足，扣除失败");
        return false;
    }
    int remaining = number;
    std::vector<std::string> emptied;
    for (auto& h : holdItems) {
        if (h.itemConfigID != itemConfigID) continue;
        // A negative result is the amount still owed. Taking 5 from stacks of 3 and 4: the first
        // goes to -2, leaving 2 to take and marking it emptied; the second goes to 2, remaining
        // becomes -2 and the loop stops.
        h.itemNumber -= remaining;
        remaining = -h.itemNumber;
        Log::InfoF("Remove {0} Count {1}", h.itemNumber, remaining);
        if (h.itemNumber <= 0) emptied.push_back(h.itemID);
        if (remaining < 1) break;
    }
    // Emptied stacks are removed only after the walk, since erasing inside the loop would
    // invalidate its iteration.
    for (const auto& id : emptied) RemoveHoldItem(holdItems, id);
    return true;
}

int HoldItemUtilities::GetAllHoldItemNumber(const HoldItemGroup& holdItems, const std::string& itemConfigID) {
    int total = 0;
    for (const auto& h : holdItems)
        if (h.itemConfigID == itemConfigID) total += h.itemNumber;
    return total;
}

HoldItem* HoldItemUtilities::GetHoldItem(HoldItemGroup& holdItems, const std::string& itemID) {
    auto it = FindById(holdItems, itemID);
    return it == holdItems.end() ? nullptr : &*it;
}

const HoldItem* HoldItemUtilities::GetHoldItem(const HoldItemGroup& holdItems, const std::string& itemID) {
    // Casting const away lets both overloads share one lookup. The lookup changes nothing, and the
    // result is const again for the caller.
    return GetHoldItem(const_cast<HoldItemGroup&>(holdItems), itemID);
}

HoldItem* HoldItemUtilities::GetHoldItem(HoldItemGroup&, int) { return nullptr; }

// Looks for the cell index, not the list position, and answers null for a free cell. The pointer
// must not be kept across an addition or removal.
HoldItem* HoldItemUtilities::GetHoldItemAt(HoldItemGroup& holdItems, int itemIndex) {
    for (auto& h : holdItems)
        if (h.itemIndex == itemIndex) return &h;
    return nullptr;
}

void HoldItemUtilities::SwitchHoldItemData(const ItemSlot& myself, const ItemSlot& other) {
    if (myself.holdItemGroup == nullptr || other.holdItemGroup == nullptr) return;
    // Groups are compared by address: two lists with equal contents are still different groups.
    if (myself.holdItemGroup != other.holdItemGroup) {
        SwitchItemOnOtherGroup(myself, other);
    } else {
        SwitchItemOnSameGroup(myself, other);
        Log::Info("同组交换");
    }
}

void HoldItemUtilities::SwitchItemOnSameGroup(const ItemSlot& myself, const ItemSlot& other) {
    if (myself.holdItemGroup == nullptr) return;
    HoldItemGroup& g = *myself.holdItemGroup;
    const std::string a = myself.itemID;
    const std::string b = TargetId(other);
    auto itA = FindById(g, a);
    // Without the a == b test, a stackable item dropped onto itself would be merged with itself,
    // turning 30 into 60.
    if (itA == g.end() || a == b) return;  // nothing dragged, or dropped onto itself
    if (b == kEmptyItemID) {
        // A move within the group only changes the cell index; the stack keeps its place in the
        // list.
        itA->itemIndex = other.itemGridIndex;
        return;
    }
    auto itB = FindById(g, b);
    if (itB == g.end()) return;
    if (itA->itemConfigID == itB->itemConfigID && Stackable(itA->itemConfigID)) {
        if (itA->gameAttribute.Equals(itB->gameAttribute)) {
            // Merging works on a copy because the removals below invalidate itA and itB. The
            // result keeps the dragged stack's id and takes the target's cell.
            HoldItem merged = *itA;
            merged.itemIndex = other.itemGridIndex;
            merged.itemNumber += itB->itemNumber;
            RemoveHoldItem(g, merged.itemID);
            RemoveHoldItem(g, b);
            g.push_back(std::move(merged));
            Log::Info("同组交换，和相同配置且可堆叠的物品交换成功");
            StackSetup(g);
            return;
        }
        Log::Info("同组交换，和相同配置且可堆叠的物品合并失败，属性不同");
    }
    // Equipment, different kinds and stacks with unequal attributes end here and trade cells.
    SwitchHoldItem(g, a, b);
}

void HoldItemUtilities::SwitchItemOnOtherGroup(const ItemSlot& myself, const ItemSlot& other) {
    if (myself.holdItemGroup == nullptr || other.holdItemGroup == nullptr) return;
    HoldItemGroup& g1 = *myself.holdItemGroup;
    HoldItemGroup& g2 = *other.holdItemGroup;
    const std::string a = myself.itemID;
    const std::string b = TargetId(other);
    auto itA = FindById(g1, a);
    if (itA == g1.end()) return;
    if (b == kEmptyItemID) {
        // Copied before the removal, which would leave itA pointing at nothing usable. The id
        // stays the same in the new group.
        HoldItem moved = *itA;
        moved.itemIndex = other.itemGridIndex;
        RemoveHoldItem(g1, a);
        g2.push_back(std::move(moved));
        Log::Info("不同组交换，和空位置交换成功");
        return;
    }
    auto itB = FindById(g2, b);
    if (itB == g2.end()) return;
    if (itA->itemConfigID == itB->itemConfigID && Stackable(itA->itemConfigID) &&
        itA->gameAttribute.Equals(itB->gameAttribute)) {
        // The merged stack lives in the target group only, so that is the group whose stacks are
        // split again below.
        HoldItem merged = *itA;
        merged.itemIndex = other.itemGridIndex;
        merged.itemNumber += itB->itemNumber;
        RemoveHoldItem(g1, a);
        RemoveHoldItem(g2, b);
        g2.push_back(std::move(merged));
        Log::Info("不同组交换，和相同配置且可堆叠的物品交换成功");
        StackSetup(g2);
        return;
    }
    Log::InfoF("my{0} other{1}", a, b);
    // Both stacks are copied before either is removed, and each takes the cell the other came
    // from. For example, cell 2 here and cell 7 there end up exchanged, with the ids unchanged.
    HoldItem movedA = *itA;
    HoldItem movedB = *itB;
    movedB.itemIndex = myself.itemGridIndex;
    movedA.itemIndex = other.itemGridIndex;
    RemoveHoldItem(g1, a);
    RemoveHoldItem(g2, b);
    g1.push_back(std::move(movedB));
    g2.push_back(std::move(movedA));
    Log::Info("不同组交换，和不同配置且可堆叠的物品交换成功");
}

void HoldItemUtilities::SwitchHoldItem(HoldItemGroup& holdItems, const std::string& myselfItemID,
                                       const std::string& otherItemID) {
    auto itA = FindById(holdItems, myselfItemID);
    auto itB = FindById(holdItems, otherItemID);
    if (itA == holdItems.end() || itB == holdItems.end()) return;
    // Only the cell indices are exchanged; both stacks keep their list positions.
    std::swap(itA->itemIndex, itB->itemIndex);
}

// Splits each oversized stack and leaves the original holding exactly MaxStack in its own cell.
// With a limit of 100, 250 first gives away one stack of 100, then one of 50, and keeps 100; 150
// only gives away 50. Each split-off part gets a new id and the lowest free cell, without a check
// against any capacity.
void HoldItemUtilities::StackSetup(HoldItemGroup& holdItems) {
    // By position, including stacks appended during the walk (they are at most 100, so they never split).
    for (size_t i = 0; i < holdItems.size(); ++i) {
        // The count is captured once because the original shrinks during the split, while both the
        // number of full parts and the remainder depend on the starting amount.
        int n = holdItems[i].itemNumber;
        if (n <= MaxStack) continue;
        if (n >= 2 * MaxStack) {
            for (int k = 0; k < n / MaxStack - 1; ++k) {
                // The stack is addressed by position each time, since adding a clone can move the
                // list's contents.
                HoldItem clone = HoldItem::CloneHoldItem(holdItems[i]);
                clone.itemNumber = MaxStack;
                holdItems[i].itemNumber -= MaxStack;
                AddHoldItemToGroup(holdItems, std::move(clone));
            }
        }
        if (n % MaxStack != 0) {
            HoldItem clone = HoldItem::CloneHoldItem(holdItems[i]);
            clone.itemNumber = n % MaxStack;
            holdItems[i].itemNumber -= n % MaxStack;
            AddHoldItemToGroup(holdItems, std::move(clone));
        }
    }
    Log::Info("合并物体，设置堆叠");
}

void HoldItemUtilities::SortHoldItem(HoldItemGroup& holdItems) {
    std::erase_if(holdItems, [](const HoldItem& h) { return h.itemID.empty(); });

    // Kinds in order of first appearance; each kind's stacks by id, in list order.
    std::vector<std::string> kinds;
    std::map<std::string, std::vector<std::string>> stacksOf;
    for (const auto& h : holdItems) {
        auto& ids = stacksOf[h.itemConfigID];
        // The id list of a kind is empty only at its first stack, so each kind is recorded once.
        if (ids.empty()) kinds.push_back(h.itemConfigID);
        ids.push_back(h.itemID);
    }
    for (const auto& kind : kinds) {
        const auto& ids = stacksOf[kind];
        // A single stack has nothing to merge with, which also spares the configuration lookup and
        // its log line.
        if (ids.size() < 2) continue;
        auto config = FindItemConfig(kind);
        // An unknown kind (logged above) is left unmerged rather than guessed stackable.
        if (!config || config->itemType == GameEnum::ItemType::装备) continue;
        for (size_t i = 1; i < ids.size(); ++i) {
            // Both stacks are looked up again on each pass, because removing a merged one shifts
            // those behind it. Later stacks are compared with the first, which collects the counts
            // of those with equal attributes.
            HoldItem* first = GetHoldItem(holdItems, ids[0]);
            HoldItem* next = GetHoldItem(holdItems, ids[i]);
            if (first == nullptr || next == nullptr || !next->gameAttribute.Equals(first->gameAttribute)) continue;
            first->itemNumber += next->itemNumber;
            RemoveHoldItem(holdItems, ids[i]);
        }
    }
    // Splitting must come before the numbering below: it adds stacks, which would invalidate the
    // collected pointers and leave the new stacks outside the sorted order.
    StackSetup(holdItems);

    std::map<std::string, std::vector<HoldItem*>> byKind;  // ordinal order of the key
    for (auto& h : holdItems) byKind[h.itemConfigID].push_back(&h);
    int index = 0;
    // Cells are numbered from 0 without gaps, kind by kind. The list itself keeps its order; only
    // itemIndex changes.
    for (auto& [kind, stacks] : byKind)
        for (HoldItem* h : stacks) h->itemIndex = index++;
}

bool HoldItemUtilities::IsEquipType(const std::shared_ptr<ItemConfig>& itemConfig) {
    if (itemConfig && itemConfig->itemType == GameEnum::ItemType::装备) {
        Log::Info("是装备类型，该物品无法叠加");
        return true;
    }
    return false;
}

// An unregistered key also answers false, so false does not prove that the kind can be stacked.
bool HoldItemUtilities::IsEquipType(const std::string& itemConfigUUID) {
    auto config = FindItemConfig(itemConfigUUID);
    return config && config->itemType == GameEnum::ItemType::装备;
}

void HoldItemUtilities::CheckHoldItem(HoldItemGroup* holdItems) {
    if (holdItems == nullptr) return;
    for (auto& h : *holdItems) {
        // An empty id counts as blank too, since all_of is true for an empty range. The characters
        // are taken as unsigned char because isspace is undefined for negative values.
        bool blank = std::all_of(h.itemID.begin(), h.itemID.end(), [](unsigned char c) { return std::isspace(c); });
        if (blank) h.itemID = GameUtility::GenerateUniqueId();
    }
    // Stacks with no items left, or a negative count, are dropped.
    std::erase_if(*holdItems, [](const HoldItem& h) { return h.itemNumber <= 0; });
}

bool HoldItemUtilities::ContainsItem(const HoldItemGroup& holdItems, const std::string& itemConfigID) {
    return std::any_of(holdItems.begin(), holdItems.end(),
                       [&](const HoldItem& h) { return h.itemConfigID == itemConfigID; });
}

float HoldItemUtilities::GetMoliTotal(const HoldItemGroup& inventorySlots, const HoldItemGroup& bagItems) {
    float total = 0.0f;
    for (const HoldItemGroup* group : {&inventorySlots, &bagItems})
        for (const HoldItem& item : *group)
            total += item.gameAttribute.Moli.currentValue * static_cast<float>(item.itemNumber);
    // Each stack contributes its current Moli times its count, so a value of 2.5 on a stack of 4
    // adds 10. Two empty groups give 0.
    return total;
}
