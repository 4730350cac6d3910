#pragma once
// A one-shot two-button confirmation; destroyed 0.1 s after either button. Only the first click counts:
// its callbacks pay for revivals and Moli, so a second tap before it is gone must do nothing.
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/OneShotPopupUIView.h"

#include <functional>
#include <string>

class ConfirmPopup : public OneShotPopupUIView {
public:
    engine::Handle<engine::TextLabel> title;
    engine::Handle<engine::TextLabel> description;
    engine::Handle<engine::Button> cancle;
    engine::Handle<engine::Button> confire;

    void Reflect(engine::Fields& f) override;
    void InitView() override {}
    void CloseView() override;
    void SetView(const std::string& title, const std::string& description, std::function<void()> onSuccess,
                 std::function<void()> onFailure);

private:
    bool answered_ = false;
};
