#pragma once
// Plays the death and hands the monster to its removal.
#include "core/State.h"

class Monsters;

namespace MonsterBehavior {

class Die : public State {
public:
    explicit Die(Monsters* monster) : monster(monster) {}
    Monsters* monster;

    void Enter() override;
};

}  // namespace MonsterBehavior
