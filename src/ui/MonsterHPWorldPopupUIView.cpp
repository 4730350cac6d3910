/*
 * Keeps a monster's health bar at its target and facing the camera, and plays the hit effect.
 * SetView starts both bars full; ReduceHP then moves them to the fraction left.
 */
#include "ui/MonsterHPWorldPopupUIView.h"

#include "data/GameAttributeUtilies.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

ENGINE_REGISTER_COMPONENT(MonsterHPWorldPopupUIView);

void MonsterHPWorldPopupUIView::Reflect(engine::Fields& f) {
    f("target", target);
    f("progressBar", progressBar);
    f("white", white);
    f("monsterLevel", monsterLevel);
}

void MonsterHPWorldPopupUIView::OnFrame() {
    engine::SceneObject* t = target.Get();
    // Once the target is gone the bar stays where it last was.
    if (t == nullptr) return;
    Owner()->SetPosition(t->Position());
    FaceCamera();
}

void MonsterHPWorldPopupUIView::SetView(engine::SceneObject* transform, int level) {
    target = transform;
    if (engine::TextLabel* l = monsterLevel.Get()) l->SetText(std::to_string(level));
    if (DynamicColorProgressBar* bar = progressBar.Get()) bar->UpdateProgress(1.0f);
    if (engine::Image* w = white.Get()) w->SetFillAmount(1.0f);
}

void MonsterHPWorldPopupUIView::ReduceHP(const GameAttribute& gameAttribute) {
    const float v = GameAttributeUtilies::GetValuePercent(gameAttribute.HP);
    if (DynamicColorProgressBar* bar = progressBar.Get()) bar->UpdateProgress(v);
    // A new hit takes over the trail from where it is: one running slide, never two fighting.
    whiteTween_.Kill();
    // Starts from the current fill: if the trail is at 0.85 on its way to 0.7 and a hit leaves
    // 0.4, it slides from 0.85 to 0.4.
    if (engine::Image* w = white.Get()) whiteTween_ = engine::Tween::FillAmount(w, v, 0.5f);
}
