#pragma once
// The login popup of our own account service: a nickname, sign in or cancel.
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/PopupUIView.h"

#include <functional>
#include <string>

class PlatformLoginPopupUIView : public PopupUIView {
public:
    engine::Handle<engine::TextInput> nickName;
    engine::Handle<engine::Button> login;
    engine::Handle<engine::Button> cancle;
    engine::Handle<engine::TextLabel> tips;

    void Reflect(engine::Fields& f) override {
        f("nickName", nickName);
        f("login", login);
        f("cancle", cancle);
        f("tips", tips);
    }
    void StartInitView() override {}
    void CloseView() override;
    // Proposes a guest name; `onLogin` gets the trimmed name, `onCancel` runs when the player backs out.
    void SetView(std::function<void(const std::string&)> onLogin, std::function<void()> onCancel);
};
