/*
 * Lets the player move bag items into smelting slots and turn them into tower Moli. The slots are
 * a list held by the view, outside the archive, so items in them must either be smelted or go back
 * to the bag before the view goes away or the game is saved. Drags change the lists through the
 * item grids, whose callbacks lead to RefreshAll; OnBagSwitch adds the question of how many to
 * smelt. InitView must run first, since it fetches the archive and binds the buttons.
 */
#include "screens/RestoreMoliView.h"
#include "screens/ClickSound.h"

#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "core/Utility.h"
#include "data/GameLocalDataManager.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "screens/LevelUtilities.h"
#include "screens/MoliInfoGrid.h"
#include "ui/ConfirmPopup.h"
#include "ui/NumberSelectPopupUIView.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <climits>

ENGINE_REGISTER_COMPONENT(RestoreMoliView);

namespace {
// With a null onConfirm the popup serves as a plain notice.
void OpenConfirm(const std::string& title, const std::string& text, std::function<void()> onConfirm) {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    if (auto* popup = ui->OpenOneShotPopupUIView<ConfirmPopup>()) popup->SetView(title, text, std::move(onConfirm), nullptr);
}
}  // namespace

void RestoreMoliView::Reflect(engine::Fields& f) {
    f("cancle", cancle);
    f("smelting", smelting);
    f("sort", sort);
    f("moliInfoGrid", moliInfoGrid);
    f("itemGrid", itemGrid);
    f("itemDragParent", itemDragParent);
    f("smeltingSlotParent", smeltingSlotParent);
    f("bagItemGridsParent", bagItemGridsParent);
    f("restoreMoliInfoGridParent", restoreMoliInfoGridParent);
    f("quickRestoreMoli", quickRestoreMoli);
}

void RestoreMoliView::InitView(std::function<void()> refreshEvent) {
    refreshEvent_ = std::move(refreshEvent);
    archive_ = GameLocalDataManager::CurrentArchive();
    engine::Handle<RestoreMoliView> self(this);
    // The actions capture nothing, so they convert to function pointers and receive the view at
    // click time, after the handle has been checked.
    auto bind = [self](engine::Handle<engine::Button>& button, void (*action)(RestoreMoliView&)) {
        if (engine::Button* b = button.Get())
            b->onClick.AddListener([self, action] {
                ClickSound();
                if (RestoreMoliView* view = self.Get()) action(*view);
            });
    };
    bind(cancle, [](RestoreMoliView& v) {
        v.SmeltingCancle();
        v.CloseView();
    });
    bind(smelting, [](RestoreMoliView& v) {
        v.Smelting();
        // Runs after Smelting, so the caller's refresh sees the new tower amount.
        if (v.refreshEvent_) v.refreshEvent_();
    });
    bind(sort, [](RestoreMoliView& v) {
        if (v.archive_) HoldItemUtilities::SortHoldItem(v.archive_->_ArchivePlayerData._BagItem);
        v.RefreshAll();
    });
    bind(quickRestoreMoli, [](RestoreMoliView& v) {
        // The confirm popup may outlive this view, so its callback holds a handle and does nothing
        // once the view is gone.
        engine::Handle<RestoreMoliView> me(&v);
        OpenConfirm("快速回复魔力", "消耗10个符文币快速给试炼塔增加50点魔力值", [me] {
            if (RestoreMoliView* view = me.Get()) view->QuickRestore();
        });
    });
    RefreshAll();
}

void RestoreMoliView::AddTowerMoli(float moli) {
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    if (data == nullptr || !data->currentArchiveData) return;
    auto& world = data->currentArchiveData->_ArchiveWorldData;
    // Anything above the maximum is lost: at 980 of 1000, adding 50 gives 1000.
    world.towerCurrentMoli = std::min(world.towerCurrentMoli + moli, world.towerMaxMoli);
}

