#pragma once
// A monster's HP bar: the coloured bar jumps to the new fraction, the white bar behind it slides down to
// it over 0.5 s, so each hit leaves a shrinking trail.
#include "data/GameAttribute.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphics.h"
#include "ui/DynamicColorProgressBar.h"
#include "ui/WorldPopupUIView.h"

class MonsterHPWorldPopupUIView : public WorldPopupUIView {
public:
    engine::Handle<engine::SceneObject> target;
    engine::Handle<DynamicColorProgressBar> progressBar;
    engine::Handle<engine::Image> white;
    engine::Handle<engine::TextLabel> monsterLevel;

    void Reflect(engine::Fields& f) override;
    void OnFrame() override;
    void StartInitView(engine::SceneObject* transform) override { target = transform; }
    void CloseView() override {}

    void SetView(engine::SceneObject* transform, int level);
    void ReduceHP(const GameAttribute& gameAttribute);
    void ReduceEffect() {}

private:
    engine::Tween whiteTween_;
};
