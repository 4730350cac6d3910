/*
 * Moves its object along its own direction each frame and destroys it once its lifetime is used
 * up.
 */
#include "player/ProjectileSkill.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "player/Skill.h"

ENGINE_REGISTER_COMPONENT(ProjectileSkill);

void ProjectileSkill::InitSkill(const std::shared_ptr<SkillConfig>& skillConfig, const GameAttribute& gameAttribute,
                                HoldItem* holdItem, Damage::HitType hitType) {
    Skill::ArmFlightEntity(Owner(), skillConfig, gameAttribute, holdItem, hitType);
}

void ProjectileSkill::OnFrame() {
    engine::Engine& e = engine::Engine::Current();
    const float dt = e.Time().delta;
    engine::SceneObject* o = Owner();
    // direction is in local space, so the rotation steers it; a unit direction at speed 10 and dt
    // 0.02 advances 0.2.
    o->SetPosition(o->Position() + o->Rotation() * direction * speed * dt);
    elapsedTime += dt;
    if (elapsedTime >= lifetime) e.Destroy(o);
}
