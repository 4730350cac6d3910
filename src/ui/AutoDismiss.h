#pragma once
// A toast: shows a line and is gone one second after it was configured.
#include "engine/ui/Graphics.h"
#include "ui/OneShotPopupUIView.h"

#include <string>

class AutoDismiss : public OneShotPopupUIView {
public:
    static constexpr float kSeconds = 1.0f;  // how long a toast stays

    engine::Handle<engine::TextLabel> description;

    void Reflect(engine::Fields& f) override { f("description", description); }
    void InitView() override {}
    void CloseView() override;
    void SetView(const std::string& text);
};
