/*
 * Fills the level bag when it opens and redraws both grids after each sort or drag. InitBtn takes
 * hold of the current archive first, because the coin and grid steps after it read archive_ and do
 * nothing while it is null. RefreshGroup has the UI manager build a grid over one of the archive's
 * lists, and DisplayItemInfo then attaches the detail listeners to the cells it returns. Callbacks
 * from the cells lead back to RefreshAll, so a change in one group redraws both.
 */
#include "screens/BagPopupUIView.h"

#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/TypeRegistry.h"
#include "screens/BagPanels.h"
#include "screens/ClickSound.h"
#include "screens/GameUIView.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(BagPopupUIView);

void BagPopupUIView::Reflect(engine::Fields& f) {
    f("bg", bg);
    f("inventorySlotParent", inventorySlotParent);
    f("bagItemGridsParent", bagItemGridsParent);
    f("itemGrid", itemGrid);
    f("itemDragParent", itemDragParent);
    f("sortBagItem", sortBagItem);
    f("copperCoin", copperCoin);
    f("sliverCoin", sliverCoin);
    f("goldCoin", goldCoin);
    f("magicCoin", magicCoin);
    f("runeCoin", runeCoin);
    f("moliTotal", moliTotal);
    f("itemInfo_ItemName", itemInfo_ItemName);
    f("itemInfo_Description", itemInfo_Description);
    f("itemInfo_ItemSellingPrice", itemInfo_ItemSellingPrice);
    f("itemInteractiveButton", itemInteractiveButton);
}

void BagPopupUIView::StartInitView() { InitBtn(); }

void BagPopupUIView::InitBtn() {
    archive_ = GameLocalDataManager::CurrentArchive();
    // The listeners keep a handle instead of this, so each checks that the view still exists
    // before using it.
    engine::Handle<BagPopupUIView> self(this);
    if (engine::Button* b = bg.Get())
        b->onClick.AddListener([self] {
            ClickSound();
            if (BagPopupUIView* v = self.Get()) v->CloseView();
        });
    if (engine::Button* b = sortBagItem.Get())
        b->onClick.AddListener([self] {
            ClickSound();
            BagPopupUIView* v = self.Get();
            if (v == nullptr) return;
            // Sorts the archive's own list in place; the redraw below is what makes the new order
            // visible.
            if (v->archive_) HoldItemUtilities::SortHoldItem(v->archive_->_ArchivePlayerData._BagItem);
            v->RefreshAll();
        });
    InitCoin();
    RefreshAll();
    // The coins and this text are written once on opening. RefreshAll touches only the grids.
    if (engine::TextLabel* t = moliTotal.Get()) t->SetText(BagPanels::MoliText(GetMoliTotal()));
}

void BagPopupUIView::CloseView() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    // The HUD is brought back before the popup closes. Without a HUD in the UI manager, the popup
    // still closes.
    if (GameUIView* hud = ui->TryGetUIView<GameUIView>()) {
        hud->ShowAllUI();
        hud->RefreshInventory();
    }
    ui->ClosePopupUIView<BagPopupUIView>();
}

void BagPopupUIView::InitCoin() {
    if (!archive_) return;
    BagPanels::WriteCoins(archive_->_ArchivePlayerData, copperCoin.Get(), sliverCoin.Get(), goldCoin.Get(), magicCoin.Get(),
                          runeCoin.Get());
}

void BagPopupUIView::RefreshAll() {
    RefreshToolGrid();
    RefreshToolView();
    RefreshBagView();
}

void BagPopupUIView::RefreshToolView() {
    if (!archive_) return;
    auto& p = archive_->_ArchivePlayerData;
    DisplayItemInfo(RefreshGroup(p._InventorySlotsCapacity, &p._InventorySlots, inventorySlotParent.Get()));
}

void BagPopupUIView::RefreshBagView() {
    if (!archive_) return;
    auto& p = archive_->_ArchivePlayerData;
    DisplayItemInfo(RefreshGroup(p._BagCapacity, &p._BagItem, bagItemGridsParent.Get()));
}

// Returns the cells of the group so that the caller can attach listeners; the result is empty when
// there is no UI manager. The group pointer must stay valid as long as the grid does, which
// archive_ ensures.
std::vector<ItemGrid*> BagPopupUIView::RefreshGroup(int capacity, HoldItemGroup* group, engine::SceneObject* parent) {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return {};
    engine::Handle<BagPopupUIView> self(this);
    auto refresh = [self] {
        if (BagPopupUIView* v = self.Get()) v->RefreshAll();
    };
    // Both callbacks do the same full redraw, since a drag can move a stack from one group to the
    // other. The switch details are therefore ignored.
    return ui->RefreshHoldItemGroup(capacity, group, parent, itemGrid, itemDragParent.Get(),
                                    [refresh](const ItemGrid::ItemSwitchInfo&) { refresh(); }, refresh);
}

void BagPopupUIView::DisplayItemInfo(const std::vector<ItemGrid*>& itemGrids) {
    engine::Handle<BagPopupUIView> self(this);
    for (ItemGrid* cell : itemGrids) {
        // The cell is also held by handle, as a redraw may replace it while its listener is still
        // around; ShowItem accepts the null that results.
        engine::Handle<ItemGrid> c(cell);
        cell->_OnClick.AddListener([self, c] {
            ClickSound();
            if (BagPopupUIView* v = self.Get()) BagPanels::ShowItem(c.Get(), v->itemInfo_ItemName.Get(), v->itemInfo_Description.Get());
        });
        // Starting a drag shows the details as a click does, but without the click sound.
        cell->_OnBeginDrag.AddListener([self, c] {
            if (BagPopupUIView* v = self.Get()) BagPanels::ShowItem(c.Get(), v->itemInfo_ItemName.Get(), v->itemInfo_Description.Get());
        });
    }
}

// Being static, it asks for the current archive instead of using archive_, so it also works with
// no bag open.
float BagPopupUIView::GetMoliTotal() {
    const auto archive = GameLocalDataManager::CurrentArchive();
    if (!archive) return 0.0f;
    const auto& p = archive->_ArchivePlayerData;
    return HoldItemUtilities::GetMoliTotal(p._InventorySlots, p._BagItem);
}