// The three parts are redrawn together because one drag can change the bag, the slots and the
// yield lines at once.
void RestoreMoliView::RefreshAll() {
    RefreshSmeltingView();
    RefreshBagView();
    RefreshMoliInfo();
}

void RestoreMoliView::RefreshSmeltingView() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    engine::Handle<RestoreMoliView> self(this);
    auto refresh = [self] {
        if (RestoreMoliView* v = self.Get()) v->RefreshAll();
    };
    // The address of smeltingSlots is passed, and OnBagSwitch compares a grid's holdItemGroup with
    // it to recognise a drop into the slots.
    ui->RefreshHoldItemGroup(SmeltingCapacity, &smeltingSlots, smeltingSlotParent.Get(), itemGrid, itemDragParent.Get(),
                             [refresh](const ItemGrid::ItemSwitchInfo&) { refresh(); }, refresh);
}

void RestoreMoliView::RefreshBagView() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr || !archive_) return;
    auto& player = archive_->_ArchivePlayerData;
    engine::Handle<RestoreMoliView> self(this);
    ui->RefreshHoldItemGroup(player._BagCapacity, &player._BagItem, bagItemGridsParent.Get(), itemGrid, itemDragParent.Get(),
                             [self](const ItemGrid::ItemSwitchInfo& info) {
                                 if (RestoreMoliView* v = self.Get()) v->OnBagSwitch(info);
                             },
                             [self] {
                                 if (RestoreMoliView* v = self.Get()) v->RefreshAll();
                             });
}

// Handles a drag from the bag. If a stack of more than one landed in the smelting slots, it asks
// how many to smelt, and SplitBack then returns the others.
void RestoreMoliView::OnBagSwitch(const ItemGrid::ItemSwitchInfo& info) {
    ItemGrid* dragged = info.myself.Get();
    ItemGrid* target = info.other.Get();
    const bool split = dragged && target && dragged->currentNumber > 1 && target->holdItemGroup == &smeltingSlots &&
                       dragged->holdItemGroup != target->holdItemGroup && dragged->itemConfig;
    // Copied before RefreshAll, which may replace the grids that info refers to; the popup's
    // callback also runs much later.
    std::shared_ptr<ItemConfig> config = dragged ? dragged->itemConfig : nullptr;
    const std::string itemID = dragged ? dragged->itemID : std::string();
    const int count = dragged ? dragged->currentNumber : 0;
    NumberSelectPopupUIView* popup = nullptr;
    if (split)
        if (UIManager* ui = UIManager::Instance()) popup = ui->OpenPopupUIView<NumberSelectPopupUIView>();
    RefreshAll();
    if (popup == nullptr) return;
    engine::Handle<RestoreMoliView> self(this);
    // A popup exists only when split was true, and that includes a non-null config.
    const std::string configID = config->configUUID;
    popup->SetView("熔炼" + config->itemName + "数量选择", config, count, [self, itemID, configID, count](int n) {
        if (RestoreMoliView* v = self.Get()) {
            v->SplitBack(itemID, configID, count, n);
            v->RefreshAll();
        }
    });
}

// Returns dragged minus kept items to the bag. Example: 10 dragged and 3 kept send 7 back. If the
// 10 had merged into a stack of 5 with another itemID, the 7 come off by configuration and 8
// remain, the old 5 and the kept 3.
void RestoreMoliView::SplitBack(const std::string& itemID, const std::string& itemConfigID, int dragged, int kept) {
    // A kept number below 1 or not below the dragged count changes nothing, so the whole stack
    // stays in the slots.
    if (!archive_ || kept < 1 || kept >= dragged) return;
    // Exactly the difference goes back, also when the dragged stack merged into one already smelting.
    int back = std::min(dragged - kept, HoldItemUtilities::GetAllHoldItemNumber(smeltingSlots, itemConfigID));
    if (back <= 0) return;
    int fromStack = 0;
    // The dragged stack is reduced first, found by its itemID; when that ID is no longer in the
    // slots this stays 0 and the next step takes everything by configuration.
    if (const HoldItem* stack = HoldItemUtilities::GetHoldItem(smeltingSlots, itemID)) fromStack = std::min(back, stack->itemNumber);
    if (fromStack > 0) HoldItemUtilities::ReduceHoldItem(smeltingSlots, itemID, fromStack);
    if (back > fromStack) HoldItemUtilities::RemoveHoldItemByNumber(smeltingSlots, itemConfigID, back - fromStack);
    // The bag takes the remainder whatever its capacity: these items were in it a moment ago.
    auto& player = archive_->_ArchivePlayerData;
    HoldItemUtilities::AddItemToGroup(LevelUtilities::FindItemConfig(itemConfigID), back, player._BagItem, INT_MAX);
}

