/*
 * Picks the attack for the animator state being entered and moves the player's combo index on, so
 * the AttackStart event of the clip finds its data ready.
 */
#include "player/Combo.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "player/PlayerControl.h"

ENGINE_REGISTER_STATE_HOOK(Combo);

void Combo::OnStateEnter(engine::Animator& animator, const std::string& state) {
    PlayerControl* player = animator.Owner()->Get<PlayerControl>();
    if (player == nullptr) return;
    const auto& module = player->currentActionModuleConfig;
    if (!module || module->combos.empty()) {
        engine::Log::Warning("动作模组没有连招: " + state);
        // With no attack set, PlayerControl::AttackStart returns without striking.
        player->currentOneShotAttack.reset();
        return;
    }
    // A controller that chains further than the module has entries starts the list again.
    if (player->currentComboIndex < 0 || player->currentComboIndex >= static_cast<int>(module->combos.size())) {
        engine::Log::Warning("连招序号超出动作模组的连招数，从第一招重新开始: " + state);
        player->currentComboIndex = 0;
    }
    // Taken first, then advanced: with 3 combos the entries use 0, 1 and 2 and leave the index at
    // 3, which the range check resets on the next entry.
    player->currentOneShotAttack = module->combos[static_cast<size_t>(player->currentComboIndex)];
    ++player->currentComboIndex;
}
