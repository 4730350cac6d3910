/*
 * Pairs the widget handles that Reflect names with the item config last given to InitGrid, which
 * must run before a click can report an item.
 */
#pragma once
// One cell of the blueprint exchange (the list and the purchase popup).
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"

#include <functional>
#include <memory>

class ItemConfig;

class ExchangeItemGrid : public engine::Component {
public:
    engine::Handle<engine::Image> itemIconBG;
    engine::Handle<engine::Image> itemIcon;
    engine::Handle<engine::TextLabel> itemNumber;
    engine::Handle<engine::Button> button;
    // Shared ownership keeps the config alive for the click, which reads this field rather than a
    // captured copy.
    std::shared_ptr<ItemConfig> currentItemConfig;

    void Reflect(engine::Fields& f) override {
        f("itemIconBG", itemIconBG);
        f("itemIcon", itemIcon);
        f("itemNumber", itemNumber);
        f("button", button);
    }
    void InitGrid(const std::shared_ptr<ItemConfig>& itemConfig, int number,
                  std::function<void(const std::shared_ptr<ItemConfig>&)> clickEvent);
};
