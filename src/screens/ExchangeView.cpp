/*
 * Lists the blueprints that can still be bought and opens a purchase popup for the one clicked.
 * Each refresh rebuilds the list from scratch: configs are gathered, ordered, filtered by the
 * dropdowns' current states, then cut down to exchangeable blueprints the player lacks. A dropdown
 * change and a finished purchase both trigger this same refresh, so no list is kept between runs.
 * Sort and Filter are static and take plain values, so they work without any widget.
 */
#include "screens/ExchangeView.h"
#include "screens/ClickSound.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "core/Utility.h"
#include "data/GameLocalDataManager.h"
#include "engine/core/TypeRegistry.h"
#include "screens/ExchangeItemGrid.h"
#include "screens/ExchangePopupView.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(ExchangeView);

namespace {
// A missing dropdown gives an empty list, for which OptionOn answers false at every index, so
// Filter then lets nothing through.
std::vector<bool> States(const engine::MultiSelectDropdown* d) {
    std::vector<bool> on;
    if (d == nullptr) return on;
    for (const auto& o : d->options) on.push_back(o.isOn);
    return on;
}
// Covers enum values outside the dropdown's options: with three options, index 3 counts as off.
bool OptionOn(const std::vector<bool>& on, int index) {
    return index >= 0 && index < static_cast<int>(on.size()) && on[static_cast<size_t>(index)];
}
}  // namespace

void ExchangeView::Reflect(engine::Fields& f) {
    f("close", close);
    f("exchangeBlueprinfGridParent", exchangeBlueprinfGridParent);
    f("exchangeItemGrid", exchangeItemGrid);
    f("exchangeItemGridParent", exchangeItemGridParent);
    f("exchangePopupViewTemplate", exchangePopupViewTemplate);
    f("dropdown_Sort", dropdown_Sort);
    f("dropdown_MultiSelect_Quality", dropdown_MultiSelect_Quality);
    f("dropdown_MultiSelect_EquipType", dropdown_MultiSelect_EquipType);
}

void ExchangeView::InitView() {
    InitBtn();
    RefreshExchangeBlueprinfView();
    Utility::SceneObjectRelate::ClearChildrenImmediate(exchangeItemGridParent.Get());
}

void ExchangeView::InitBtn() {
    engine::Handle<ExchangeView> self(this);
    // The three dropdowns share this handler. It captures a handle rather than the raw pointer, so
    // an event after the view is gone refreshes nothing.
    auto refresh = [self] {
        ClickSound();
        if (ExchangeView* v = self.Get()) v->RefreshExchangeBlueprinfView();
    };
    if (engine::Button* b = close.Get())
        b->onClick.AddListener([self] {
            ClickSound();
            if (ExchangeView* v = self.Get()) v->CloseView();
        });
    if (engine::Dropdown* d = dropdown_Sort.Get()) d->onValueChanged.AddListener([refresh](int) { refresh(); });
    if (engine::MultiSelectDropdown* d = dropdown_MultiSelect_Quality.Get())
        d->onOptionChanged.AddListener([refresh](int, bool) { refresh(); });
    if (engine::MultiSelectDropdown* d = dropdown_MultiSelect_EquipType.Get())
        d->onOptionChanged.AddListener([refresh](int, bool) { refresh(); });
}

ExchangeView::ItemList ExchangeView::GetAllItemConfigs() const {
    ItemList out;
    auto all = GameConfigUtility::GetAllConfig<ItemConfig>();
    if (!all) return out;
    for (const auto& [uuid, item] : *all)
        if (item->isVisibleInGame) out.push_back(item);
    return out;
}

