/*
 * Runs the crafting screen, from the blueprint list through the selected recipe to the exchange of
 * materials for the product. Picking a blueprint cell redraws the recipe panel and sets
 * currentBlueprintItemConfig, which the craft button passes to CraftedItem. That method checks the
 * materials and chooses by product type whether to ask for a quantity, and CraItem then does the
 * exchange. The static helpers share one rule for what counts as held and one for what counts as a
 * valid recipe, so the check, the maximum and the payment agree.
 */
#include "screens/CraftedItemView.h"
#include "screens/ClickSound.h"

#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "core/Utility.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/TypeRegistry.h"
#include "screens/BlueprintGrid.h"
#include "screens/CraftedItemInfoGrid.h"
#include "screens/ItemNameCollator.h"
#include "screens/LevelUtilities.h"
#include "screens/ResultItemGrid.h"
#include "ui/GetRewardPopupUIView.h"
#include "ui/NumberSelectPopupUIView.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <climits>

ENGINE_REGISTER_COMPONENT(CraftedItemView);

void CraftedItemView::Reflect(engine::Fields& f) {
    f("cancle", cancle);
    f("crafted", crafted);
    f("blueprintGrid", blueprintGrid);
    f("blueprintGridParent", blueprintGridParent);
    f("craftedItemInfoGrid", craftedItemInfoGrid);
    f("resultItemGrid", resultItemGrid);
    f("craftedItemInfoItemGridParent", craftedItemInfoItemGridParent);
    f("resultGridParent", resultGridParent);
    f("craftedItemInfoTitle", craftedItemInfoTitle);
}

void CraftedItemView::InitView() {
    engine::Handle<CraftedItemView> self(this);
    if (engine::Button* b = cancle.Get())
        b->onClick.AddListener([self] {
            ClickSound();
            if (CraftedItemView* v = self.Get()) v->CloseView();
        });
    if (engine::Button* b = crafted.Get())
        b->onClick.AddListener([self] {
            ClickSound();
            if (CraftedItemView* v = self.Get()) v->CraftedItem(v->currentBlueprintItemConfig);
        });
    RefreshBlueprintView();
    // Nothing is selected yet, so this only empties the recipe panel.
    RefreshCraftedItemInfoView(nullptr);
}

int CraftedItemView::HeldNumber(const ArchiveData& archive, const std::string& id) {
    return HoldItemUtilities::GetAllHoldItemNumber(archive._ArchivePlayerData._BagItem, id) +
           HoldItemUtilities::GetAllHoldItemNumber(archive._ArchiveWorldData._StashItem, id);
}

void CraftedItemView::SortBlueprints(std::vector<std::string>& blueprints) {
    struct Entry {
        std::string uuid;
        std::shared_ptr<ItemConfig> config;
    };
    // Each id is looked up once here, not on every comparison. The entries hold copies of the ids,
    // so writing back below cannot overwrite one that is still to be placed.
    std::vector<Entry> entries;
    entries.reserve(blueprints.size());
    for (const auto& uuid : blueprints) entries.push_back({uuid, LevelUtilities::FindItemConfig(uuid)});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // An entry with a config goes before one without. Two entries without a config count as
        // equal, which the sort needs for a consistent order and which keeps their sequence.
        if (!a.config || !b.config) return a.config && !b.config;
        return ItemNameCollator::Compare(a.config->itemName, b.config->itemName) < 0;
    });
    for (size_t i = 0; i < entries.size(); ++i) blueprints[i] = std::move(entries[i].uuid);
}

