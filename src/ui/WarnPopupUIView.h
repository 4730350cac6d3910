/*
 * Declares the controls and operations of a popup with two answers; the opener calls SetView
 * afterwards to supply the texts and callbacks.
 */
#pragma once
// A registered two-button warning ("返回符文试炼塔", "任务完成", archive deletion ...).
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/PopupUIView.h"

#include <functional>
#include <string>

class WarnPopupUIView : public PopupUIView {
public:
    engine::Handle<engine::TextLabel> title;
    engine::Handle<engine::TextLabel> description;
    engine::Handle<engine::Button> cancle;
    engine::Handle<engine::Button> confire;

    void Reflect(engine::Fields& f) override;
    // Nothing to bind here: the controls are named in Reflect and SetView does the wiring.
    void StartInitView() override {}
    void CloseView() override;
    void SetView(const std::string& title, const std::string& description, std::function<void()> onSuccess,
                 std::function<void()> onFailure);
};
