/*
 * Fills a popup with a title and one cell per received item, and closes it on confirmation.
 * StartInitView adds the listener that closes; both SetView overloads clear the old cells and
 * build new ones through AddCell, and the list version adds its own callback to the same button.
 */
#include "ui/GetRewardPopupUIView.h"

#include "core/AudioManager.h"
#include "core/Utility.h"
#include "engine/core/TypeRegistry.h"
#include "ui/RewardItemGrid.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(GetRewardPopupUIView);

void GetRewardPopupUIView::Reflect(engine::Fields& f) {
    f("title", title);
    f("confire", confire);
    f("rewardGrid", rewardGrid);
    f("rewardItemGridParent", rewardItemGridParent);
}

void GetRewardPopupUIView::StartInitView() {
    engine::Handle<GetRewardPopupUIView> self(this);
    if (engine::Button* b = confire.Get())
        b->onClick.AddListener([self] {
            if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
            if (auto* p = self.Get()) p->CloseView();
        });
}

// Does nothing without a cell template, so the popup can show a title alone.
void GetRewardPopupUIView::AddCell(const std::shared_ptr<ItemConfig>& itemConfig, int number) {
    if (!rewardGrid) return;
    engine::SceneObject* o = engine::Engine::Current().Instantiate(*rewardGrid, rewardItemGridParent.Get());
    if (o == nullptr) return;
    if (RewardItemGrid* cell = o->Get<RewardItemGrid>()) cell->InitGrid(itemConfig, number);
}

void GetRewardPopupUIView::SetView(const std::string& titleText, const std::shared_ptr<ItemConfig>& itemConfig,
                                   int itemNumber) {
    if (engine::TextLabel* t = title.Get()) t->SetText(titleText);
    // Removes cells of an earlier call, which would otherwise stay beside the new one.
    Utility::SceneObjectRelate::ClearChildrenImmediate(rewardItemGridParent.Get());
    AddCell(itemConfig, itemNumber);
}

void GetRewardPopupUIView::SetView(const std::string& titleText, const std::vector<LevelConfig::ItemCell>& rewardItemCells,
                                   std::function<void()> onConfire) {
    if (engine::TextLabel* t = title.Get()) t->SetText(titleText);
    Utility::SceneObjectRelate::ClearChildrenImmediate(rewardItemGridParent.Get());
    for (const auto& cell : rewardItemCells) AddCell(cell.itemConfig, cell.number);
    if (engine::Button* b = confire.Get())
        b->onClick.AddListener([onConfire] {
            if (onConfire) onConfire();
        });
}

void GetRewardPopupUIView::CloseView() {
    // Uses the global manager if the popup holds none.
    UIManager* ui = uiManager.Get() ? uiManager.Get() : UIManager::Instance();
    if (ui) ui->ClosePopupUIView<GetRewardPopupUIView>();
}
