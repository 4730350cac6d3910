/*
 * Fills one exchange cell from an item config and a number, then reports clicks with the config
 * the cell holds at that moment. A widget that is not set is skipped, so templates may leave parts
 * out.
 */
#include "screens/ExchangeItemGrid.h"

#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "engine/core/TypeRegistry.h"
#include "screens/LevelItemGrid.h"
#include "ui/ItemGrid.h"

ENGINE_REGISTER_COMPONENT(ExchangeItemGrid);

void ExchangeItemGrid::InitGrid(const std::shared_ptr<ItemConfig>& itemConfig, int number,
                                std::function<void(const std::shared_ptr<ItemConfig>&)> clickEvent) {
    currentItemConfig = itemConfig;
    if (itemConfig) {
        if (engine::Image* icon = itemIcon.Get()) icon->sprite = ItemGrid::SpriteOf(itemConfig->itemIcon);
        if (engine::Image* bg = itemIconBG.Get()) bg->sprite = ItemGrid::SpriteOf(LevelItemGrid::IconBackgroundOf(*itemConfig));
    }
    if (engine::TextLabel* n = itemNumber.Get()) n->SetText(std::to_string(number));
    // The name under the cell, when the template has a label for it.
    if (engine::SceneObject* nameObject = Owner()->FindChild("itemName"))
        if (auto* name = nameObject->Get<engine::TextLabel>(); name && itemConfig) name->SetText(itemConfig->itemName);
    if (engine::Button* b = button.Get()) {
        engine::Handle<ExchangeItemGrid> self(this);
        // The handle is resolved on click, so a cell that no longer exists reports nothing. With a
        // null clickEvent, as the purchase popup passes, the click only plays its sound.
        b->onClick.AddListener([self, clickEvent] {
            if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
            if (ExchangeItemGrid* cell = self.Get(); cell && clickEvent) clickEvent(cell->currentItemConfig);
        });
    }
}
