/*
 * Sets the Attack trigger on entry and restarts timer and phase, so the state can be entered
 * again; a tick that finds the Active phase turns it into Recovery with the timer at zero.
 */
#include "player/ComboAttackSystem/Combo3.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "player/PlayerControl.h"

namespace ComboAttackSystem {

void Combo3::Enter() {
    if (playerControl && playerControl->animator) playerControl->animator->SetTrigger("Attack");
    timer = 0.0f;
    currentPhase = AttackPhase::Windup;
    engine::Log::Info("进入连招3");
}

void Combo3::Tick() {
    timer += engine::Engine::Current().Time().delta;
    if (currentPhase == AttackPhase::Active) {
        timer = 0.0f;
        currentPhase = AttackPhase::Recovery;
    }
}

}  // namespace ComboAttackSystem
