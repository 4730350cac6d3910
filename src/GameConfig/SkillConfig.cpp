/*
 * Lists the fields of a projectile skill for the engine and checks the few whose bad values matter
 * on their own: the type, the sound key, the projectile count and the cost.
 */
#include "GameConfig/SkillConfig.h"

#include "GameConfig/ConfigChecks.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_DATA_ASSET(SkillConfig);

void SkillConfig::Reflect(engine::Fields& f) {
    Config::Reflect(f);
    f("skillName", skillName);
    f("skillDescription", skillDescription);
    f("skillType", skillType);
    f("flightEntity", flightEntity);
    f("hitEffect", hitEffect);
    f("hitAudioClip", hitAudioClip);
    f("damageMultiplier", damageMultiplier);
    f("multiNumber", multiNumber);
    f("isTrack", isTrack);
    f("spreadAngle", spreadAngle);
    f("spawnRadius", spawnRadius);
    f("useInitialVelocity", useInitialVelocity);
    f("initialSpeed", initialSpeed);
    f("detectionRadius", detectionRadius);
    f("skillCoolingTime", skillCoolingTime);
    f("mpCost", mpCost);
}

void SkillConfig::Validate(engine::FieldContext& ctx) {
    Config::Validate(ctx);
    int type = static_cast<int>(skillType);
    // The bounds mirror the first and last enum values, so a new skill type must raise the 4 or it
    // is reported as unknown.
    if (type < 0 || type > 4) {
        config_checks::FieldScope s(ctx, "skillType");
        ctx.Fail("unknown skill type " + std::to_string(type));
    }
    config_checks::AssetKey(ctx, "hitAudioClip", hitAudioClip);
    // A count of 0 is passed on as a warning, whereas the upper bound uses the helper's default
    // level.
    config_checks::AtLeast(ctx, "multiNumber", multiNumber, 1, config_checks::Level::Warning);
    config_checks::AtMost(ctx, "multiNumber", multiNumber, kMaxMultiNumber,
                          "each projectile is an object in the world");
    // A cost of exactly 0 draws no warning.
    if (mpCost < 0.0f) {
        config_checks::FieldScope s(ctx, "mpCost");
        ctx.Warn("a negative Moli cost gives Moli back");
    }
}
