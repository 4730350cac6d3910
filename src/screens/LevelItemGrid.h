#pragma once
// One item of a level's targets or rewards (also the exchange's cells use its frame rule).
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"

#include <functional>
#include <memory>
#include <string>

class ItemConfig;

class LevelItemGrid : public engine::Component {
public:
    engine::Handle<engine::Image> itemIconBG;
    engine::Handle<engine::Image> itemIcon;
    engine::Handle<engine::TextLabel> itemNumber;
    engine::Handle<engine::Button> button;
    std::shared_ptr<ItemConfig> currentItemConfig;

    void Reflect(engine::Fields& f) override {
        f("itemIconBG", itemIconBG);
        f("itemIcon", itemIcon);
        f("itemNumber", itemNumber);
        f("button", button);
    }
    void InitGrid(const std::shared_ptr<ItemConfig>& itemConfig, int number,
                  std::function<void(const std::shared_ptr<ItemConfig>&)> clickEvent);

    // The frame of a cell that singles blueprints out: the blueprint frame, else the quality's.
    static std::string IconBackgroundOf(const ItemConfig& itemConfig);
    // The quality's frame, whatever the item's kind.
    static std::string QualityBackgroundOf(const ItemConfig& itemConfig);
};
