#pragma once
// A homing shot: turns toward its target while it has one, flies along its facing, and ends at its first
// delivered hit or the end of its lifetime. The target is dropped for good once it is destroyed, parked
// by the pool or (a monster) dead; the shot then flies straight on.
#include "engine/core/Object.h"
#include "player/Damage.h"

#include <memory>

class Monsters;
class SkillConfig;

namespace engine {
class SceneObject;
}

class TrackingProjectileSkill : public engine::Component {
public:
    float speed = 10.0f;
    float rotationSpeed = 5.0f;
    float lifetime = 8.0f;
    float elapsedTime = 0.0f;
    engine::Handle<engine::SceneObject> target;
    engine::Handle<Monsters> monsters;

    // Homing shots hit entities unless told otherwise (a monster's shots hit the player).
    void InitSkill(const std::shared_ptr<SkillConfig>& skillConfig, const GameAttribute& gameAttribute,
                   HoldItem* holdItem, engine::SceneObject* target,
                   Damage::HitType hitType = Damage::HitType::实体);

    void OnFrame() override;
};
