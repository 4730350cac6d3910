/*
 * Builds new stacks; cloning goes through the constructor rather than a plain copy, because a
 * plain copy would carry the source's itemID along.
 */
#include "data/HoldItem.h"

#include "data/GameUtility.h"

HoldItem::HoldItem(std::string configUUID, GameAttribute attribute, int number, int index)
    : itemID(GameUtility::GenerateUniqueId()),
      itemConfigID(std::move(configUUID)),
      itemNumber(number),
      itemIndex(index),
      gameAttribute(std::move(attribute)) {}

HoldItem HoldItem::CloneHoldItem(const HoldItem& item) {
    return HoldItem(item.itemConfigID, item.gameAttribute, item.itemNumber, item.itemIndex);
}
