#pragma once
// Casts a skill configuration for a caster: copies of the skill's flight entity leave in front of the
// caster in one of the skill type's patterns, each with its damage volume armed by the caster's
// attributes and held item.
#include "core/SingletonObject.h"
#include "player/Damage.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

class SkillConfig;

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

class Skill : public SingletonObject<Skill> {
public:
    uint32_t targetLayer = engine::kAllLayers;

    // Returns how many shots were made (0 for an unknown type or a skill without a flight entity), so a
    // caller can charge for the cast only when something left. `hitType` is whom the shots hit: entities
    // when the player casts, the player when a monster casts; homing shots seek accordingly.
    int UseSkill(const std::shared_ptr<SkillConfig>& skillConfig, const GameAttribute& playerAttribute,
                 HoldItem* holdItem, engine::SceneObject* user, Damage::HitType hitType);
    // The nearest monster's collider within range, else the nearest hittable entity's; none without one.
    engine::Collider* GetClosestTarget(const glm::vec3& targetPos, float range);
    // The player's collider within range, or none.
    engine::Collider* GetClosestPlayer(const glm::vec3& targetPos, float range);

    // Arms the damage volume of a fresh copy and sets what its first hit does: the skill's hit sound and
    // effect at the projectile, then the projectile is destroyed. False (logged) without a volume.
    static bool ArmFlightEntity(engine::SceneObject* projectile, const std::shared_ptr<SkillConfig>& skillConfig,
                                const GameAttribute& gameAttribute, HoldItem* holdItem, Damage::HitType hitType);

    // Offsets of the cast from the caster, and the search range of the older homing types.
    static constexpr float kForwardOffset = 1.5f;
    static constexpr float kHeightOffset = 1.0f;
    static constexpr float kFanOffset = 1.5f;
    static constexpr float kTrackRange = 15.0f;
    static constexpr float kHitEffectLife = 1.0f;
};
