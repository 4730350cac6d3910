/*
 * Declares the stagger state, which keeps a plain pointer to its monster and adds up elapsed
 * seconds in timer.
 */
#pragma once
// Staggers for 0.4 s, then patrols.
#include "core/State.h"

class Monsters;

namespace MonsterBehavior {

class GetHit : public State {
public:
    explicit GetHit(Monsters* monster) : monster(monster) {}
    Monsters* monster;
    float timer = 0.0f;

    static constexpr float StaggerTime = 0.4f;

    void Enter() override;
    void Tick() override;
};

}  // namespace MonsterBehavior
