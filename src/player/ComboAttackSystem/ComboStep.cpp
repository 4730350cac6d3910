/*
 * Sets the Attack trigger on entry, then lets Tick count time and act on the current phase. The
 * request for the next swing is only recorded in isCombo; no state change happens here.
 */
#include "player/ComboAttackSystem/ComboStep.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "player/PlayerControl.h"

namespace ComboAttackSystem {

void ComboStep::Enter() {
    if (playerControl && playerControl->animator) playerControl->animator->SetTrigger("Attack");
    timer = 0.0f;
    currentPhase = AttackPhase::Windup;
    // Cleared on each entry, or a request from the previous run would still stand.
    isCombo = false;
    engine::Log::Info(enterLog_);
}

void ComboStep::Tick() {
    engine::Engine& e = engine::Engine::Current();
    timer += e.Time().delta;
    switch (currentPhase) {
        case AttackPhase::Active:
            timer = 0.0f;
            currentPhase = AttackPhase::Recovery;
            break;
        case AttackPhase::Recovery:
            // Read only in Recovery, so a press during an earlier phase is not remembered.
            if (e.Input().KeyPressed(engine::Key::J)) {
                isCombo = true;
                engine::Log::Info(comboLog_);
            }
            break;
        case AttackPhase::Windup: break;  // nothing moves it on
    }
}

}  // namespace ComboAttackSystem
