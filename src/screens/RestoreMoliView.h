#pragma once
// The tower's Moli screen: items dragged from the bag into 14 smelting slots are smelted into the tower's
// Moli store; cancel returns them; a quick restore buys 50 Moli for 10 rune coins. Items in the slots are
// never lost: whenever the screen goes without a smelt or cancel they go back to the bag.
#include "data/HoldItemUtilities.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"
#include "ui/ItemGrid.h"

#include <functional>
#include <memory>

class ArchiveData;

class RestoreMoliView : public engine::Component {
public:
    static constexpr int SmeltingCapacity = 14;

    engine::Handle<engine::Button> cancle;
    engine::Handle<engine::Button> smelting;
    engine::Handle<engine::Button> sort;
    std::shared_ptr<engine::Template> moliInfoGrid;
    std::shared_ptr<engine::Template> itemGrid;
    engine::Handle<engine::SceneObject> itemDragParent;
    engine::Handle<engine::SceneObject> smeltingSlotParent;
    engine::Handle<engine::SceneObject> bagItemGridsParent;
    engine::Handle<engine::SceneObject> restoreMoliInfoGridParent;
    engine::Handle<engine::Button> quickRestoreMoli;
    HoldItemGroup smeltingSlots;

    void Reflect(engine::Fields& f) override;
    void OnDestroyed() override;
    void OnPause(bool paused) override;

    void InitView(std::function<void()> refreshEvent);
    static void AddTowerMoli(float moli);
    void RefreshAll();
    void RefreshSmeltingView();
    void RefreshBagView();
    void RefreshMoliInfo();
    void Smelting();
    void SmeltingCancle();
    void CloseView();

private:
    void OnBagSwitch(const ItemGrid::ItemSwitchInfo& info);
    void SplitBack(const std::string& itemID, const std::string& itemConfigID, int dragged, int kept);
    void QuickRestore();
    void ReturnToBag();
    std::shared_ptr<ArchiveData> archive_;
    std::function<void()> refreshEvent_;
};
