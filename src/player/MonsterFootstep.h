#pragma once
// On a foot of a monster model, with a trigger collider: a step onto the ground thuds.
#include "engine/scene/Component.h"

class MonsterFootstep : public engine::Component {
public:
    void OnEnterTrigger(const engine::Contact& c) override;
};
