/*
 * Sets the player's combo index to 0 on state entry, so the next attack state takes the first
 * combo.
 */
#include "player/Movement.h"

#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "player/PlayerControl.h"

ENGINE_REGISTER_STATE_HOOK(Movement);

void Movement::OnStateEnter(engine::Animator& animator, const std::string&) {
    if (PlayerControl* player = animator.Owner()->Get<PlayerControl>()) player->currentComboIndex = 0;
}
