/*
 * Fills an item cell with icon, frame and count, and forwards clicks with the item the cell holds.
 * The two static rules choose a frame name from the general configuration; InitGrid uses the one
 * that singles out 图纸 items. ItemGrid::SpriteOf turns the names into sprites.
 */
#include "screens/LevelItemGrid.h"

#include "GameConfig/GeneralConfig.h"
#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameManager.h"
#include "ui/ItemGrid.h"

ENGINE_REGISTER_COMPONENT(LevelItemGrid);

std::string LevelItemGrid::QualityBackgroundOf(const ItemConfig& itemConfig) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->generalConfig) return {};
    return gm->generalConfig->QualityBackground(itemConfig.itemQuality);
}

// The type is tested before the quality, so a 图纸 item has the same frame at any quality.
std::string LevelItemGrid::IconBackgroundOf(const ItemConfig& itemConfig) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->generalConfig) return {};
    if (itemConfig.itemType == GameEnum::ItemType::图纸)
        return gm->generalConfig->ItemTypeBackground(GameEnum::ItemType::图纸);
    return gm->generalConfig->QualityBackground(itemConfig.itemQuality);
}

void LevelItemGrid::InitGrid(const std::shared_ptr<ItemConfig>& itemConfig, int number,
                             std::function<void(const std::shared_ptr<ItemConfig>&)> clickEvent) {
    currentItemConfig = itemConfig;
    // A null item keeps the previous icon and frame, while the number is still written.
    if (itemConfig) {
        if (engine::Image* icon = itemIcon.Get()) icon->sprite = ItemGrid::SpriteOf(itemConfig->itemIcon);
        if (engine::Image* bg = itemIconBG.Get()) bg->sprite = ItemGrid::SpriteOf(IconBackgroundOf(*itemConfig));
    }
    if (engine::TextLabel* n = itemNumber.Get()) n->SetText(std::to_string(number));
    if (engine::Button* b = button.Get()) {
        engine::Handle<LevelItemGrid> self(this);
        b->onClick.AddListener([self, clickEvent] {
            if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
            // The item is read from the cell at click time, so the callback gets the current one,
            // which may be null.
            if (LevelItemGrid* cell = self.Get(); cell && clickEvent) clickEvent(cell->currentItemConfig);
        });
    }
}
