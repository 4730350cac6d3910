#include "player/WeaponRay.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

ENGINE_REGISTER_COMPONENT(WeaponRay);

namespace {
constexpr int kMaxHits = 6;
}

void WeaponRay::Reflect(engine::Fields& f) {
    f("layer", layer);
    f("Points", Points);
    f("isDebugLog", isDebugLog);
}

glm::vec3 WeaponRay::WorldPoint(const glm::vec3& local) const {
    return glm::vec3(Owner()->WorldMatrix() * glm::vec4(local, 1.0f));
}

void WeaponRay::ResetLastPositions(const std::vector<glm::vec3>& points) {
    lastPositions.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) lastPositions[i] = WorldPoint(points[i]);
}

void WeaponRay::OnStart() { ResetLastPositions(Points); }

void WeaponRay::OnFrame() {
    if (isCheck) SetPosition(Points);
}

void WeaponRay::Check() {
    if (isCheck) SetPosition(Points);
}

void WeaponRay::ClearAttacked() {
    attacked.clear();
    debugEntityHitPos.clear();
}

void WeaponRay::StartCheck(const std::function<void(engine::Collider*, glm::vec3)>& onHit) {
    ClearAttacked();
    ResetLastPositions(Points);
    FollowPoses();
    isCheck = true;
    hitEvent.RemoveAllListeners();
    if (onHit) hitEvent.AddListener(onHit);
}

void WeaponRay::FollowPoses() {
    engine::Animator* animator = Owner()->GetInParent<engine::Animator>();
    if (animator == nullptr || animator == poseSource_.Get()) return;
    poseSource_ = animator;
    engine::Handle<WeaponRay> self(this);
    engine::Handle<engine::Animator> source(animator);
    // Owned by the ray: dropped when it goes; ignored once the ray hangs under another animator.
    animator->onPose.AddListener(self, [self, source] {
        WeaponRay* ray = self.Get();
        if (ray != nullptr && ray->poseSource_ == source) ray->Check();
    });
}

void WeaponRay::SetPosition(const std::vector<glm::vec3>& points) {
    // Points set after start (or a different list) get a fresh start instead of a sweep from nowhere.
    if (lastPositions.size() != points.size()) ResetLastPositions(points);
    engine::RaycastHit hits[kMaxHits];
    for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec3 last = lastPositions[i];
        const glm::vec3 current = WorldPoint(points[i]);
        lastPositions[i] = current;
        const glm::vec3 delta = current - last;
        const float reach = glm::length(delta);
        if (reach <= 0.00001f) continue;  // a point that did not move casts nothing
        // Only the entries this cast returned are read: the rest of the buffer may hold an earlier cast.
        const int count = engine::Physics::Raycast(last, delta / reach, reach, hits, kMaxHits, layer,
                                                   engine::TriggerPolicy::Ignore);
        for (int h = 0; h < count; ++h) {
            engine::Collider* collider = hits[h].collider;
            if (collider == nullptr) continue;
            engine::SceneObject* object = collider->Owner();
            if (!attacked.insert(object).second) continue;
            if (isDebugLog) engine::Log::Info(object->Name());
            if (object->CompareTag("Entity")) debugEntityHitPos.push_back(hits[h].point);
            hitEvent.Invoke(collider, hits[h].point);
            break;
        }
    }
}
