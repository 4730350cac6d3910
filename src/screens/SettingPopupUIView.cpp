/*
 * Ties the popup's controls to one UserData record. StartInitView obtains the record, then InitBtn
 * first copies its values into the controls and afterwards adds the listeners that write changes
 * back. Those edits stay in memory until CloseView hands the record to the data manager and the
 * game manager. The resolution scale takes another path: SetResolution applies it at once and
 * keeps it in the popup's own fields, not in the record.
 */
#include "screens/SettingPopupUIView.h"
#include "screens/ClickSound.h"

#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/DynamicResolution.h"
#include "game/GameManager.h"
#include "game/LoadingPopupUIView.h"
#include "player/PlayerControlUIView.h"
#include "screens/StartUIView.h"
#include "screens/GameUIView.h"
#include "screens/PerformanceMonitor.h"
#include "ui/UIManager.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(SettingPopupUIView);

namespace {


// A stored index outside the dropdown's list shows and saves as the nearest one.
int ClampIndex(int index, const engine::Dropdown& dropdown) {
    // An empty list gives a top of 0, so std::clamp never gets an upper bound below its lower one,
    // which would be undefined. With three options an index of 7 becomes 2, and -1 becomes 0.
    const int top = std::max(0, dropdown.OptionCount() - 1);
    return std::clamp(index, 0, top);
}

}  // namespace

void SettingPopupUIView::Reflect(engine::Fields& f) {
    f("bg", bg);
    f("dynamicresolution", dynamicresolution);
    f("qualityLevel", qualityLevel);
    f("fpsLevel", fpsLevel);
    f("horizontal_Sensitivity", horizontal_Sensitivity);
    f("vertical_Sensitivity", vertical_Sensitivity);
    f("quitGame", quitGame);
    f("returnStartView", returnStartView);
    f("monitor", monitor);
    f("minResolutionWidthScale", minResolutionWidthScale);
    f("minResolutionHeightScale", minResolutionHeightScale);
}

void SettingPopupUIView::StartInitView() {
    if (GameLocalDataManager* manager = GameLocalDataManager::Instance()) {
        // The manager loads its record only if it has none yet, so reopening the popup picks up
        // the one already in use.
        if (!manager->currentUserData) manager->InitUserData();
        currentUserData = manager->currentUserData;
    }
    // A fresh record stands in when there is no manager or it still has none, because InitBtn
    // dereferences the pointer without a check.
    if (!currentUserData) currentUserData = std::make_shared<UserData>();
    InitBtn();
}

