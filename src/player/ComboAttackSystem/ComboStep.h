#pragma once
// The first two swings of the chain: the attack starts on entry; during recovery the key J asks for the
// next swing.
#include "core/State.h"
#include "engine/core/Object.h"
#include "player/ComboAttackSystem/ComboAttackSystem.h"

#include <string>

class PlayerControl;

namespace ComboAttackSystem {

class ComboStep : public State {
public:
    engine::Handle<PlayerControl> playerControl;
    bool isCombo = false;
    float timer = 0.0f;
    AttackPhase currentPhase = AttackPhase::Windup;

    void Enter() override;
    void Tick() override;
    void AttackEnd() {}

protected:
    ComboStep(engine::Handle<PlayerControl> playerControl, std::string enterLog, std::string comboLog)
        : playerControl(playerControl), enterLog_(std::move(enterLog)), comboLog_(std::move(comboLog)) {}

private:
    std::string enterLog_, comboLog_;
};

}  // namespace ComboAttackSystem
