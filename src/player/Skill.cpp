/*
 * Turns one cast into projectiles. UseSkill works out a start point and rotation in front of the
 * user, lets the skill type choose the pattern, and instantiates the configured flight entity once
 * per shot. Each copy gets a straight or a homing component, whose InitSkill receives the skill,
 * attributes and held item; the homing one passes them back to ArmFlightEntity, which loads the
 * Damage volume and attaches the hit reaction. Targets come from sphere overlaps filtered by tag
 * and component, with the nearest match winning.
 */
#include "player/Skill.h"

#include "GameConfig/SkillConfig.h"
#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "entities/Entity.h"
#include "player/PlayerHitReceiver.h"
#include "player/ProjectileSkill.h"
#include "player/TrackingProjectileSkill.h"
#include "world/WorldObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <limits>
#include <vector>

ENGINE_REGISTER_COMPONENT(Skill);

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Facing along `dir` (+Z forward, Y up); a vertical direction keeps the yaw of `fallback`.
glm::quat Facing(const glm::vec3& dir, const glm::quat& fallback) {
    const float len = glm::length(dir);
    // A near-zero vector has no direction, and dividing by its length would put NaN or huge errors
    // into the rotation.
    if (len < 1e-5f) return fallback;
    const glm::vec3 d = dir / len;
    // Within about 0.8 degrees of straight up or down, the look-at has no usable side axis because
    // its direction and up vector are parallel.
    if (std::abs(glm::dot(d, kUp)) > 0.9999f) return fallback;
    return glm::quatLookAtLH(d, kUp);
}

