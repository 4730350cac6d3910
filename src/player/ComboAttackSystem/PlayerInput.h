#pragma once
// Walking: the player's movement step every frame.
#include "core/State.h"
#include "engine/core/Object.h"

class PlayerControl;

namespace ComboAttackSystem {

class PlayerInput : public State {
public:
    explicit PlayerInput(engine::Handle<PlayerControl> playerControl) : playerControl(playerControl) {}
    void Tick() override;

    engine::Handle<PlayerControl> playerControl;
};

}  // namespace ComboAttackSystem