// One line per stack, so two stacks of the same item give two lines.
void RestoreMoliView::RefreshMoliInfo() {
    Utility::SceneObjectRelate::ClearChildrenImmediate(restoreMoliInfoGridParent.Get());
    if (!moliInfoGrid) return;
    for (const HoldItem& stack : smeltingSlots) {
        engine::SceneObject* o = engine::Engine::Current().Instantiate(*moliInfoGrid, restoreMoliInfoGridParent.Get());
        if (o == nullptr) continue;
        if (MoliInfoGrid* line = o->Get<MoliInfoGrid>()) line->InitGrid(stack);
    }
}

void RestoreMoliView::Smelting() {
    if (smeltingSlots.empty()) return;
    float moli = 0.0f;
    // Summed before the slots are cleared. The log below reports this sum, which can exceed what
    // the tower took when it was nearly full.
    for (const HoldItem& stack : smeltingSlots) moli += MoliInfoGrid::MoliOf(stack);
    AddTowerMoli(moli);
    smeltingSlots.clear();
    RefreshAll();
    engine::Log::Info("塔中增加" + engine::FormatGeneral(moli) + "魔力");
}

// Can be called repeatedly: clearing the slots afterwards keeps a second call, such as the one
// from OnDestroyed after a cancel, from adding the items twice. Without an archive the items stay
// in the slots.
void RestoreMoliView::ReturnToBag() {
    if (!archive_) return;
    for (HoldItem& stack : smeltingSlots) HoldItemUtilities::AddHoldItemToGroup(archive_->_ArchivePlayerData._BagItem, stack);
    smeltingSlots.clear();
}

// The items go back before the view is destroyed.
void RestoreMoliView::SmeltingCancle() {
    ReturnToBag();
    CloseView();
}

void RestoreMoliView::CloseView() { engine::Engine::Current().Destroy(Owner()); }

void RestoreMoliView::OnDestroyed() {
    // Teleport, return to the start screen, the tower closing: the slots' items are the player's.
    ReturnToBag();
}

void RestoreMoliView::OnPause(bool paused) {
    // Resuming does nothing, and with empty slots this view has nothing to add to the save.
    if (!paused || smeltingSlots.empty()) return;
    // The archive is saved on pause; the slots' items are counted into the bag so the file holds them.
    ReturnToBag();
    // Redraws the now empty slots and the fuller bag, so the screen matches the data when play
    // resumes.
    RefreshAll();
    if (GameLocalDataManager* data = GameLocalDataManager::Instance()) data->SaveAll();
}

void RestoreMoliView::QuickRestore() {
    if (!archive_) return;
    auto& player = archive_->_ArchivePlayerData;
    // Exactly 10 coins are enough, leaving 0; with 9 the result is -1 and nothing is changed.
    if (player._RuneCoin - 10 < 0) {
        OpenConfirm("回复失败", "符文币不足", nullptr);
        return;
    }
    player._RuneCoin -= 10;
    AddTowerMoli(50.0f);
    // The owner is refreshed before the notice opens, so the new amounts are already in place
    // behind it.
    if (refreshEvent_) refreshEvent_();
    OpenConfirm("回复成功", "符文币减少10个，试炼塔增加50点魔力", nullptr);
}
