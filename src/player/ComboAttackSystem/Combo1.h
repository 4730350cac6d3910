/*
 * Supplies the first swing's two log texts; its behaviour is all in ComboStep.
 */
#pragma once
#include "player/ComboAttackSystem/ComboStep.h"

namespace ComboAttackSystem {

class Combo1 : public ComboStep {
public:
    explicit Combo1(engine::Handle<PlayerControl> playerControl) : ComboStep(playerControl, "进入连招1", "接Combo2") {}
};

}  // namespace ComboAttackSystem
