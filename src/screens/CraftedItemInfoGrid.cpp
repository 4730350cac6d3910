/*
 * Draws an item into a cell and, for a recipe material, adds the held and needed counts. ShowItem
 * is static and takes its widgets as pointers that may each be null, so a cell of another type can
 * share the drawing.
 */
#include "screens/CraftedItemInfoGrid.h"

#include "GameConfig/ItemConfig.h"
#include "data/GameLocalDataManager.h"
#include "engine/core/TypeRegistry.h"
#include "screens/CraftedItemView.h"
#include "screens/LevelItemGrid.h"
#include "ui/ItemGrid.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(CraftedItemInfoGrid);

void CraftedItemInfoGrid::ShowItem(const ItemConfig& itemConfig, engine::Image* icon, engine::Image* background,
                                   DynamicColorProgressBar* durability) {
    if (icon) icon->sprite = ItemGrid::SpriteOf(itemConfig.itemIcon);
    if (background) background->sprite = ItemGrid::SpriteOf(LevelItemGrid::QualityBackgroundOf(itemConfig));
    if (durability) durability->Owner()->SetActive(itemConfig.itemType == GameEnum::ItemType::装备);
}

void CraftedItemInfoGrid::InitGrid(const std::shared_ptr<ItemConfig>& itemConfig, int needNumber) {
    if (!itemConfig) return;
    ShowItem(*itemConfig, itemIcon.Get(), itemIconBG.Get(), itemDurability.Get());
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    // Without a current archive the count is 0, so a need of 3 reads "0/3". The text is not
    // updated later; the cell has to be set up again after a craft.
    const int held = data && data->currentArchiveData ? CraftedItemView::HeldNumber(*data->currentArchiveData, itemConfig->configUUID) : 0;
    if (engine::TextLabel* n = itemNumber.Get()) n->SetText(fmt::format(fmt::runtime("{0}/{1}"), held, needNumber));
}
