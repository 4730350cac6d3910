#pragma once
// Registered popups (opened with OpenPopupUIView): at most one of each type is open.
#include "ui/View.h"

#include "engine/core/Object.h"

class UIManager;

class PopupUIView : public View {
public:
    engine::Handle<UIManager> uiManager;

    void OnStart() override;
    virtual void StartInitView() = 0;
    virtual void CloseView() = 0;
};
