#pragma once
// The in-level HUD. Only what the settings popup needs of it lives here so far: showing its hideable
// part again when a popup that hid it closes.
#include "ui/UIView.h"

class GameUIView : public UIView {
public:
    void InitView() override {}
    void CloseView() override;
    void ShowAllUI();
};
