#pragma once
// On an attack or use state of the player's controller: however the state is left (its clip's end, a
// death, a controller swap), the weapon ray armed in it stops, so a strike cut short never stays armed.
#include "engine/anim/AnimatorStateHook.h"

class StrikeState : public engine::AnimatorStateHook {
public:
    void OnStateEnter(engine::Animator& animator, const std::string& state) override;
    void OnStateExit(engine::Animator& animator, const std::string& state) override;

private:
    int entry_ = 0;  // the player's strike-state entry this state is playing
};
