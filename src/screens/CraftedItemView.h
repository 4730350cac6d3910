#pragma once
// The tower's crafting screen: the known blueprints, the selected recipe with held and needed counts, and
// the craft that pays the materials from the bag first and the stash second, with the product in the bag.
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"

#include <memory>
#include <string>
#include <vector>

class ArchiveData;
class ItemConfig;

class CraftedItemView : public engine::Component {
public:
    engine::Handle<engine::Button> cancle;
    engine::Handle<engine::Button> crafted;
    std::shared_ptr<engine::Template> blueprintGrid;
    engine::Handle<engine::SceneObject> blueprintGridParent;
    std::shared_ptr<engine::Template> craftedItemInfoGrid;
    std::shared_ptr<engine::Template> resultItemGrid;
    engine::Handle<engine::SceneObject> craftedItemInfoItemGridParent;
    engine::Handle<engine::SceneObject> resultGridParent;
    engine::Handle<engine::TextLabel> craftedItemInfoTitle;
    std::shared_ptr<ItemConfig> currentBlueprintItemConfig;

    void Reflect(engine::Fields& f) override;

    void InitView();
    void RefreshBlueprintView();
    void RefreshCraftedItemInfoView(const std::shared_ptr<ItemConfig>& itemConfig);
    void CraftedItem(const std::shared_ptr<ItemConfig>& blueprintItemConfig);
    void CraItem(const std::shared_ptr<ItemConfig>& blueprintItemConfig, int selectNumber);
    void CloseView();

    // A recipe is craftable only with at least one material, counts of at least 1 and a product.
    static bool IsValidRecipe(const ItemConfig& blueprint);
    static bool IsEnoughItem(const std::shared_ptr<ItemConfig>& blueprintItemConfig, const ArchiveData& archiveData);
    static int GetMaxCraftableItems(const std::shared_ptr<ItemConfig>& blueprintItemConfig, const ArchiveData& archiveData);
    // The bag's count plus the stash's.
    static int HeldNumber(const ArchiveData& archiveData, const std::string& itemConfigID);
    // Orders the known blueprints by collated item name (stable); ids of no registered item go last, in
    // their order, and stay in the list.
    static void SortBlueprints(std::vector<std::string>& blueprints);
};
