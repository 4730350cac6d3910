#pragma once
// Idles for an instant: stops the walk animation and passes on to patrol.
#include "core/State.h"

class Monsters;

namespace MonsterBehavior {

class Idle : public State {
public:
    explicit Idle(Monsters* monster) : monster(monster) {}
    Monsters* monster;

    void Enter() override;
};

}  // namespace MonsterBehavior
