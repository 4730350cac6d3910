#pragma once
// The inventory rules. Everything works on plain item groups (a list of stacks with a capacity kept by the
// owner), so screens, pickups and tests use the same rules; cells redraw from the data afterwards. Nothing
// here is shown to the player: refusals come back as a failure action or false, and are logged.
#include "data/HoldItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ItemConfig;

using HoldItemGroup = std::vector<HoldItem>;

class HoldItemUtilities {
public:
    static constexpr int MaxStack = 100;

    // One end of a drag: the group a cell belongs to, the cell's slot, and the id of the stack it shows
    // ("-1" for an empty cell). The item cell turns itself into this.
    struct ItemSlot {
        HoldItemGroup* holdItemGroup = nullptr;
        int itemGridIndex = 0;
        std::string itemID = kEmptyItemID;
    };

    // Adds `number` items under the capacity, stacking onto the first equal stack below 100 (the sum is
    // not limited until the next merge or sort); otherwise a new stack in the lowest free slot.
    static void AddItemToGroup(const std::shared_ptr<ItemConfig>& itemConfig, int number, HoldItemGroup& holdItemGroup,
                               int capacity, const std::function<void()>& OnSuccessful = {},
                               const std::function<void()>& OnFail = {});
    // Gives the stack the lowest free slot and appends it; no capacity test.
    static void AddHoldItemToGroup(HoldItemGroup& holdItems, HoldItem holdItem);
    static int LowestFreeIndex(const HoldItemGroup& holdItems);
    static void RemoveHoldItem(HoldItemGroup& holdItems, const std::string& itemID);
    // The stack loses `number` items, never below 0; at 0 it is removed. A count of 0 or less is refused.
    static void ReduceHoldItem(HoldItemGroup& holdItems, const std::string& itemID, int number);
    // Takes `number` items of one kind across its stacks; false (group unchanged) when too few or negative;
    // 0 answers true and changes nothing.
    static bool RemoveHoldItemByNumber(HoldItemGroup& holdItems, const std::string& itemConfigID, int number);
    static int GetAllHoldItemNumber(const HoldItemGroup& holdItems, const std::string& itemConfigID);
    static HoldItem* GetHoldItem(HoldItemGroup& holdItems, const std::string& itemID);
    static const HoldItem* GetHoldItem(const HoldItemGroup& holdItems, const std::string& itemID);
    // Kept for completeness of the toolbox: a lookup by number never finds anything.
    static HoldItem* GetHoldItem(HoldItemGroup& holdItems, int itemConfigID);
    // The stack shown in a slot, or none.
    static HoldItem* GetHoldItemAt(HoldItemGroup& holdItems, int itemIndex);

    // The drop of the dragged cell `myself` onto the cell `other`. A drop naming a stack that is not in
    // its group, or a stack dropped onto itself, changes nothing.
    static void SwitchHoldItemData(const ItemSlot& myself, const ItemSlot& other);
    static void SwitchItemOnSameGroup(const ItemSlot& myself, const ItemSlot& other);
    static void SwitchItemOnOtherGroup(const ItemSlot& myself, const ItemSlot& other);
    // Exchanges the slots of two stacks; nothing when either is missing.
    static void SwitchHoldItem(HoldItemGroup& holdItems, const std::string& myselfItemID, const std::string& otherItemID);

    // Splits every stack above 100 into stacks of 100 and a remainder in the lowest free slots.
    static void StackSetup(HoldItemGroup& holdItems);
    // Merges equal stacks of a kind, splits, and renumbers the slots by kind key.
    static void SortHoldItem(HoldItemGroup& holdItems);

    // True for equipment, with "是装备类型，该物品无法叠加" logged.
    static bool IsEquipType(const std::shared_ptr<ItemConfig>& itemConfig);
    // True when the registered item of that key is equipment; no log.
    static bool IsEquipType(const std::string& itemConfigUUID);

    // New ids for stacks without one, then removes stacks of 0 or less.
    static void CheckHoldItem(HoldItemGroup* holdItems);
    static bool ContainsItem(const HoldItemGroup& holdItems, const std::string& itemConfigID);
    static bool HoldGroupIsNull(const HoldItemGroup& holdItems) { return holdItems.empty(); }

    // The Moli carried: each stack's own current Moli times its count, over the quick bar, then the bag.
    // Monster levels and the bag screen read it; the stash does not count.
    static float GetMoliTotal(const HoldItemGroup& inventorySlots, const HoldItemGroup& bagItems);
};