void CraftedItemView::RefreshBlueprintView() {
    // Old cells go first, so a missing archive leaves an empty list instead of outdated
    // blueprints.
    Utility::SceneObjectRelate::ClearChildrenImmediate(blueprintGridParent.Get());
    auto archive = GameLocalDataManager::CurrentArchive();
    if (!archive) return;
    auto& known = archive->_ArchivePlayerData._ItemBlueprint;
    // The reference is to the archive's own list, so the sorted order stays in the player data and
    // is not just a matter of display.
    SortBlueprints(known);
    if (!blueprintGrid) return;
    engine::Handle<CraftedItemView> self(this);
    for (const auto& uuid : known) {
        auto blueprint = LevelUtilities::FindItemConfig(uuid);
        if (!blueprint) continue;  // logged by the lookup; the id stays in the archive
        engine::SceneObject* o = engine::Engine::Current().Instantiate(*blueprintGrid, blueprintGridParent.Get());
        if (o == nullptr) continue;
        if (BlueprintGrid* cell = o->Get<BlueprintGrid>())
            cell->InitGrid(blueprint, [self](const std::shared_ptr<ItemConfig>& picked) {
                if (CraftedItemView* v = self.Get()) {
                    v->RefreshCraftedItemInfoView(picked);
                    // Remembered for the craft button and for the redraw after a craft.
                    v->currentBlueprintItemConfig = picked;
                }
            });
    }
}

void CraftedItemView::RefreshCraftedItemInfoView(const std::shared_ptr<ItemConfig>& blueprint) {
    // Clearing comes before the null check, so passing null empties both the materials and the
    // product. The title keeps its text in that case.
    Utility::SceneObjectRelate::ClearChildrenImmediate(craftedItemInfoItemGridParent.Get());
    Utility::SceneObjectRelate::ClearChildrenImmediate(resultGridParent.Get());
    if (!blueprint) return;
    const auto& product = blueprint->productionItems;
    if (engine::TextLabel* t = craftedItemInfoTitle.Get())
        t->SetText("合成（" + (product.itemConfig ? product.itemConfig->itemName : std::string()) + "）");
    engine::Engine& engine = engine::Engine::Current();
    if (craftedItemInfoGrid)
        for (const auto& need : blueprint->requiredItems) {
            engine::SceneObject* o = engine.Instantiate(*craftedItemInfoGrid, craftedItemInfoItemGridParent.Get());
            if (o == nullptr) continue;
            if (auto* cell = o->Get<CraftedItemInfoGrid>()) cell->InitGrid(need.itemConfig, need.number);
        }
    if (resultItemGrid && product.itemConfig)
        if (engine::SceneObject* o = engine.Instantiate(*resultItemGrid, resultGridParent.Get()))
            if (auto* cell = o->Get<ResultItemGrid>()) cell->InitGrid(product.itemConfig, product.number);
}

bool CraftedItemView::IsValidRecipe(const ItemConfig& blueprint) {
    // GetMaxCraftableItems divides by these counts and reads the configs without further checks,
    // so a recipe has to pass here first. A recipe without materials is refused too, as nothing
    // would limit the number of crafts.
    if (blueprint.requiredItems.empty() || !blueprint.productionItems.itemConfig || blueprint.productionItems.number < 1)
        return false;
    return std::all_of(blueprint.requiredItems.begin(), blueprint.requiredItems.end(),
                       [](const ItemConfig::ItemCell& c) { return c.itemConfig && c.number >= 1; });
}

bool CraftedItemView::IsEnoughItem(const std::shared_ptr<ItemConfig>& blueprint, const ArchiveData& archive) {
    if (!blueprint || !IsValidRecipe(*blueprint)) return false;
    // Tests for a single craft only; larger quantities are bounded by GetMaxCraftableItems.
    for (const auto& need : blueprint->requiredItems)
        if (HeldNumber(archive, need.itemConfig->configUUID) < need.number) return false;
    return true;
}

int CraftedItemView::GetMaxCraftableItems(const std::shared_ptr<ItemConfig>& blueprint, const ArchiveData& archive) {
    if (!blueprint || !IsValidRecipe(*blueprint)) return 0;
    int most = INT_MAX;
    // The scarcest material decides. With 10 held of a material needing 3 and 4 held of one
    // needing 2, the results are 3 and 2, so 2 crafts are possible.
    for (const auto& need : blueprint->requiredItems)
        most = std::min(most, HeldNumber(archive, need.itemConfig->configUUID) / need.number);
    // The yield of that many crafts must stay a count.
    return std::min(most, INT_MAX / blueprint->productionItems.number);
}

