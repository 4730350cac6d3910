#pragma once
// Unregistered popups that destroy themselves (toasts, confirmations); any number can be on screen.
#include "ui/View.h"

#include "engine/core/Object.h"

class UIManager;

class OneShotPopupUIView : public View {
public:
    engine::Handle<UIManager> uiManager;

    void OnStart() override;
    virtual void InitView() = 0;
    virtual void CloseView() = 0;
};
