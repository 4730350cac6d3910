#pragma once
// Using the held item: after the module's wind-up time the item takes effect, then the state recovers.
#include "core/State.h"
#include "engine/core/Object.h"
#include "player/ComboAttackSystem/ComboAttackSystem.h"

class PlayerControl;

namespace ComboAttackSystem {

class Use : public State {
public:
    explicit Use(engine::Handle<PlayerControl> playerControl) : playerControl(playerControl) {}
    engine::Handle<PlayerControl> playerControl;
    float timer = 0.0f;
    AttackPhase currentPhase = AttackPhase::Windup;

    void Enter() override;
    void Tick() override;
    void UseItem();
};

}  // namespace ComboAttackSystem
