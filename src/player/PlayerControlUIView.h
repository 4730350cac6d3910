#pragma once
// The level's on-screen controls. Only what the settings popup needs of it lives here so far: it is a
// registered view that closes by its type.
#include "ui/UIView.h"

class PlayerControlUIView : public UIView {
public:
    void InitView() override {}
    void CloseView() override;
};