void SettingPopupUIView::InitBtn() {
    // Listeners capture a handle and resolve it when they run, so a click that arrives after the
    // popup is gone does nothing instead of using a dead pointer.
    engine::Handle<SettingPopupUIView> self(this);
    if (engine::Button* b = bg.Get())
        b->onClick.AddListener([self] {
            ClickSound();
            if (SettingPopupUIView* p = self.Get()) p->CloseView();
        });
    if (engine::Button* b = quitGame.Get())
        b->onClick.AddListener([] {
            ClickSound();
            if (GameManager* gm = GameManager::Instance()) gm->QuitGame();
        });
    if (engine::Button* b = returnStartView.Get())
        b->onClick.AddListener([self] {
            ClickSound();
            // Closing first saves and applies the settings before the scene changes. The popup may
            // be gone after this, so the rest of the listener no longer touches it.
            if (SettingPopupUIView* p = self.Get()) p->CloseView();
            UIManager* ui = UIManager::Instance();
            auto* loading = ui ? ui->OpenPopupUIView<LoadingPopupUIView>() : nullptr;
            if (loading == nullptr) return;
            loading->LoadMainScene([] {
                // This runs later as a callback of the loading popup, so the manager is looked up
                // again rather than carried over.
                UIManager* manager = UIManager::Instance();
                if (manager == nullptr) return;
                manager->OpenUIView<StartUIView>();
                manager->CloseUIView<GameUIView>();
                manager->CloseUIView<PlayerControlUIView>();
            });
        });
    if (engine::Button* b = monitor.Get())
        b->onClick.AddListener([] {
            ClickSound();
            ToggleMonitor();
        });

    // Relies on StartInitView having set the record; calling InitBtn earlier would dereference
    // null.
    UserData& user = *currentUserData;
    if (engine::Dropdown* d = qualityLevel.Get()) {
        // The clamped index goes back into the record too, so closing the popup saves the
        // corrected value even if the player changes nothing.
        user._GraphicsQualityPresets = ClampIndex(user._GraphicsQualityPresets, *d);
        d->SetValueWithoutNotify(user._GraphicsQualityPresets);
    }
    if (engine::Dropdown* d = fpsLevel.Get()) {
        user._FPSIndex = ClampIndex(user._FPSIndex, *d);
        d->SetValueWithoutNotify(user._FPSIndex);
    }
    if (engine::Slider* s = horizontal_Sensitivity.Get()) s->SetValueWithoutNotify(user._Horizontal_Sensitivity);
    if (engine::Slider* s = vertical_Sensitivity.Get()) s->SetValueWithoutNotify(user._Vertical_Sensitivity);
    // One slider drives both scales, and the width scale is the one it shows.
    if (engine::Slider* s = dynamicresolution.Get()) s->SetValueWithoutNotify(m_widthScale);

    // Each listener shares ownership of the record, so it needs no handle to the popup. Pointing
    // currentUserData at another record later would leave these listeners writing to the old one.
    std::shared_ptr<UserData> record = currentUserData;
    if (engine::Slider* s = horizontal_Sensitivity.Get())
        s->onValueChanged.AddListener([record](float v) { record->_Horizontal_Sensitivity = v; });
    if (engine::Slider* s = vertical_Sensitivity.Get())
        s->onValueChanged.AddListener([record](float v) { record->_Vertical_Sensitivity = v; });
    if (engine::Dropdown* d = qualityLevel.Get())
        d->onValueChanged.AddListener([record](int i) { record->_GraphicsQualityPresets = i; });
    if (engine::Dropdown* d = fpsLevel.Get()) d->onValueChanged.AddListener([record](int i) { record->_FPSIndex = i; });
    if (engine::Slider* s = dynamicresolution.Get())
        s->onValueChanged.AddListener([self](float v) {
            if (SettingPopupUIView* p = self.Get()) p->SetResolution(v);
        });
}

void SettingPopupUIView::CloseView() {
    // Saving and applying come before the lookup of the UI manager, so they still happen when
    // there is none.
    if (GameLocalDataManager* manager = GameLocalDataManager::Instance()) manager->SaveUserData(currentUserData);
    if (GameManager* gm = GameManager::Instance(); gm && currentUserData) gm->SetUserConfig(*currentUserData);
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    if (GameUIView* hud = ui->TryGetUIView<GameUIView>()) hud->ShowAllUI();
    // Kept last because it may destroy this popup, and the steps above still read its members.
    ui->ClosePopupUIView<SettingPopupUIView>();
}

void SettingPopupUIView::SetResolution(float value) {
    m_widthScale = std::max(value, minResolutionWidthScale);
    m_heightScale = std::max(value, minResolutionHeightScale);
    engine::DynamicResolution::ResizeBuffers(m_widthScale, m_heightScale);
}

void SettingPopupUIView::ToggleMonitor() {
    engine::Engine& engine = engine::Engine::Current();
    // The overlay is looked up in the engine instead of being remembered, so a newly opened popup
    // can remove one that an earlier popup created.
    if (PerformanceMonitor* shown = engine.FindFirst<PerformanceMonitor>(true)) {
        engine.Destroy(shown->Owner());
        return;
    }
    GameManager* gm = GameManager::Instance();
    // Without a configured overlay template the button does nothing.
    if (gm == nullptr || !gm->gameResourcesConfig || !gm->gameResourcesConfig->monitor) return;
    engine.Instantiate(*gm->gameResourcesConfig->monitor, nullptr);
}