void CraftedItemView::CraftedItem(const std::shared_ptr<ItemConfig>& blueprint) {
    if (!blueprint) return;
    auto archive = GameLocalDataManager::CurrentArchive();
    if (!archive) return;
    // This also refuses an invalid recipe, so the product config used below is not null.
    if (!IsEnoughItem(blueprint, *archive)) {
        GameLocalDataManager::ShowToast("物品不足");
        return;
    }
    const auto& product = blueprint->productionItems.itemConfig;
    switch (product->itemType) {
        case GameEnum::ItemType::材料: {
            // Becomes the upper limit offered in the number popup.
            const int most = GetMaxCraftableItems(blueprint, *archive);
            if (most < 1) return;
            UIManager* ui = UIManager::Instance();
            auto* popup = ui ? ui->OpenPopupUIView<NumberSelectPopupUIView>() : nullptr;
            if (popup == nullptr) return;
            engine::Handle<CraftedItemView> self(this);
            // The answer comes later, when the screen may be closed or another blueprint picked.
            // The callback therefore holds the screen by handle and keeps the blueprint for which
            // the number was asked.
            popup->SetView("合成物品数量选择", product, most, [self, blueprint](int n) {
                if (CraftedItemView* v = self.Get(); v && n >= 1) v->CraItem(blueprint, n);
            });
            break;
        }
        // Equipment is made one piece per click, without asking for a number.
        case GameEnum::ItemType::装备:
            CraItem(blueprint, 1);
            break;
        // A product that is itself a blueprint is not crafted here.
        case GameEnum::ItemType::图纸:
            break;
    }
}

void CraftedItemView::CraItem(const std::shared_ptr<ItemConfig>& blueprint, int selectNumber) {
    auto archive = GameLocalDataManager::CurrentArchive();
    if (!blueprint || !archive) return;
    // The quantity is checked again against what is held now, whatever the caller passed.
    const int n = std::min(selectNumber, GetMaxCraftableItems(blueprint, *archive));
    if (n < 1) {
        GameLocalDataManager::ShowToast("物品不足");
        return;
    }
    auto& player = archive->_ArchivePlayerData;
    auto& stash = archive->_ArchiveWorldData._StashItem;
    const auto& product = blueprint->productionItems;
    // Counts items, not crafts: a product count of 2 and n = 3 give 6.
    const int resultNumber = product.number * n;
    // The materials are paid inside the first callback, while the second only reports a full bag,
    // so a product that does not fit costs nothing. The first captures locals by reference and
    // must therefore run before this call returns.
    HoldItemUtilities::AddItemToGroup(
        product.itemConfig, resultNumber, player._BagItem, player._BagCapacity,
        [&] {
            for (const auto& need : blueprint->requiredItems) {
                const std::string& id = need.itemConfig->configUUID;
                // n is at most the held count divided by need.number, so this product stays within
                // the range of int.
                const int total = need.number * n;
                // The bag pays as much as it can and the stash the rest. For a total of 6 with 4
                // in the bag, fromBag is 4 and 2 come from the stash.
                const int fromBag = std::min(total, HoldItemUtilities::GetAllHoldItemNumber(player._BagItem, id));
                if (fromBag > 0) HoldItemUtilities::RemoveHoldItemByNumber(player._BagItem, id, fromBag);
                if (total - fromBag > 0)
                    HoldItemUtilities::RemoveHoldItemByNumber(stash, id, std::min(total - fromBag, HoldItemUtilities::GetAllHoldItemNumber(stash, id)));
            }
            UIManager* ui = UIManager::Instance();
            if (auto* popup = ui ? ui->OpenPopupUIView<GetRewardPopupUIView>() : nullptr)
                popup->SetView("成功合成物品", product.itemConfig, resultNumber);
        },
        [] { GameLocalDataManager::ShowToast("背包容量不足"); });
    // Redraws the held counts after either outcome. It uses the current selection, which may
    // differ from the blueprint just crafted if the player picked another while the number popup
    // was open.
    RefreshCraftedItemInfoView(currentBlueprintItemConfig);
}

// Destroys the whole scene object, not just this component; handles held by pending callbacks then
// yield null.
void CraftedItemView::CloseView() { engine::Engine::Current().Destroy(Owner()); }
