#pragma once
// The tower's blueprint exchange: the buyable blueprints the player does not know yet, ordered by one
// dropdown and filtered by quality and by the product's equipment kind.
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Dropdown.h"

#include <memory>
#include <string>
#include <vector>

class ItemConfig;

class ExchangeView : public engine::Component {
public:
    using ItemList = std::vector<std::shared_ptr<ItemConfig>>;

    engine::Handle<engine::Button> close;
    engine::Handle<engine::SceneObject> exchangeBlueprinfGridParent;
    std::shared_ptr<engine::Template> exchangeItemGrid;
    engine::Handle<engine::SceneObject> exchangeItemGridParent;
    std::shared_ptr<engine::Template> exchangePopupViewTemplate;
    engine::Handle<engine::Dropdown> dropdown_Sort;
    engine::Handle<engine::MultiSelectDropdown> dropdown_MultiSelect_Quality;
    engine::Handle<engine::MultiSelectDropdown> dropdown_MultiSelect_EquipType;

    void Reflect(engine::Fields& f) override;

    void InitView();
    void InitBtn();
    void RefreshExchangeBlueprinfView();
    ItemList GetAllItemConfigs() const;
    ItemList SetSort(const ItemList& list) const;
    ItemList SetFilter(const ItemList& list) const;
    bool IsHasBlueprinf(const std::string& uuid) const;
    void CloseView();

    // The order and filters with the dropdowns' states given as plain values.
    static ItemList Sort(const ItemList& list, int sortIndex);
    static ItemList Filter(const ItemList& list, const std::vector<bool>& qualityOn, const std::vector<bool>& equipTypeOn);
    // A list cell's click: the purchase popup for that blueprint.
    void OpenPopup(const std::shared_ptr<ItemConfig>& blueprint);
};
