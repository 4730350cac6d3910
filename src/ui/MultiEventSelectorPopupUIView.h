#pragma once
// A registered list of named choices ("返回", "复活" on death); each choice closes it.
#include "engine/scene/Template.h"
#include "engine/ui/Graphics.h"
#include "ui/PopupUIView.h"

#include <functional>
#include <memory>
#include <string>

class MultiEventSelectorPopupUIView : public PopupUIView {
public:
    engine::Handle<engine::TextLabel> title;
    engine::Handle<engine::TextLabel> description;
    engine::Handle<engine::SceneObject> buttonGridParent;
    std::shared_ptr<engine::Template> buttonGrid;

    void Reflect(engine::Fields& f) override;
    void StartInitView() override {}
    void CloseView() override;
    void SetView(const std::string& title, const std::string& description);
    void AddEvent(const std::string& eventName, std::function<void()> action);
};