// Distance is measured to the closest point of each collider, not its centre, so a large body
// whose edge is near beats a small one whose centre is nearer. On a tie the earlier entry stays,
// and null comes back when nothing is accepted.
template <class Accept>
engine::Collider* Nearest(const std::vector<engine::Collider*>& found, const glm::vec3& p, Accept accept) {
    engine::Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (engine::Collider* c : found) {
        if (c == nullptr || !accept(c)) continue;
        const float d = glm::length(c->ClosestPoint(p) - p);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

}  // namespace

engine::Collider* Skill::GetClosestTarget(const glm::vec3& targetPos, float range) {
    std::vector<engine::Collider*> found;
    engine::Physics::OverlapSphere(targetPos, range, found);
    // The tag is checked on the collider's own object, and so is the component: a collider on an
    // untagged child does not count.
    auto entityOf = [](engine::Collider* c) -> Entity* {
        engine::SceneObject* o = c->Owner();
        return o->CompareTag("Entity") ? o->Get<Entity>() : nullptr;
    };
    // Two passes over the same overlap result give monsters absolute priority: a monster 10 units
    // away is chosen over another kind of entity 2 units away.
    engine::Collider* monster = Nearest(found, targetPos, [&](engine::Collider* c) {
        Entity* e = entityOf(c);
        return e != nullptr && e->entityConfig && e->entityConfig->entityType == EntityType::怪物;
    });
    if (monster != nullptr) return monster;
    return Nearest(found, targetPos, [&](engine::Collider* c) { return entityOf(c) != nullptr; });
}

engine::Collider* Skill::GetClosestPlayer(const glm::vec3& targetPos, float range) {
    std::vector<engine::Collider*> found;
    engine::Physics::OverlapSphere(targetPos, range, found);
    // The receiver must sit on the same object as the tagged collider; other colliders tagged as
    // the player are passed over.
    return Nearest(found, targetPos, [](engine::Collider* c) {
        engine::SceneObject* o = c->Owner();
        return o->CompareTag("Player") && o->Get<PlayerHitReceiver>() != nullptr;
    });
}

bool Skill::ArmFlightEntity(engine::SceneObject* projectile, const std::shared_ptr<SkillConfig>& skillConfig,
                            const GameAttribute& gameAttribute, HoldItem* holdItem, Damage::HitType hitType) {
    Damage* damage = projectile->Get<Damage>();
    if (damage == nullptr) {
        engine::Log::Error("Skill: flight entity '" + projectile->Name() + "' has no Damage volume");
        return false;
    }
    damage->ReSetDamage(hitType, gameAttribute, holdItem, skillConfig->damageMultiplier);
    // The shot flies for seconds while pickups and sorting move stacks: find the held one by its id at
    // the hit. Gone by then (sold, dropped, used up), the hit counts as bare-handed.
    if (holdItem != nullptr)
        damage->holdItemSource = [id = holdItem->itemID]() -> HoldItem* {
            // The archive is fetched when the source is called, not captured at the cast, so no
            // pointer into its item groups is held during the flight. Inventory slots are searched
            // first, then equipment, then the bag, and the first match wins.
            std::shared_ptr<ArchiveData> archive = GameLocalDataManager::CurrentArchive();
            if (!archive) return nullptr;
            auto& player = archive->_ArchivePlayerData;
            for (HoldItemGroup* group : {&player._InventorySlots, &player._EquipmentSlots, &player._BagItem})
                if (HoldItem* held = HoldItemUtilities::GetHoldItem(*group, id)) return held;
            return nullptr;
        };
    // The handle lets the callback notice a projectile that is already gone, while the shared
    // pointer keeps the configuration alive until the hit, however long the flight takes.
    engine::Handle<engine::SceneObject> self = projectile;
    std::shared_ptr<SkillConfig> config = skillConfig;
    damage->AddHitEvent([self, config] {
        engine::SceneObject* o = self.Get();
        if (o == nullptr) return;
        const glm::vec3 pos = o->Position();
        engine::Engine& e = engine::Engine::Current();
        if (!config->hitAudioClip.empty())
            if (AudioManager* audio = AudioManager::Instance()) audio->Play3DSound(config->hitAudioClip, pos, 1.0f);
        if (config->hitEffect) {
            engine::SceneObject* fx = e.Instantiate(*config->hitEffect);
            if (fx != nullptr) {
                fx->SetPosition(pos);
                // Identity rotation (w comes first in glm): the effect stands upright in the world
                // instead of taking over the shot's facing.
                fx->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                fx->GetOrAdd<WorldObject>();
                e.DestroyAfter(fx, kHitEffectLife);
            }
        }
        e.Destroy(o);
    });
    return true;
}

int Skill::UseSkill(const std::shared_ptr<SkillConfig>& skillConfig, const GameAttribute& playerAttribute,
                    HoldItem* holdItem, engine::SceneObject* user, Damage::HitType hitType) {
    if (!skillConfig || user == nullptr) return 0;
    if (!skillConfig->flightEntity) {
        engine::Log::Error("Skill: '" + skillConfig->skillName + "' has no flight entity");
        return 0;
    }
    engine::Engine& e = engine::Engine::Current();
    const glm::vec3 forward = user->Forward();
    // The user's own rotation is the fallback when it looks almost straight up or down.
    const glm::quat baseRotation = Facing(forward, user->Rotation());
    // For a user at the origin facing +Z this is (0, 1, 1.5). Target searches are centred here
    // too, so their range counts from this point and not from the user.
    const glm::vec3 basePoint = user->Position() + forward * kForwardOffset + kUp * kHeightOffset;

    // A monster's homing shots seek the player; the player's seek monsters first, then any entity.
    auto lookup = [&](float range) -> engine::SceneObject* {
        engine::Collider* c = hitType == Damage::HitType::玩家 ? GetClosestPlayer(basePoint, range)
                                                               : GetClosestTarget(basePoint, range);
        // Finding nothing does not cancel the cast: the homing shot still leaves, with a null
        // target, and flies straight.
        if (c == nullptr) {
            engine::Log::Info("未锁定到实体");
            return nullptr;
        }
        engine::Log::Info("锁定" + c->Owner()->Name());
        return c->Owner();
    };

    // Counts only copies that were really instantiated, so a failed instantiation is left out of
    // the result.
    int made = 0;
    auto spawn = [&](const glm::vec3& pos, const glm::quat& rot) -> engine::SceneObject* {
        engine::SceneObject* o = e.Instantiate(*skillConfig->flightEntity);
        if (o == nullptr) return nullptr;
        o->SetPosition(pos);
        o->SetRotation(rot);
        o->GetOrAdd<WorldObject>();
        ++made;
        return o;
    };
    auto straight = [&](const glm::vec3& pos, const glm::quat& rot) {
        if (engine::SceneObject* o = spawn(pos, rot))
            o->Add<ProjectileSkill>()->InitSkill(skillConfig, playerAttribute, holdItem, hitType);
    };
    auto homing = [&](const glm::vec3& pos, const glm::quat& rot, engine::SceneObject* target) {
        if (engine::SceneObject* o = spawn(pos, rot))
            o->Add<TrackingProjectileSkill>()->InitSkill(skillConfig, playerAttribute, holdItem, target, hitType);
    };
    // Calls `shoot` once per shot with its own position and rotation. A count of zero or less
    // makes no shots, so the cast then returns 0.
    auto fan = [&](auto&& shoot) {
        const int n = skillConfig->multiNumber;
        const float spread = skillConfig->spreadAngle;
        for (int i = 0; i < n; ++i) {
            // Spreads the shots evenly from -spread/2 to +spread/2, both ends included: 3 shots
            // over 30 degrees leave at -15, 0 and 15. A single shot goes straight ahead, which
            // also avoids dividing by n - 1 = 0.
            const float yaw = n < 2 ? 0.0f : -spread / 2.0f + spread / float(n - 1) * float(i);
            // The turn is about the world's vertical axis, so every shot keeps the upward or
            // downward tilt of `forward`.
            const glm::vec3 dir = glm::angleAxis(glm::radians(yaw), kUp) * forward;
            // The fan offset comes on top of the forward offset: with level aim the middle shot
            // starts 1.5 + 1.5 = 3 units ahead of the user, against 1.5 for the single-shot types.
            shoot(basePoint + dir * kFanOffset, Facing(dir, baseRotation));
        }
    };

    using T = SkillConfig::SkillType;
    switch (skillConfig->skillType) {
        case T::直线弹道_Projectile_旧版:
            straight(basePoint, baseRotation);
            break;
        case T::追踪弹道_TrackingProjectile_旧版:
            homing(basePoint, baseRotation, lookup(kTrackRange));
            break;
        case T::多重追踪弹道_MultiTrackingProjectile_旧版: {
            // One lookup before the fan gives all its shots the same target, searched from the
            // common base point.
            engine::SceneObject* target = lookup(kTrackRange);
            fan([&](const glm::vec3& p, const glm::quat& r) { homing(p, r, target); });
            break;
        }
        // In spite of its enum name this type does not home: it is a fan of straight shots.
        case T::多重弹道_MultiTrackingProjectile_旧版:
            fan(straight);
            break;
        case T::弹道行为模式_ProjectileBehaviorPattern:
            if (skillConfig->isTrack) {
                // This type takes its search radius from the configuration, where the older homing
                // types use the fixed kTrackRange.
                engine::SceneObject* target = lookup(skillConfig->detectionRadius);
                fan([&](const glm::vec3& p, const glm::quat& r) { homing(p, r, target); });
            } else {
                fan(straight);
            }
            break;
        default:
            break;
    }
    return made;
}
