#pragma once
// One material of the selected recipe: held and needed counts. The product cell (ResultItemGrid) shares
// the look, without counts.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"
#include "ui/DynamicColorProgressBar.h"

#include <memory>

class ItemConfig;

class CraftedItemInfoGrid : public engine::Component {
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
    // `heldNumber`: the bag's and the stash's count together, read now.
    void InitGrid(const std::shared_ptr<ItemConfig>& itemConfig, int needNumber);
    // Icon, quality frame and (for equipment only) the durability bar.
    static void ShowItem(const ItemConfig& itemConfig, engine::Image* icon, engine::Image* background,
                         DynamicColorProgressBar* durability);
};
