/*
 * Sets up one blueprint cell: it stores the config, draws icon and name, and wires the button to
 * the callback of the list that created it. InitGrid adds a listener on each call, so it is meant
 * to run once per cell.
 */
#include "screens/BlueprintGrid.h"

#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "engine/core/TypeRegistry.h"
#include "ui/ItemGrid.h"

ENGINE_REGISTER_COMPONENT(BlueprintGrid);

void BlueprintGrid::InitGrid(const std::shared_ptr<ItemConfig>& itemConfig,
                             std::function<void(const std::shared_ptr<ItemConfig>&)> clickEvent) {
    blueprinfItemConfig = itemConfig;
    if (engine::Image* icon = itemIcon.Get(); icon && itemConfig) icon->sprite = ItemGrid::SpriteOf(itemConfig->itemIcon);
    // The name under the icon, when the template has a label for it.
    if (engine::TextLabel* name = Owner()->GetInChildren<engine::TextLabel>(true); name && itemConfig)
        name->SetText(itemConfig->itemName);
    if (engine::Button* b = button.Get()) {
        engine::Handle<BlueprintGrid> self(this);
        b->onClick.AddListener([self, clickEvent] {
            if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
            // Passes the config stored in the cell at the time of the click, and nothing if the
            // cell is gone or the callback is empty.
            if (BlueprintGrid* cell = self.Get(); cell && clickEvent) clickEvent(cell->blueprinfItemConfig);
        });
    }
}
