/*
 * Sets the Use trigger, waits out the module's wind-up and then applies the item once through the
 * player; the remaining phases only mark progress.
 */
#include "player/ComboAttackSystem/Use.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "player/PlayerControl.h"

namespace ComboAttackSystem {

void Use::Enter() {
    timer = 0.0f;
    currentPhase = AttackPhase::Windup;
    if (playerControl && playerControl->animator) playerControl->animator->SetTrigger("Use");
}

void Use::Tick() {
    timer += engine::Engine::Current().Time().delta;
    switch (currentPhase) {
        case AttackPhase::Windup: {
            PlayerControl* p = playerControl.Get();
            const auto module = p ? p->currentActionModuleConfig : nullptr;
            // Without a player or module the state stays in Windup. With a wind-up of 0.5 the item
            // is used on the first tick where timer reaches 0.5; leaving the phase in that tick
            // prevents a second use.
            if (module && timer >= module->useWindupTime) {
                timer = 0.0f;
                currentPhase = AttackPhase::Active;
                UseItem();
            }
            break;
        }
        case AttackPhase::Active: currentPhase = AttackPhase::Recovery; break;
        case AttackPhase::Recovery: break;
    }
}

// The player's own item use: the unit comes off the quick bar first, then the item takes effect.
void Use::UseItem() {
    if (PlayerControl* p = playerControl.Get()) p->UseItem();
}

}  // namespace ComboAttackSystem
