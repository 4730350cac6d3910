/*
 * Stands in front of a scene load: each load method passes the work to GameManager with a progress
 * and a success callback, and the callbacks close the popup and open the views the new scene
 * needs. They hold the popup by engine handle, so a load runs on even when the popup has gone.
 */
#include "game/LoadingPopupUIView.h"

#include "GameConfig/LevelConfig.h"
#include "data/ArchiveData.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameManager.h"
#include "player/PlayerControlUIView.h"
#include "screens/GameUIView.h"
#include "screens/TowerPopupUIView.h"
#include "ui/AutoDismiss.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(LoadingPopupUIView);

void LoadingPopupUIView::CloseView() {
    // The popup's own handle comes first, with the singleton as fallback when it no longer
    // resolves.
    UIManager* ui = uiManager.Get() ? uiManager.Get() : UIManager::Instance();
    if (ui) ui->ClosePopupUIView<LoadingPopupUIView>();
}

void LoadingPopupUIView::ShowProgress(const LoadProgressInfo& info) {
    // Either control may be absent; the other is still updated.
    if (engine::TextLabel* t = currentTask.Get()) t->SetText(info.description);
    if (engine::ProgressBar* bar = progressBar.Get()) bar->SetValue(info.progress);
}

std::function<void(const LoadingPopupUIView::LoadProgressInfo&)> LoadingPopupUIView::StepDisplay() {
    // The loads outlive a scene change; the popup may be gone by the time a step arrives.
    engine::Handle<LoadingPopupUIView> self(this);
    return [self](const LoadProgressInfo& info) {
        if (LoadingPopupUIView* popup = self.Get()) popup->ShowProgress(info);
    };
}

void LoadingPopupUIView::LoadMainScene(std::function<void()> onSuccess) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) return;
    engine::Handle<LoadingPopupUIView> self(this);
    gm->LoadMainScene(StepDisplay(), [self, onSuccess] {
        if (LoadingPopupUIView* popup = self.Get()) popup->CloseView();
        // Runs whether or not the popup still exists.
        if (onSuccess) onSuccess();
    }, {});
}

void LoadingPopupUIView::LoadMainWorld(const std::shared_ptr<ArchiveData>& archiveData) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) return;
    engine::Handle<LoadingPopupUIView> self(this);
    gm->LoadMainWorld(archiveData, StepDisplay(), [self] {
        if (LoadingPopupUIView* popup = self.Get()) popup->CloseView();
        if (UIManager* ui = UIManager::Instance()) ui->OpenPopupUIView<TowerPopupUIView>();
    }, {});
}

void LoadingPopupUIView::LoadResWorld(const std::shared_ptr<ArchiveData>& archiveData,
                                      const std::shared_ptr<LevelConfig>& levelConfig) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !levelConfig) return;
    engine::Handle<LoadingPopupUIView> self(this);
    // Capturing levelConfig by value keeps it alive until the load reports back.
    gm->LoadWorld(archiveData, StepDisplay(), levelConfig->areaType.biomeConfig, [self, levelConfig] {
        if (LoadingPopupUIView* popup = self.Get()) popup->CloseView();
        UIManager* ui = UIManager::Instance();
        if (ui == nullptr) return;
        // If the HUD cannot be opened, only its task view is lost; the player controls still open.
        if (GameUIView* hud = ui->OpenUIView<GameUIView>()) hud->SetTaskView(levelConfig);
        ui->OpenUIView<PlayerControlUIView>();
        engine::Log::Info("关卡已载入：" + levelConfig->levelName);
    }, [self, archiveData] {
        // Nothing of the level is kept: the popup goes, a toast says why, the hub loads as on a return.
        if (LoadingPopupUIView* popup = self.Get()) popup->CloseView();
        UIManager* ui = UIManager::Instance();
        if (ui == nullptr) return;
        if (auto* toast = ui->OpenOneShotPopupUIView<AutoDismiss>()) toast->SetView(kLoadFailedText);
        // This popup has just been closed, so the return uses a newly opened one. LoadMainWorld
        // passes no failure callback, so a failed level cannot lead back here in a loop.
        if (auto* loading = ui->OpenPopupUIView<LoadingPopupUIView>()) loading->LoadMainWorld(archiveData);
    });
}
