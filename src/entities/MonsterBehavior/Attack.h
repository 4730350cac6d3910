#pragma once
// Faces the player, winds up, strikes once (its attack trigger, or its skill) and recovers into patrol.
#include "core/State.h"

class Monsters;

namespace MonsterBehavior {

class Attack : public State {
public:
    enum class AttackPhase { Windup = 0, Active = 1, Recovery = 2 };

    explicit Attack(Monsters* monster) : monster(monster) {}
    Monsters* monster;
    float timer = 0.0f;
    AttackPhase currentPhase = AttackPhase::Windup;
    float attackWindupTime = 0.2f;
    float attackRecoveryTime = 0.8f;

    void Enter() override;
    void Tick() override;
    void Exit() override;

private:
    void Strike();
};

}  // namespace MonsterBehavior
