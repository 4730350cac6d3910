#pragma once
// One cell of the reward list: icon, frame, count and (for equipment) the template's durability bar.
#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"
#include "ui/DynamicColorProgressBar.h"

#include <memory>

class ItemConfig;

class RewardItemGrid : public engine::Component {
public:
    engine::Handle<engine::Image> itemIcon;
    engine::Handle<engine::Image> itemIconBG;
    engine::Handle<engine::TextLabel> itemNumber;
    engine::Handle<DynamicColorProgressBar> itemDurability;

    void Reflect(engine::Fields& f) override;
    void InitGrid(const std::shared_ptr<ItemConfig>& itemConfig, int itemNumber);
};
