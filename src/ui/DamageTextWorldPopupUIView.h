#pragma once
// A floating damage number over a struck monster: rises 0.2 to 0.5 units, grows a little, gone at 0.8 s.
#include "engine/ui/Graphics.h"
#include "ui/WorldPopupUIView.h"

#include <glm/vec3.hpp>

class DamageTextWorldPopupUIView : public WorldPopupUIView {
public:
    engine::Handle<engine::TextLabel> damage;

    void Reflect(engine::Fields& f) override { f("damage", damage); }
    void OnFrame() override { FaceCamera(); }
    void StartInitView(engine::SceneObject*) override {}
    void CloseView() override {}
    void SetDamage(const glm::vec3& target, float damage);

    // The shared rise of the floating numbers.
    static void Rise(WorldPopupUIView& view, engine::TextLabel* label, const glm::vec3& target, float value);
};
