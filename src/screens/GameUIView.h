#pragma once
// The in-level HUD: menu buttons, the return to the tower, the level's task list, the quick bar that picks
// the item in the player's hands, the HP, satiety and Moli bars, the player's position and the column of
// "+N" tips for picked-up items, batched every 0.4 s. The loading popup opens it and hands it the level.
#include "GameConfig/LevelConfig.h"
#include "data/GameAttribute.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/UIManager.h"
#include "ui/UIView.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ItemConfig;
class InventorySlotGrid;

class GameUIView : public UIView {
public:
    engine::Handle<engine::SceneObject> hideUI;
    engine::Handle<engine::Button> btn_Setting;
    engine::Handle<engine::Button> btn_Dictionary;
    engine::Handle<engine::Button> btn_GuideBook;
    engine::Handle<engine::Button> btn_AD;
    engine::Handle<engine::Button> btn_Build;
    engine::Handle<engine::Button> btn_WorldMap;
    engine::Handle<engine::Button> btn_Bag;
    engine::Handle<engine::Button> btn_GameLog;
    engine::Handle<engine::Button> btn_Fastforward;
    engine::Handle<engine::Button> btn_ReturnTower;
    engine::Handle<engine::TextLabel> gameTime;
    engine::Handle<engine::SceneObject> TipForGettingItemParent;
    std::shared_ptr<engine::Template> TipForGettingItemGrid;
    // Gains not shown yet, summed per item, in the order the items were first gained since the last batch.
    std::vector<std::pair<std::shared_ptr<ItemConfig>, int>> tempItems;
    std::deque<std::function<void()>> tipForGettingItemEvent;
    float tipForGettingItemEventTimer = 0.0f;
    float tipForGettingItemEventInterval = 0.4f;
    engine::Handle<engine::SceneObject> taskViewParent;
    std::shared_ptr<engine::Template> taskGrid;
    std::shared_ptr<LevelConfig> currentLevelConfig;
    engine::Handle<engine::TextLabel> worldPosition;
    std::shared_ptr<engine::Template> inventorySlotGrid;
    engine::Handle<engine::SceneObject> inventorySlotParent;
    int currentSelect = 0;
    engine::Handle<engine::Image> hpSlider;
    engine::Handle<engine::Image> satietySlider;
    engine::Handle<engine::Image> moliSlider;

    void Reflect(engine::Fields& f) override;
    void InitView() override;
    void CloseView() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

    void SetTaskView(const std::shared_ptr<LevelConfig>& levelConfig);
    void RefreshTaskView();
    void AddPopupTipForGettingItemEvent(const std::shared_ptr<ItemConfig>& config, int number);
    void RefreshAttribute(const GameAttribute& gameAttribute);
    void InitInventory();
    void RefreshInventory();
    void HideAllUI();
    void ShowAllUI();
    template <class T>
    void OpenPopupView() {
        HideAllUI();
        PlayClick();
        if (UIManager* ui = UIManager::Instance()) ui->OpenPopupUIView<T>();
    }
    void TotalPopup();

    // The quick-bar slots in slot order (for the views that read the bar).
    std::vector<InventorySlotGrid*> InventorySlots() const;
    // "(x,z)" of a world position, each rounded to the nearest whole number, halves to even.
    static std::string FormatPosition(float x, float z);

private:
    static void PlayClick();
    void BuildInventory(bool select);
    void ShowTip(const std::shared_ptr<ItemConfig>& config, int total);
    void OfferReturn(const std::string& title, const std::string& description);
};
