/*
 * Passes entry to and exit from the state on to the player on the animator's own object, returning
 * at exit the number entry gave; without a player, neither does anything.
 */
#include "player/StrikeState.h"

#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "player/PlayerControl.h"

ENGINE_REGISTER_STATE_HOOK(StrikeState);

void StrikeState::OnStateEnter(engine::Animator& animator, const std::string&) {
    if (PlayerControl* player = animator.Owner()->Get<PlayerControl>()) entry_ = player->StrikeStateEntered();
}

void StrikeState::OnStateExit(engine::Animator& animator, const std::string&) {
    if (PlayerControl* player = animator.Owner()->Get<PlayerControl>()) player->StrikeStateLeft(entry_);
}
