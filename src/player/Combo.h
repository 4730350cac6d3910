#pragma once
// On an attack state of a weapon module's controller: each entry takes the module's next combo attack.
#include "engine/anim/AnimatorStateHook.h"

class Combo : public engine::AnimatorStateHook {
public:
    void OnStateEnter(engine::Animator& animator, const std::string& state) override;
};
