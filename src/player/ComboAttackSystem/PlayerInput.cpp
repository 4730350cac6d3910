/*
 * Forwards each tick to the player's Move, doing nothing once the player is gone.
 */
#include "player/ComboAttackSystem/PlayerInput.h"

#include "player/PlayerControl.h"

namespace ComboAttackSystem {

void PlayerInput::Tick() {
    if (PlayerControl* p = playerControl.Get()) p->Move();
}

}  // namespace ComboAttackSystem
