/*
 * Draws the player's quick bar and bag as two groups of cells over the archive's own lists, with
 * coin counts, a Moli total and item details beside them. InitView fetches the archive, binds the
 * buttons and fills everything once. Each group's cells go through DisplayItemInfo, which makes
 * clicks and drags fill the detail labels. Changes reported by a cell lead back to RefreshAll,
 * which redraws both groups but not the coins or the Moli total.
 */
#include "screens/TowerBagView.h"
#include "screens/BagPanels.h"
#include "screens/ClickSound.h"

#include "GameConfig/ItemConfig.h"
#include "GameConfig/SkillConfig.h"
#include "core/AudioManager.h"
#include "data/GameAttributeUtilies.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UIManager.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(TowerBagView);

namespace {
void SetText(const engine::Handle<engine::TextLabel>& label, const std::string& text) {
    if (engine::TextLabel* t = label.Get()) t->SetText(text);
}
}  // namespace

void TowerBagView::Reflect(engine::Fields& f) {
    f("close", close);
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

void TowerBagView::InitView() {
    // This must come before the calls below, since they all read the archive and draw no data
    // without it.
    archive_ = GameLocalDataManager::CurrentArchive();
    engine::Handle<TowerBagView> self(this);
    if (engine::Button* b = close.Get())
        b->onClick.AddListener([self] {
            ClickSound();
            if (TowerBagView* v = self.Get()) v->CloseView();
        });
    if (engine::Button* b = sortBagItem.Get())
        b->onClick.AddListener([self] {
            ClickSound();
            TowerBagView* v = self.Get();
            if (v == nullptr) return;
            // Only the bag is sorted; the quick bar keeps the order the player gave it.
            if (v->archive_) HoldItemUtilities::SortHoldItem(v->archive_->_ArchivePlayerData._BagItem);
            v->RefreshAll();
        });
    InitCoin();
    RefreshAll();
    // The total covers both lists, so moving a stack between bag and quick bar leaves it
    // unchanged.
    SetText(moliTotal, BagPanels::MoliText(GetMoliTotal()));
}

void TowerBagView::InitCoin() {
    // Without an archive the coin labels keep the text they already have.
    if (!archive_) return;
    BagPanels::WriteCoins(archive_->_ArchivePlayerData, copperCoin.Get(), sliverCoin.Get(), goldCoin.Get(), magicCoin.Get(),
                          runeCoin.Get());
}

void TowerBagView::RefreshAll() {
    RefreshToolView();
    RefreshBagView();
}

void TowerBagView::RefreshToolView() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr || !archive_) return;
    // A reference is needed because the cells work on the archive's own list through the address
    // passed below.
    auto& p = archive_->_ArchivePlayerData;
    engine::Handle<TowerBagView> self(this);
    // An item can move between quick bar and bag, so a change in one group has to redraw the other
    // as well.
    auto refresh = [self] {
        if (TowerBagView* v = self.Get()) v->RefreshAll();
    };
    DisplayItemInfo(ui->RefreshHoldItemGroup(p._InventorySlotsCapacity, &p._InventorySlots, inventorySlotParent.Get(), itemGrid,
                                             itemDragParent.Get(), [refresh](const ItemGrid::ItemSwitchInfo&) { refresh(); },
                                             refresh));
}

void TowerBagView::RefreshBagView() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr || !archive_) return;
    auto& p = archive_->_ArchivePlayerData;
    engine::Handle<TowerBagView> self(this);
    auto refresh = [self] {
        if (TowerBagView* v = self.Get()) v->RefreshAll();
    };
    // The returned cells get their detail listeners on every refresh, so cells made by a redraw
    // respond too.
    DisplayItemInfo(ui->RefreshHoldItemGroup(p._BagCapacity, &p._BagItem, bagItemGridsParent.Get(), itemGrid, itemDragParent.Get(),
                                             [refresh](const ItemGrid::ItemSwitchInfo&) { refresh(); }, refresh));
}

float TowerBagView::MoliTotalOf(const ArchiveData& archive) {
    return HoldItemUtilities::GetMoliTotal(archive._ArchivePlayerData._InventorySlots, archive._ArchivePlayerData._BagItem);
}

// Gives 0 when there is no archive, so the label can still be written.
float TowerBagView::GetMoliTotal() const { return archive_ ? MoliTotalOf(*archive_) : 0.0f; }

void TowerBagView::DisplayItemInfo(const std::vector<ItemGrid*>& itemGrids) {
    engine::Handle<TowerBagView> self(this);
    for (ItemGrid* cell : itemGrids) {
        // A redraw can remove a cell while its listener is still around, so the listener holds a
        // handle and not the raw pointer. ShowItem may therefore be given null.
        engine::Handle<ItemGrid> c(cell);
        // Listeners are added and never removed here, so passing the same cell twice would run
        // ShowItem twice per click. The list must hold no null entries, as each cell is used
        // unchecked.
        cell->_OnClick.AddListener([self, c] {
            ClickSound();
            if (TowerBagView* v = self.Get()) v->ShowItem(c.Get());
        });
        // Starting a drag shows the details as a click does, but without the click sound.
        cell->_OnBeginDrag.AddListener([self, c] {
            if (TowerBagView* v = self.Get()) v->ShowItem(c.Get());
        });
    }
}

void TowerBagView::ShowItem(ItemGrid* cell) { BagPanels::ShowItem(cell, itemInfo_ItemName.Get(), itemInfo_Description.Get()); }

// Destroys the whole scene object, not just this component; listeners that outlive it find their
// handle empty and do nothing.
void TowerBagView::CloseView() { engine::Engine::Current().Destroy(Owner()); }
