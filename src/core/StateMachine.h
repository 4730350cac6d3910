#pragma once
// Runs the current state's per-frame and per-physics-step hooks and switches states by id.
#include "core/State.h"
#include "engine/scene/Component.h"

#include <map>
#include <memory>

class StateMachine : public engine::Component {
public:
    int currentStateId = 0;
    State* currentState = nullptr;  // owned by allState
    std::map<int, std::unique_ptr<State>> allState;

    // A second state under a used id is refused with "{0} 状态已存在"; the first stays.
    void AddState(int stateID, std::unique_ptr<State> state);
    // Makes the state current without comparing ids.
    void InitState(int stateId);
    // Refuses the current id with "要切换的状态和当前状态重复，无法切换".
    void ChangeState(int stateId);
    // Exit of the current, then Enter of the new. An id never added throws (after the Exit ran).
    void ExecuteState(int stateId);
    int GetCurrentState() const { return currentStateId; }

    void OnFrame() override {
        if (currentState) currentState->Tick();
    }
    void OnPhysicsStep() override {
        if (currentState) currentState->PhysicsTick();
    }
};
