#pragma once
// A mode of behaviour held by a StateMachine under a whole-number id.
class State {
public:
    State() = default;
    virtual ~State() = default;
    virtual void Enter() {}
    virtual void Tick() {}
    virtual void PhysicsTick() {}
    virtual void Exit() {}
};
