/*
 * Fills one reward cell from an item config and a count. It works from the config alone, with no
 * stack to look up, so the durability bar is hidden for items other than equipment and is not
 * given a value here.
 */
#include "ui/RewardItemGrid.h"

#include "GameConfig/GeneralConfig.h"
#include "GameConfig/ItemConfig.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "game/GameManager.h"
#include "ui/ItemGrid.h"

ENGINE_REGISTER_COMPONENT(RewardItemGrid);

void RewardItemGrid::Reflect(engine::Fields& f) {
    f("itemIcon", itemIcon);
    f("itemIconBG", itemIconBG);
    f("itemNumber", itemNumber);
    f("itemDurability", itemDurability);
}

void RewardItemGrid::InitGrid(const std::shared_ptr<ItemConfig>& itemConfig, int number) {
    // Without a config the cell keeps what it showed before.
    if (!itemConfig) return;
    if (engine::Image* icon = itemIcon.Get()) icon->sprite = ItemGrid::SpriteOf(itemConfig->itemIcon);
    GameManager* gm = GameManager::Instance();
    // Without a general config the icon is still set and the frame stays as it was.
    if (engine::Image* bg = itemIconBG.Get(); bg && gm && gm->generalConfig) {
        // A blueprint wears the blueprint frame whatever its quality.
        const std::string& key = itemConfig->itemType == GameEnum::ItemType::图纸
                                     ? gm->generalConfig->ItemTypeBackground(GameEnum::ItemType::图纸)
                                     : gm->generalConfig->QualityBackground(itemConfig->itemQuality);
        bg->sprite = ItemGrid::SpriteOf(key);
    }
    if (itemConfig->itemType != GameEnum::ItemType::装备)
        if (DynamicColorProgressBar* bar = itemDurability.Get()) bar->Owner()->SetActive(false);
    if (engine::TextLabel* n = itemNumber.Get()) n->SetText(fmt::format(fmt::runtime("{0}"), number));
}
