/*
 * Shows the stash and the bag of the current archive as two groups of cells that edit the
 * archive's own lists. InitView fetches the archive, binds the buttons and draws both groups.
 * After a sort or a change reported by a cell, control returns to RefreshAll, which redraws both
 * sides from those lists.
 */
#include "screens/StashView.h"

#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(StashView);

void StashView::Reflect(engine::Fields& f) {
    f("close", close);
    f("itemGrid", itemGrid);
    f("itemDragParent", itemDragParent);
    f("stashGridsParent", stashGridsParent);
    f("bagItemGridsParent", bagItemGridsParent);
    f("bagSort", bagSort);
    f("stashSort", stashSort);
}

void StashView::InitView() {
    archive_ = GameLocalDataManager::CurrentArchive();
    engine::Handle<StashView> self(this);
    // The action is a plain function pointer, so the lambdas passed in can't capture anything and
    // get the view as an argument. The listener calls them only if the view still exists.
    auto bind = [self](engine::Handle<engine::Button>& button, void (*action)(StashView&)) {
        if (engine::Button* b = button.Get())
            b->onClick.AddListener([self, action] {
                if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
                if (StashView* v = self.Get()) action(*v);
            });
    };
    bind(close, [](StashView& v) { v.CloseView(); });
    bind(bagSort, [](StashView& v) {
        // Sorting reorders the archive's own list, so the cells must be redrawn afterwards to
        // match it.
        if (v.archive_) HoldItemUtilities::SortHoldItem(v.archive_->_ArchivePlayerData._BagItem);
        v.RefreshAll();
    });
    bind(stashSort, [](StashView& v) {
        if (v.archive_) HoldItemUtilities::SortHoldItem(v.archive_->_ArchiveWorldData._StashItem);
        v.RefreshAll();
    });
    RefreshAll();
}

void StashView::RefreshAll() {
    RefreshStashView();
    RefreshBagView();
}

void StashView::RefreshStashView() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr || !archive_) return;
    // This must be a reference: the address of the list is passed on below, and a copy would take
    // the player's moves with it when the function returns.
    auto& world = archive_->_ArchiveWorldData;
    engine::Handle<StashView> self(this);
    // A drag can change both lists, so a change on either side redraws both, not just the group it
    // came from.
    auto refresh = [self] {
        if (StashView* v = self.Get()) v->RefreshAll();
    };
    // Both groups use the same cell template and the same drag parent.
    ui->RefreshHoldItemGroup(world._StashCapacity, &world._StashItem, stashGridsParent.Get(), itemGrid, itemDragParent.Get(),
                             [refresh](const ItemGrid::ItemSwitchInfo&) { refresh(); }, refresh);
}

void StashView::RefreshBagView() {
    UIManager* ui = UIManager::Instance();
    // Without an archive the group is left as it is, not cleared.
    if (ui == nullptr || !archive_) return;
    auto& player = archive_->_ArchivePlayerData;
    engine::Handle<StashView> self(this);
    auto refresh = [self] {
        if (StashView* v = self.Get()) v->RefreshAll();
    };
    ui->RefreshHoldItemGroup(player._BagCapacity, &player._BagItem, bagItemGridsParent.Get(), itemGrid, itemDragParent.Get(),
                             [refresh](const ItemGrid::ItemSwitchInfo&) { refresh(); }, refresh);
}

void StashView::CloseView() { engine::Engine::Current().Destroy(Owner()); }
