/*
 * Supplies the second swing's two log texts; its behaviour is all in ComboStep.
 */
#pragma once
#include "player/ComboAttackSystem/ComboStep.h"

namespace ComboAttackSystem {

class Combo2 : public ComboStep {
public:
    explicit Combo2(engine::Handle<PlayerControl> playerControl) : ComboStep(playerControl, "进入连招2", "接Combo3") {}
};

}  // namespace ComboAttackSystem
