#pragma once
// A straight shot: flies along its facing until its first delivered hit or the end of its lifetime.
#include "player/Damage.h"

#include <glm/vec3.hpp>

#include <memory>

class SkillConfig;

class ProjectileSkill : public engine::Component {
public:
    float speed = 10.0f;
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // in the projectile's own frame
    float lifetime = 5.0f;
    float elapsedTime = 0.0f;

    void InitSkill(const std::shared_ptr<SkillConfig>& skillConfig, const GameAttribute& gameAttribute,
                   HoldItem* holdItem, Damage::HitType hitType);

    void OnFrame() override;
};
