#pragma once
// On a foot of the player model, with a trigger collider: a step onto the ground plays one of its clips.
#include "core/AudioManager.h"
#include "engine/scene/Component.h"

#include <vector>

class PlayerFootstep : public engine::Component {
public:
    std::vector<AudioManager::Clip> footSteps;

    void Reflect(engine::Fields& f) override;
    void OnEnterTrigger(const engine::Contact& c) override;
};
