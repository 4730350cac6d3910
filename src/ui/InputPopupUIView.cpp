/*
 * Connects the buttons of a text-entry popup to a callback given by the caller. The background and
 * cancle buttons close the popup without calling back; confire passes the text on and then closes.
 */
#include "ui/InputPopupUIView.h"

#include "engine/core/TypeRegistry.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(InputPopupUIView);

void InputPopupUIView::Reflect(engine::Fields& f) {
    f("bgClose", bgClose);
    f("inputName", inputName);
    f("cancle", cancle);
    f("confire", confire);
}

void InputPopupUIView::WaitGetInputText(std::function<void(const std::string&)> onComplete) {
    // The listeners hold a handle and look the popup up at click time, so a click after its
    // destruction does nothing.
    engine::Handle<InputPopupUIView> self(this);
    auto close = [self] {
        if (InputPopupUIView* p = self.Get()) p->CloseView();
    };
    if (engine::Button* b = bgClose.Get()) b->onClick.AddListener(close);
    if (engine::Button* b = cancle.Get()) b->onClick.AddListener(close);
    if (engine::Button* b = confire.Get())
        b->onClick.AddListener([self, onComplete, close] {
            InputPopupUIView* p = self.Get();
            if (p == nullptr) return;
            const std::string text = p->inputName.Get() ? p->inputName->Text() : std::string();
            if (onComplete) onComplete(text);
            close();
        });
}

void InputPopupUIView::CloseView() {
    if (UIManager* ui = UIManager::Instance()) ui->ClosePopupUIView<InputPopupUIView>();
}
