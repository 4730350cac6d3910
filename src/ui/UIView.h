#pragma once
// Full-screen views (opened with OpenUIView, registered). The view binds its controls in InitView, which
// runs when the engine starts the component, after the opener configured it.
#include "core/SingletonObject.h"
#include "ui/View.h"

class UIManager;

class UIView : public View {
public:
    engine::Handle<UIManager> uiManager;

    void OnStart() override;
    virtual void InitView() = 0;
    virtual void CloseView() = 0;
};
