/*
 * Holds the tuning of one skill as public data with defaults, so a new object is usable as a
 * starting point before Reflect fills it.
 */
#pragma once
// A projectile skill attached to an item or a monster.
#include "GameConfig/Config.h"
#include "engine/scene/Template.h"

#include <memory>
#include <string>

class SkillConfig : public Config {
public:
    // Validate accepts exactly the numbers 0 to 4, so keep the values explicit and change both
    // places together.
    enum class SkillType {
        直线弹道_Projectile_旧版 = 0,
        追踪弹道_TrackingProjectile_旧版 = 1,
        多重追踪弹道_MultiTrackingProjectile_旧版 = 2,
        多重弹道_MultiTrackingProjectile_旧版 = 3,
        弹道行为模式_ProjectileBehaviorPattern = 4,
    };

    std::string skillName = "技能名称（未定义）";
    std::string skillDescription = "描述（未定义）";
    SkillType skillType = SkillType::直线弹道_Projectile_旧版;
    // This template and hitEffect start out null, and Validate does not report a null one, so code
    // that uses them has to test first.
    std::shared_ptr<engine::Template> flightEntity;
    std::shared_ptr<engine::Template> hitEffect;
    std::string hitAudioClip;  // sound key
    float damageMultiplier = 1.0f;
    int multiNumber = 1;
    bool isTrack = false;
    float spreadAngle = 90.0f;
    float spawnRadius = 1.5f;
    bool useInitialVelocity = true;
    float initialSpeed = 5.0f;
    float detectionRadius = 15.0f;
    float skillCoolingTime = 1.0f;
    float mpCost = 1.0f;

    // A fan of projectiles is made in one frame.
    static constexpr int kMaxMultiNumber = 100;

    void Reflect(engine::Fields& f) override;
    void Validate(engine::FieldContext& ctx) override;
};
