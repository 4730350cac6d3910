/*
 * Declares a list cell that keeps its blueprint config beside the widgets, so that a click can
 * hand that config back to the list's owner.
 */
#pragma once
// One known blueprint in the crafting screen's list.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"

#include <functional>
#include <memory>

class ItemConfig;

class BlueprintGrid : public engine::Component {
public:
    engine::Handle<engine::Image> itemIcon;
    engine::Handle<engine::Button> button;
    // Assigned by InitGrid and left out of Reflect; null before that call.
    std::shared_ptr<ItemConfig> blueprinfItemConfig;

    void Reflect(engine::Fields& f) override {
        f("itemIcon", itemIcon);
        f("button", button);
    }
    void InitGrid(const std::shared_ptr<ItemConfig>& itemConfig,
                  std::function<void(const std::shared_ptr<ItemConfig>&)> clickEvent);
};