// Index 1 orders by quality and 2 by the product's equipment type, both ascending; other values
// keep the incoming order. The sort is stable, so equal items keep their relative places:
// qualities 2, 1, 2 become 1, 2, 2 with the two 2s unswapped.
ExchangeView::ItemList ExchangeView::Sort(const ItemList& list, int sortIndex) {
    ItemList out;
    if (sortIndex == 1) {
        out = list;
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->itemQuality < b->itemQuality; });
    } else if (sortIndex == 2) {
        // Items without a product are dropped first, because the comparator dereferences the
        // product on both sides.
        for (const auto& item : list)
            if (item->productionItems.itemConfig) out.push_back(item);
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return a->productionItems.itemConfig->equipItemType < b->productionItems.itemConfig->equipItemType;
        });
    } else {
        out = list;
    }
    return out;
}

// An item stays only if its own quality and its product's equipment type are both switched on. The
// enum values serve directly as option indexes, so the dropdown options must follow the enum
// order.
ExchangeView::ItemList ExchangeView::Filter(const ItemList& list, const std::vector<bool>& qualityOn,
                                            const std::vector<bool>& equipTypeOn) {
    ItemList out;
    for (const auto& item : list) {
        if (!OptionOn(qualityOn, static_cast<int>(item->itemQuality))) continue;
        const auto& product = item->productionItems.itemConfig;
        if (!product || !OptionOn(equipTypeOn, static_cast<int>(product->equipItemType))) continue;
        out.push_back(item);
    }
    return out;
}

ExchangeView::ItemList ExchangeView::SetSort(const ItemList& list) const {
    const engine::Dropdown* d = dropdown_Sort.Get();
    // Without the dropdown the index is 0, which Sort leaves in the incoming order.
    return Sort(list, d ? d->Value() : 0);
}

ExchangeView::ItemList ExchangeView::SetFilter(const ItemList& list) const {
    return Filter(list, States(dropdown_MultiSelect_Quality.Get()), States(dropdown_MultiSelect_EquipType.Get()));
}

// Without an archive nothing counts as known, so the list then shows every exchangeable blueprint
// that passes the filters.
bool ExchangeView::IsHasBlueprinf(const std::string& uuid) const {
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    if (data == nullptr || !data->currentArchiveData) return false;
    const auto& known = data->currentArchiveData->_ArchivePlayerData._ItemBlueprint;
    return std::find(known.begin(), known.end(), uuid) != known.end();
}

void ExchangeView::RefreshExchangeBlueprinfView() {
    Utility::SceneObjectRelate::ClearChildrenImmediate(exchangeBlueprinfGridParent.Get());
    if (!exchangeItemGrid) return;
    engine::Handle<ExchangeView> self(this);
    for (const auto& item : SetFilter(SetSort(GetAllItemConfigs()))) {
        if (item->itemType != GameEnum::ItemType::图纸 || !item->exchangeInfo.isExchange || IsHasBlueprinf(item->configUUID))
            continue;
        engine::SceneObject* o = engine::Engine::Current().Instantiate(*exchangeItemGrid, exchangeBlueprinfGridParent.Get());
        if (o == nullptr) continue;
        if (ExchangeItemGrid* cell = o->Get<ExchangeItemGrid>())
            cell->InitGrid(item, 1, [self](const std::shared_ptr<ItemConfig>& picked) {
                if (ExchangeView* v = self.Get()) v->OpenPopup(picked);
            });
    }
}

void ExchangeView::OpenPopup(const std::shared_ptr<ItemConfig>& blueprint) {
    if (!exchangePopupViewTemplate) return;
    engine::SceneObject* o = engine::Engine::Current().Instantiate(*exchangePopupViewTemplate, Owner());
    if (o == nullptr) return;
    engine::Handle<ExchangeView> self(this);
    // A finished purchase comes back through this callback, and the rebuilt list leaves out the
    // blueprint that is now known.
    if (ExchangePopupView* popup = o->Get<ExchangePopupView>())
        popup->InitView(blueprint, [self] {
            if (ExchangeView* v = self.Get()) v->RefreshExchangeBlueprinfView();
        });
    ClickSound();
}

void ExchangeView::CloseView() { engine::Engine::Current().Destroy(Owner()); }
