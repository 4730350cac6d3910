#pragma once
// A registered text-input popup (archive renaming). The text goes to the caller as typed.
#include "engine/ui/Controls.h"
#include "ui/PopupUIView.h"

#include <functional>
#include <string>

class InputPopupUIView : public PopupUIView {
public:
    engine::Handle<engine::Button> bgClose;
    engine::Handle<engine::TextInput> inputName;
    engine::Handle<engine::Button> cancle;
    engine::Handle<engine::Button> confire;

    void Reflect(engine::Fields& f) override;
    void StartInitView() override {}
    void CloseView() override;
    void WaitGetInputText(std::function<void(const std::string&)> onComplete);
};
