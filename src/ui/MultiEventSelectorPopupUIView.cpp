/*
 * Runs a popup whose choice buttons are made at run time by AddEvent. SetView sets the texts and
 * empties the button list, so it must come before the AddEvent calls; choices added earlier would
 * be lost.
 */
#include "ui/MultiEventSelectorPopupUIView.h"

#include "core/AudioManager.h"
#include "core/Utility.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Controls.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(MultiEventSelectorPopupUIView);

void MultiEventSelectorPopupUIView::Reflect(engine::Fields& f) {
    f("title", title);
    f("description", description);
    f("buttonGridParent", buttonGridParent);
    f("buttonGrid", buttonGrid);
}

void MultiEventSelectorPopupUIView::SetView(const std::string& titleText, const std::string& descriptionText) {
    if (engine::TextLabel* t = title.Get()) t->SetText(titleText);
    if (engine::TextLabel* d = description.Get()) d->SetText(descriptionText);
    Utility::SceneObjectRelate::ClearChildren(buttonGridParent.Get());
}

void MultiEventSelectorPopupUIView::AddEvent(const std::string& eventName, std::function<void()> action) {
    if (!buttonGrid) {
        engine::Log::Error("MultiEventSelectorPopupUIView: no choice button template");
        return;
    }
    engine::SceneObject* o = engine::Engine::Current().Instantiate(*buttonGrid, buttonGridParent.Get());
    if (o == nullptr) return;
    if (engine::TextLabel* label = o->GetInChildren<engine::TextLabel>()) label->SetText(eventName);
    engine::Handle<MultiEventSelectorPopupUIView> self(this);
    if (engine::Button* b = o->Get<engine::Button>())
        b->onClick.AddListener([self, action] {
            if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
            // The action runs before the close and may destroy this popup, so the handle is looked
            // up again afterwards.
            if (action) action();
            if (auto* p = self.Get()) p->CloseView();
        });
}

void MultiEventSelectorPopupUIView::CloseView() {
    // Prefers the manager stored in OnStart and falls back to the global one, for instance when a
    // close comes before OnStart has run.
    UIManager* ui = uiManager.Get() ? uiManager.Get() : UIManager::Instance();
    if (ui) ui->ClosePopupUIView<MultiEventSelectorPopupUIView>();
}
