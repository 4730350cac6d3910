#pragma once
// One slot of the HUD's quick bar. Selecting it puts its stack (or empty hands) in the player's hands.
#include "data/HoldItem.h"
#include "engine/scene/Component.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/DynamicColorProgressBar.h"

#include <functional>
#include <optional>

class InventorySlotGrid : public engine::Component {
public:
    engine::Handle<engine::Image> itemIcon;
    engine::Handle<engine::Image> itemIconBG;
    engine::Handle<engine::TextLabel> itemNumber;
    engine::Handle<DynamicColorProgressBar> itemDurability;
    engine::Handle<engine::Image> heightLight;
    engine::Handle<engine::Button> button;
    // The stack shown, as it was when the bar was built; none for an empty slot.
    std::optional<HoldItem> currentHoldItem;
    int gridIndex = 0;

    void Reflect(engine::Fields& f) override;
    // Replaces the slot's click binding: click sound, `clickEvent(gridIndex)`, then Select.
    void InitGrid(const HoldItem* holdItem, int index, std::function<void(int)> clickEvent);
    void SetNull();
    void SetGridInfo(const HoldItem* holdItem);
    void Select();
    void ResetHeightLight();
};
