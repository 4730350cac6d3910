#pragma once
// The tower's bag: the five coin counts, the quick-bar slots and the bag, the Moli the player carries,
// and the details of the item last clicked or dragged.
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/ItemGrid.h"

#include <memory>
#include <vector>

class ArchiveData;

class TowerBagView : public engine::Component {
public:
    engine::Handle<engine::Button> close;
    engine::Handle<engine::SceneObject> inventorySlotParent;
    engine::Handle<engine::SceneObject> bagItemGridsParent;
    std::shared_ptr<engine::Template> itemGrid;
    engine::Handle<engine::SceneObject> itemDragParent;
    engine::Handle<engine::Button> sortBagItem;
    engine::Handle<engine::TextLabel> copperCoin, sliverCoin, goldCoin, magicCoin, runeCoin, moliTotal;
    engine::Handle<engine::TextLabel> itemInfo_ItemName;
    engine::Handle<engine::TextLabel> itemInfo_Description;
    engine::Handle<engine::TextLabel> itemInfo_ItemSellingPrice;
    engine::Handle<engine::Button> itemInteractiveButton;

    void Reflect(engine::Fields& f) override;
    void InitView();
    void InitCoin();
    void RefreshAll();
    void RefreshToolView();
    void RefreshBagView();
    float GetMoliTotal() const;
    void DisplayItemInfo(const std::vector<ItemGrid*>& itemGrids);
    void CloseView();

    // Carried Moli: each stack's own Moli times its count, quick-bar slots first, then the bag.
    static float MoliTotalOf(const ArchiveData& archive);

private:
    void ShowItem(ItemGrid* cell);
    std::shared_ptr<ArchiveData> archive_;
};
