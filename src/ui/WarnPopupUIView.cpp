/*
 * Fills the warning's labels and wires both buttons to one shared answer step: sound, then the
 * caller's callback, then the close. Closing goes through the manager by type name, like any other
 * registered view.
 */
#include "ui/WarnPopupUIView.h"

#include "core/AudioManager.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(WarnPopupUIView);

void WarnPopupUIView::Reflect(engine::Fields& f) {
    f("title", title);
    f("description", description);
    f("cancle", cancle);
    f("confire", confire);
}

void WarnPopupUIView::SetView(const std::string& titleText, const std::string& descriptionText,
                              std::function<void()> onSuccess, std::function<void()> onFailure) {
    if (engine::TextLabel* t = title.Get()) t->SetText(titleText);
    if (engine::TextLabel* d = description.Get()) d->SetText(descriptionText);
    // The listeners hold a handle, not a raw pointer, because a callback may itself close the
    // popup; the handle is asked again once the callback has returned.
    engine::Handle<WarnPopupUIView> self(this);
    auto answer = [self](const std::function<void()>& callback) {
        if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
        if (callback) callback();
        if (WarnPopupUIView* popup = self.Get()) popup->CloseView();
    };
    // An empty callback is skipped in the answer step, so the button then just closes the popup.
    if (engine::Button* b = cancle.Get()) b->onClick.AddListener([answer, onFailure] { answer(onFailure); });
    if (engine::Button* b = confire.Get()) b->onClick.AddListener([answer, onSuccess] { answer(onSuccess); });
}

void WarnPopupUIView::CloseView() {
    // Its manager is set once the popup has started; a close before that still reaches the manager.
    UIManager* ui = uiManager.Get() ? uiManager.Get() : UIManager::Instance();
    if (ui) ui->ClosePopupUIView<WarnPopupUIView>();
}
