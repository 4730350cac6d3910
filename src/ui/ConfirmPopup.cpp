/*
 * Fills in the two texts and routes both buttons through one shared answer function, which plays a
 * sound, runs the callback that belongs to the button and closes the popup.
 */
#include "ui/ConfirmPopup.h"

#include "core/AudioManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

ENGINE_REGISTER_COMPONENT(ConfirmPopup);

void ConfirmPopup::Reflect(engine::Fields& f) {
    f("title", title);
    f("description", description);
    f("cancle", cancle);
    f("confire", confire);
}

void ConfirmPopup::SetView(const std::string& titleText, const std::string& descriptionText,
                           std::function<void()> onSuccess, std::function<void()> onFailure) {
    if (engine::TextLabel* t = title.Get()) t->SetText(titleText);
    if (engine::TextLabel* d = description.Get()) d->SetText(descriptionText);
    engine::Handle<ConfirmPopup> self(this);
    auto answer = [self](const std::function<void()>& callback) {
        ConfirmPopup* popup = self.Get();
        if (popup == nullptr || popup->answered_) return;
        // Set before the callback runs, so an answer triggered from inside it is ignored too. The
        // popup is looked up again afterwards because the callback may have destroyed it.
        popup->answered_ = true;
        if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
        if (callback) callback();
        if (ConfirmPopup* still = self.Get()) still->CloseView();
    };
    if (engine::Button* b = cancle.Get()) b->onClick.AddListener([answer, onFailure] { answer(onFailure); });
    if (engine::Button* b = confire.Get()) b->onClick.AddListener([answer, onSuccess] { answer(onSuccess); });
}

void ConfirmPopup::CloseView() { engine::Engine::Current().DestroyAfter(Owner(), 0.1f); }
