#pragma once
// Base of the content-less popups: their template's close button closes the registered popup of the
// concrete type T. The HUD hid its menus to open one of them; closing shows them again.
#include "engine/ui/Controls.h"
#include "screens/GameUIView.h"
#include "ui/PopupUIView.h"
#include "ui/UIManager.h"

template <class T>
class PlaceholderPopupUIView : public PopupUIView {
public:
    engine::Handle<engine::Button> close;  // the template's close control

    void Reflect(engine::Fields& f) override { f("close", close); }
    void OnStart() override {
        PopupUIView::OnStart();
        engine::Handle<PopupUIView> self(this);
        if (engine::Button* b = close.Get())
            b->onClick.AddListener([self] {
                if (PopupUIView* p = self.Get()) p->CloseView();
            });
    }
    void StartInitView() override {}
    void CloseView() override {
        UIManager* ui = UIManager::Instance();
        if (ui == nullptr) return;
        if (GameUIView* hud = ui->TryGetUIView<GameUIView>()) hud->ShowAllUI();
        ui->ClosePopupUIView<T>();
    }
};
