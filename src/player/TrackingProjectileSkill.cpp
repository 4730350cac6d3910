/*
 * Steers a homing projectile. InitSkill arms the damage volume and remembers the target; OnFrame
 * then checks that the target still counts, turns part of the way toward it, moves along the new
 * facing and ages the shot.
 */
#include "player/TrackingProjectileSkill.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "entities/Monsters.h"
#include "player/Skill.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>

ENGINE_REGISTER_COMPONENT(TrackingProjectileSkill);

void TrackingProjectileSkill::InitSkill(const std::shared_ptr<SkillConfig>& skillConfig,
                                        const GameAttribute& gameAttribute, HoldItem* holdItem,
                                        engine::SceneObject* newTarget, Damage::HitType hitType) {
    Skill::ArmFlightEntity(Owner(), skillConfig, gameAttribute, holdItem, hitType);
    target = newTarget;
    // Searched through the parents as well; stays null for targets that are not monsters, which
    // then skip the death check.
    monsters = newTarget != nullptr ? newTarget->GetInParent<Monsters>() : nullptr;
}

void TrackingProjectileSkill::OnFrame() {
    engine::Engine& e = engine::Engine::Current();
    const float dt = e.Time().delta;
    engine::SceneObject* o = Owner();
    if (Monsters* m = monsters.Get(); m != nullptr && m->isDie) target.Reset();
    // A parked target is gone for good even if the pool hands it out again.
    engine::SceneObject* t = target.Get();
    if (t != nullptr && !t->IsActiveInTree()) t = nullptr;
    if (t == nullptr) target.Reset();
    if (t != nullptr) {
        const glm::vec3 to = t->Position() - o->Position();
        const float len = glm::length(to);
        if (len >= 1e-5f) {
            const glm::vec3 d = to / len;
            // Aiming almost vertically leaves the look-at without a side axis, so the shortest
            // turn from +Z is used instead.
            const glm::quat look = std::abs(d.y) > 0.9999f
                                       ? glm::rotation(glm::vec3(0, 0, 1), d)
                                       : glm::quatLookAtLH(d, glm::vec3(0, 1, 0));
            // The clamp prevents overshooting in long frames: at speed 5, a 0.02 s frame turns a
            // tenth of the way, while 0.5 s would give 2.5.
            o->SetRotation(glm::slerp(o->Rotation(), look, std::min(1.0f, rotationSpeed * dt)));
        }
    }
    o->SetPosition(o->Position() + o->Forward() * speed * dt);
    elapsedTime += dt;
    if (elapsedTime >= lifetime) e.Destroy(o);
}
