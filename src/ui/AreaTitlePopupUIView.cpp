/*
 * Shows a text and starts a one-second timer whose callback closes the popup through the UI
 * manager, looking the popup up again first.
 */
#include "ui/AreaTitlePopupUIView.h"

#include "engine/core/TypeRegistry.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(AreaTitlePopupUIView);

void AreaTitlePopupUIView::SetView(const std::string& des) {
    if (engine::TextLabel* d = description.Get()) d->SetText(des);
    engine::Handle<AreaTitlePopupUIView> self(this);
    DelayAction([self] {
        if (auto* p = self.Get()) p->CloseView();
    }, 1.0f);
}

void AreaTitlePopupUIView::DelayAction(std::function<void()> Complete, float timer) {
    After(timer, [Complete] {
        if (Complete) Complete();
    });
}

void AreaTitlePopupUIView::CloseView() {
    // Falls back to the global manager when the popup has none of its own.
    UIManager* ui = uiManager.Get() ? uiManager.Get() : UIManager::Instance();
    if (ui) ui->ClosePopupUIView<AreaTitlePopupUIView>();
}
