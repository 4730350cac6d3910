/*
 * Holds states by id and moves control between them. ChangeState ignores the current id, while
 * InitState goes straight to ExecuteState, so a first state with id 0, the initial currentStateId,
 * still gets its Enter.
 */
#include "core/StateMachine.h"

#include "engine/core/Log.h"

#include <stdexcept>
#include <string>

void StateMachine::AddState(int stateID, std::unique_ptr<State> state) {
    if (allState.count(stateID)) {
        engine::Log::InfoF("{0} 状态已存在", stateID);
        return;
    }
    allState.emplace(stateID, std::move(state));
}

void StateMachine::InitState(int stateId) { ExecuteState(stateId); }

void StateMachine::ChangeState(int stateId) {
    if (stateId == currentStateId) {
        engine::Log::Info("要切换的状态和当前状态重复，无法切换");
        return;
    }
    ExecuteState(stateId);
}

void StateMachine::ExecuteState(int stateId) {
    if (currentState) currentState->Exit();
    auto it = allState.find(stateId);
    if (it == allState.end())
        throw std::out_of_range("The given key '" + std::to_string(stateId) + "' was not present in the dictionary.");
    // Pointer and id are both set before Enter, so a state that reads the machine there sees
    // itself as current.
    currentState = it->second.get();
    currentStateId = stateId;
    if (currentState) currentState->Enter();
}
