#pragma once
// Walks to a random free spot nearby; turns to the chase once the player has been noticed.
#include "core/State.h"

class Monsters;

namespace MonsterBehavior {

class Patrol : public State {
public:
    explicit Patrol(Monsters* monster) : monster(monster) {}
    Monsters* monster;

    void Enter() override;
    void Tick() override;
    void Exit() override;
};

}  // namespace MonsterBehavior
