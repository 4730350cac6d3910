#pragma once
// The start screen. For now it shows the version line; its buttons come with the start screen itself.
#include "engine/scene/Component.h"
#include "engine/data/Fields.h"
#include "engine/scene/SceneObject.h"

#include <string>

class StartUIView : public engine::Component {
public:
    engine::Handle<engine::SceneObject> currentVersion;

    void Reflect(engine::Fields& f) override { f("currentVersion", currentVersion); }
    void OnStart() override { InitView(); }
    void InitView();
    void CloseView() {}

    static std::string VersionLine();
};
