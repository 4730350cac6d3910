#pragma once
// One owned stack of items. Its attribute record is its own (by value): a stack split off another can be
// worn down without touching its siblings.
#include "data/GameAttribute.h"

#include <string>

class HoldItem {
public:
    std::string itemID;        // unique across every group
    std::string itemConfigID;  // configUUID of the stack's ItemConfig
    int itemNumber = 0;
    int itemIndex = 0;         // the slot (cell index) within its group
    GameAttribute gameAttribute;

    HoldItem() = default;  // for reading stored stacks
    HoldItem(std::string configUUID, GameAttribute attribute, int number, int index);

    // A new stack with a new id and the source's kind, count, slot and a copy of its attributes.
    static HoldItem CloneHoldItem(const HoldItem& item);

    void Reflect(engine::Fields& f) {
        f("itemID", itemID);
        f("itemConfigID", itemConfigID);
        f("itemNumber", itemNumber);
        f("itemIndex", itemIndex);
        f("gameAttribute", gameAttribute);
    }
};

// The id an empty item cell shows.
inline constexpr const char* kEmptyItemID = "-1";
