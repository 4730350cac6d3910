/*
 * Declares a small cell component whose handles are set through Reflect and later drawn by a
 * single InitGrid call.
 */
#pragma once
// The selected recipe's product.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"
#include "ui/DynamicColorProgressBar.h"

#include <memory>

// A forward declaration is enough, because the config is only passed here as a reference to a
// shared_ptr.
class ItemConfig;

class ResultItemGrid : public engine::Component {
public:
    engine::Handle<engine::Image> itemIcon;
    engine::Handle<engine::Image> itemIconBG;
    engine::Handle<engine::TextLabel> itemNumber;
    engine::Handle<DynamicColorProgressBar> itemDurability;

    void Reflect(engine::Fields& f) override {
        f("itemIcon", itemIcon);
        f("itemIconBG", itemIconBG);
        f("itemNumber", itemNumber);
        f("itemDurability", itemDurability);
    }
    // The count one craft yields shows beside the icon.
    void InitGrid(const std::shared_ptr<ItemConfig>& itemConfig, int number);
};
