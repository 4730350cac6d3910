#pragma once
// Chases the noticed player; strikes within the attack range, forgets him beyond 15 units or dead.
#include "core/State.h"

class Monsters;

namespace MonsterBehavior {

class Follow : public State {
public:
    explicit Follow(Monsters* monster) : monster(monster) {}
    Monsters* monster;

    // Beyond this distance the player is forgotten.
    static constexpr float LeashDistance = 15.0f;

    void Enter() override;
    void PhysicsTick() override;
    void Exit() override;
};

}  // namespace MonsterBehavior
