/*
 * Places a number at the target, then moves and scales it with two tweens of equal length; the end
 * of the move destroys the object.
 */
#include "ui/DamageTextWorldPopupUIView.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"

ENGINE_REGISTER_COMPONENT(DamageTextWorldPopupUIView);

void DamageTextWorldPopupUIView::Rise(WorldPopupUIView& view, engine::TextLabel* label, const glm::vec3& target, float value) {
    if (label) label->SetText(engine::FormatFixed(value, 0));
    engine::SceneObject* o = view.Owner();
    o->SetPosition(target);
    // The random height keeps numbers from the same spot apart: from y 2.0, an r of 0.3 ends at
    // 2.3.
    const float r = engine::Random::Range(0.2f, 0.5f);
    engine::Handle<engine::SceneObject> self = o->Self();
    // Bound to the view: if something clears it first, the completion never runs.
    engine::Tween::MoveY(o, target.y + r, 0.8f).OnComplete([self] {
        if (engine::SceneObject* s = self.Get()) engine::Engine::Current().Destroy(s);
    });
    engine::Tween::Scale(o, o->localScale + glm::vec3(0.01f), 0.8f);
}

void DamageTextWorldPopupUIView::SetDamage(const glm::vec3& target, float value) { Rise(*this, damage.Get(), target, value); }
