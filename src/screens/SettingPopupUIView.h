#pragma once
// The settings popup of the level HUD: graphics quality, frame rate, the two camera sensitivities, the
// resolution scale, quit, back to the start screen and the performance overlay. It edits the shared
// settings record in place; closing it writes the settings and applies them.
#include "data/UserData.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Dropdown.h"
#include "ui/PopupUIView.h"

#include <memory>

class SettingPopupUIView : public PopupUIView {
public:
    engine::Handle<engine::Button> bg;
    engine::Handle<engine::Slider> dynamicresolution;
    engine::Handle<engine::Dropdown> qualityLevel;
    engine::Handle<engine::Dropdown> fpsLevel;
    engine::Handle<engine::Slider> horizontal_Sensitivity;
    engine::Handle<engine::Slider> vertical_Sensitivity;
    engine::Handle<engine::Button> quitGame;
    engine::Handle<engine::Button> returnStartView;
    engine::Handle<engine::Button> monitor;
    float minResolutionWidthScale = 0.5f;
    float minResolutionHeightScale = 0.5f;
    float m_widthScale = 1.0f;
    float m_heightScale = 1.0f;
    std::shared_ptr<UserData> currentUserData;

    void Reflect(engine::Fields& f) override;
    void StartInitView() override;
    void CloseView() override;
    void InitBtn();
    void SetResolution(float value);
    // Shows the performance overlay, or removes it when it is already up.
    static void ToggleMonitor();
};
