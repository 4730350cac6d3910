#pragma once
// The last swing of the chain: nothing follows it.
#include "core/State.h"
#include "engine/core/Object.h"
#include "player/ComboAttackSystem/ComboAttackSystem.h"

class PlayerControl;

namespace ComboAttackSystem {

class Combo3 : public State {
public:
    explicit Combo3(engine::Handle<PlayerControl> playerControl) : playerControl(playerControl) {}
    engine::Handle<PlayerControl> playerControl;
    float timer = 0.0f;
    AttackPhase currentPhase = AttackPhase::Windup;

    void Enter() override;
    void Tick() override;
    void AttackEnd() {}
};

}  // namespace ComboAttackSystem
