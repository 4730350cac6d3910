#pragma once
// Opens and closes screens and popups by type from the templates of UIConfig.
#include "GameConfig/UIConfig.h"
#include "core/SingletonObject.h"

#include <map>
#include <memory>
#include <string>

class UIManager : public SingletonObject<UIManager> {
public:
    engine::Handle<engine::SceneObject> UIRoot;
    engine::Handle<engine::SceneObject> UIWorldRoot;
    std::shared_ptr<UIConfig> uiConfig;
    // Type name of an open registered view -> its scene object.
    std::map<std::string, engine::Handle<engine::SceneObject>> tempUIView;

    void Reflect(engine::Fields& f) override {
        f("UIRoot", UIRoot);
        f("UIWorldRoot", UIWorldRoot);
    }

    // Enters an open view under its type name; a name already present is a hard failure.
    void AddOpenView(const std::string& name, engine::SceneObject* view);
};
