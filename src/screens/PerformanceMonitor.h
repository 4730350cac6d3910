#pragma once
// The performance overlay of the settings popup: frame rate, frame time and live objects, refreshed
// twice a second.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"

class PerformanceMonitor : public engine::Component {
public:
    engine::Handle<engine::TextLabel> text;
    float refreshSeconds = 0.5f;

    void Reflect(engine::Fields& f) override {
        f("text", text);
        f("refreshSeconds", refreshSeconds);
    }
    void OnStart() override { Show(); }
    void OnFrame() override;

private:
    void Show();
    float elapsed_ = 0.0f;
    int frames_ = 0;
    float worstFrame_ = 0.0f;
};
