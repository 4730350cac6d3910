#pragma once
// A generic HP bar that follows a target while the target lives.
#include "ui/DynamicColorProgressBar.h"
#include "ui/WorldPopupUIView.h"

class HPWorldPopupUIView : public WorldPopupUIView {
public:
    engine::Handle<engine::SceneObject> target;
    engine::Handle<DynamicColorProgressBar> progressBar;

    void Reflect(engine::Fields& f) override {
        f("target", target);
        f("progressBar", progressBar);
    }
    void OnFrame() override;
    void StartInitView(engine::SceneObject* transform) override { target = transform; }
    void CloseView() override {}
};
