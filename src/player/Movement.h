#pragma once
// On the locomotion states: back to walking starts the combo chain again.
#include "engine/anim/AnimatorStateHook.h"

class Movement : public engine::AnimatorStateHook {
public:
    void OnStateEnter(engine::Animator& animator, const std::string& state) override;
};
