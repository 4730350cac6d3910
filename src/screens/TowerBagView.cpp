#include "screens/TowerBagView.h"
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
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    archive_ = data ? data->currentArchiveData : nullptr;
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
            if (v->archive_) HoldItemUtilities::SortHoldItem(v->archive_->_ArchivePlayerData._BagItem);
            v->RefreshAll();
        });
    InitCoin();
    RefreshAll();
    SetText(moliTotal, "当前魔力值总合：" + engine::FormatGeneral(GetMoliTotal()) + "\r\n" + "Tip：魔力值越高，越容易受到魔物袭击");
}

void TowerBagView::InitCoin() {
    if (!archive_) return;
    const auto& p = archive_->_ArchivePlayerData;
    SetText(copperCoin, fmt::format(fmt::runtime("铜币：{0}"), p._CopperCoin));
    SetText(sliverCoin, fmt::format(fmt::runtime("银币：{0}"), p._SliverCoin));
    SetText(goldCoin, fmt::format(fmt::runtime("金币：{0}"), p._GoldCoin));
    SetText(magicCoin, fmt::format(fmt::runtime("魔法币：{0}"), p._MagicCoin));
    SetText(runeCoin, fmt::format(fmt::runtime("符文币：{0}"), p._RuneCoin));
}

void TowerBagView::RefreshAll() {
    RefreshToolView();
    RefreshBagView();
}

void TowerBagView::RefreshToolView() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr || !archive_) return;
    auto& p = archive_->_ArchivePlayerData;
    engine::Handle<TowerBagView> self(this);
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
    DisplayItemInfo(ui->RefreshHoldItemGroup(p._BagCapacity, &p._BagItem, bagItemGridsParent.Get(), itemGrid, itemDragParent.Get(),
                                             [refresh](const ItemGrid::ItemSwitchInfo&) { refresh(); }, refresh));
}

float TowerBagView::MoliTotalOf(const ArchiveData& archive) {
    float total = 0.0f;
    for (const auto& h : archive._ArchivePlayerData._InventorySlots) total += h.gameAttribute.Moli.currentValue * h.itemNumber;
    for (const auto& h : archive._ArchivePlayerData._BagItem) total += h.gameAttribute.Moli.currentValue * h.itemNumber;
    return total;
}

float TowerBagView::GetMoliTotal() const { return archive_ ? MoliTotalOf(*archive_) : 0.0f; }

void TowerBagView::DisplayItemInfo(const std::vector<ItemGrid*>& itemGrids) {
    engine::Handle<TowerBagView> self(this);
    for (ItemGrid* cell : itemGrids) {
        engine::Handle<ItemGrid> c(cell);
        cell->_OnClick.AddListener([self, c] {
            ClickSound();
            if (TowerBagView* v = self.Get()) v->ShowItem(c.Get());
        });
        cell->_OnBeginDrag.AddListener([self, c] {
            if (TowerBagView* v = self.Get()) v->ShowItem(c.Get());
        });
    }
}

void TowerBagView::ShowItem(ItemGrid* cell) {
    if (cell == nullptr || !cell->itemConfig || cell->holdItemGroup == nullptr) return;
    const HoldItem* stack = HoldItemUtilities::GetHoldItem(*cell->holdItemGroup, cell->itemID);
    const ItemConfig& item = *cell->itemConfig;
    SetText(itemInfo_ItemName, item.itemName);
    std::string description = item.itemDescriptions + "\n";
    if (stack)
        if (auto lines = GameAttributeUtilies::GetNonZeroPropertiesAsString(&stack->gameAttribute))
            for (const auto& line : *lines) description += line;
    if (item.subSkillsConfig)
        description += "附属技能（" + item.subSkillsConfig->skillName + "）\n" + item.subSkillsConfig->skillDescription;
    SetText(itemInfo_Description, description);
}

void TowerBagView::CloseView() { engine::Engine::Current().Destroy(Owner()); }
