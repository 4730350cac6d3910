#pragma once
// A floating coloured number over the player when an item's attributes apply.
#include "engine/ui/Graphics.h"
#include "ui/WorldPopupUIView.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class TextWorldPopupUIView : public WorldPopupUIView {
public:
    engine::Handle<engine::TextLabel> damage;

    void Reflect(engine::Fields& f) override { f("damage", damage); }
    void OnFrame() override { FaceCamera(); }
    void StartInitView(engine::SceneObject*) override {}
    void CloseView() override {}
    void SetText(const glm::vec3& target, float damage, const glm::vec4& color);
};
