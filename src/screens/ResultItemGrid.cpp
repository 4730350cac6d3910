/*
 * Fills one product cell from an item config, leaving the icon, backdrop and durability bar to the
 * shared drawing helper.
 */
#include "screens/ResultItemGrid.h"

#include "GameConfig/ItemConfig.h"
#include "engine/core/TypeRegistry.h"
#include "screens/CraftedItemInfoGrid.h"

ENGINE_REGISTER_COMPONENT(ResultItemGrid);

void ResultItemGrid::InitGrid(const std::shared_ptr<ItemConfig>& itemConfig, int number) {
    if (!itemConfig) return;
    CraftedItemInfoGrid::ShowItem(*itemConfig, itemIcon.Get(), itemIconBG.Get(), itemDurability.Get());
    // A count of 1 or less blanks the label; 3 shows "×3".
    if (engine::TextLabel* n = itemNumber.Get()) n->SetText(number > 1 ? "×" + std::to_string(number) : "");
}
