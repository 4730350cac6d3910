#pragma once
// One item slot cell of an item-group grid. An occupied cell can be dragged onto another cell (of this
// grid or another on screen); the cell only reports what was dropped where, the inventory rules change
// the data, and the screen rebuilds its grids from it.
#include "data/HoldItemUtilities.h"
#include "engine/scene/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Pointer.h"
#include "ui/DynamicColorProgressBar.h"

#include <memory>
#include <string>

class ItemConfig;
namespace engine {
class Template;
}

class ItemGrid : public engine::Component, public engine::PointerDragHandler, public engine::PointerClickHandler {
public:
    struct ItemSwitchInfo {
        engine::Handle<ItemGrid> myself;  // the dragged cell
        engine::Handle<ItemGrid> other;   // the cell under the pointer at release
    };

    engine::Handle<engine::Image> item_Icon;
    engine::Handle<engine::Image> item_IconBG;
    engine::Handle<engine::TextLabel> item_Number;
    std::shared_ptr<engine::Sprite> item_Null_Icon;
    engine::Handle<DynamicColorProgressBar> item_Tool_Durability;
    int itemGridIndex = 0;
    std::string itemID = kEmptyItemID;
    bool isDrag = false;
    std::shared_ptr<ItemConfig> itemConfig;
    int currentNumber = 0;
    HoldItemGroup* holdItemGroup = nullptr;

    engine::Event<> OnInitComplete;
    engine::Event<const ItemSwitchInfo&> OnItemSwitchSussesful;
    engine::Event<> OnItemSwitchFailed;
    engine::Event<> _OnBeginDrag;
    engine::Event<> _OnClick;

    engine::Handle<engine::SceneObject> tempItemGridGO;
    engine::Handle<engine::SceneObject> itemDragParent;

    // The template a grid made this cell from (none for the stand-in of a drag); a rebuild of the same
    // grid resets and keeps such a cell instead of making it again.
    std::shared_ptr<engine::Template> madeFrom;
    // Back to a cell as its template makes it: no item, no drag, no listeners.
    void ResetCell();

    void Reflect(engine::Fields& f) override;

    void InitGrid(int number, const std::shared_ptr<ItemConfig>& config, const std::string& itemid, HoldItemGroup* group);
    bool ItemIsNull() const { return itemConfig == nullptr; }
    void InitNullGrid(HoldItemGroup* group);
    void SetIcon();

    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerClick(const engine::PointerEvent& e) override;

    // What the inventory rules need of a cell.
    HoldItemUtilities::ItemSlot Slot() const;
    // A sprite by asset key; none (the loader logs why) for a missing one.
    static std::shared_ptr<engine::Sprite> SpriteOf(const std::string& key);

private:
    void SetRaycast(bool on);
};
