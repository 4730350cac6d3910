#pragma once
// The banner of the area ring the player has just entered; it closes itself one second after SetView.
#include "engine/ui/Graphics.h"
#include "ui/PopupUIView.h"

#include <functional>
#include <string>

class AreaTitlePopupUIView : public PopupUIView {
public:
    engine::Handle<engine::TextLabel> description;

    void Reflect(engine::Fields& f) override { f("description", description); }
    void StartInitView() override {}
    void CloseView() override;
    void SetView(const std::string& des);
    // Waits `timer` seconds on this component, then runs `Complete`; never runs once the popup is gone.
    void DelayAction(std::function<void()> Complete, float timer);
};
