#pragma once
// The bag of the level world, opened from the HUD: the five coin counts, the carried Moli with its
// warning, the quick-bar slots and the bag as two grids between which stacks are dragged, a sort
// button, and the details of the item last clicked or dragged. It changes the archive's item lists in
// place and saves nothing; closing it shows the HUD again with its quick bar rebuilt.
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/ItemGrid.h"
#include "ui/PopupUIView.h"

#include <memory>
#include <vector>

class ArchiveData;

class BagPopupUIView : public PopupUIView {
public:
    engine::Handle<engine::Button> bg;
    engine::Handle<engine::SceneObject> inventorySlotParent;
    engine::Handle<engine::SceneObject> bagItemGridsParent;
    std::shared_ptr<engine::Template> itemGrid;
    engine::Handle<engine::SceneObject> itemDragParent;
    engine::Handle<engine::Button> sortBagItem;
    engine::Handle<engine::TextLabel> copperCoin, sliverCoin, goldCoin, magicCoin, runeCoin;
    engine::Handle<engine::TextLabel> moliTotal;
    engine::Handle<engine::TextLabel> itemInfo_ItemName;
    engine::Handle<engine::TextLabel> itemInfo_Description;
    engine::Handle<engine::TextLabel> itemInfo_ItemSellingPrice;
    engine::Handle<engine::Button> itemInteractiveButton;

    void Reflect(engine::Fields& f) override;
    void StartInitView() override;
    void CloseView() override;
    void InitBtn();
    void InitCoin();
    void RefreshAll();
    void RefreshToolGrid() {}
    void RefreshToolView();
    void RefreshBagView();
    void DisplayItemInfo(const std::vector<ItemGrid*>& itemGrids);

    // The Moli the player carries in the current archive (quick-bar slots and bag); 0 without one.
    static float GetMoliTotal();

private:
    std::vector<ItemGrid*> RefreshGroup(int capacity, HoldItemGroup* group, engine::SceneObject* parent);
    // The grids point into this archive's lists: it stays alive while the bag is open.
    std::shared_ptr<ArchiveData> archive_;
};
