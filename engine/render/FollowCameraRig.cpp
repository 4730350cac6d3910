/*
 * Steps a smoothed orbit camera in each late frame. Step bounds the input axes, eases the stored
 * pivot and look point towards the targets and advances the shake; Place then turns that state
 * into the object's position and rotation, so it has to come last. Snap goes through the same path
 * with the smoothing skipped and no time passing.
 */
#include "engine/render/FollowCameraRig.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_COMPONENT(FollowCameraRig);

namespace {

bool IsWithin(const SceneObject* o, const SceneObject* root) {
    for (; o != nullptr; o = o->Parent())
        if (o == root) return true;
    return false;
}

}  // namespace

void FollowCameraRig::Reflect(Fields& f) {
    f("followTarget", followTarget);
    f("lookAtTarget", lookAtTarget);
    f("followOffset", followOffset);
    f("lookAtOffset", lookAtOffset);
    f("distance", distance);
    f("horizontalAxisValue", horizontalAxisValue);
    f("verticalAxisValue", verticalAxisValue);
    f("minPitch", minPitch);
    f("maxPitch", maxPitch);
    f("smoothTime", smoothTime);
    f("snapDistance", snapDistance);
    f("collisionRadius", collisionRadius);
    f("minDistance", minDistance);
    f("obstacleMask", obstacleMask);
    f("shakeGain", shakeGain);
    f("shakeFrequency", shakeFrequency);
    f("shakeDamping", shakeDamping);
}

// Added to the velocity, so an impulse during a shake builds on it.
void FollowCameraRig::GenerateImpulse(const glm::vec3& impulse) { shakeVelocity_ += impulse * shakeGain; }

glm::vec3 FollowCameraRig::Pivot() const {
    SceneObject* t = followTarget.Get();
    return t != nullptr ? t->Position() + followOffset : Owner()->Position();
}

glm::vec3 FollowCameraRig::LookPoint() const {
    SceneObject* t = lookAtTarget.Get();
    // Without a look-at target the follow target is used, still with lookAtOffset.
    if (t == nullptr) t = followTarget.Get();
    return t != nullptr ? t->Position() + lookAtOffset : Pivot();
}

float FollowCameraRig::Pitch() const {
    return minPitch + (maxPitch - minPitch) * std::clamp(verticalAxisValue, 0.0f, 1.0f);
}

// Yaw 90 with pitch 0 gives back = (-1, 0, 0): the camera stands on the -x side and looks along
// +x.
glm::vec3 FollowCameraRig::DesiredPosition() const {
    const float yaw = glm::radians(horizontalAxisValue);
    const float pitch = glm::radians(Pitch());
    // Behind along -forward of the yaw, raised by the pitch.
    const glm::vec3 back(-std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch));
    return pivot_ + back * std::max(distance, minDistance);
}

glm::vec3 FollowCameraRig::Clear(const glm::vec3& from, const glm::vec3& to) const {
    const glm::vec3 ray = to - from;
    const float length = glm::length(ray);
    if (length < 1e-4f) return to;
    const glm::vec3 dir = ray / length;
    RaycastHit hits[8];
    // The ray runs collisionRadius past the end, so a wall just behind the camera also pulls it
    // in.
    const int count = Physics::Raycast(from, dir, length + collisionRadius, hits, 8, obstacleMask, TriggerPolicy::Ignore);
    const SceneObject* follow = followTarget.Get();
    const SceneObject* look = lookAtTarget.Get();
    for (int i = 0; i < count; ++i) {
        const SceneObject* hit = hits[i].collider != nullptr ? hits[i].collider->Owner() : nullptr;
        // The targets' own colliders (the player's capsule holds the look-at point) never block.
        if (hit == nullptr || (follow && IsWithin(hit, follow)) || (look && IsWithin(hit, look))) continue;
        // With the default radius 0.25 a hit at 3 gives 2.75, and one at 0.4 gives minDistance,
        // 0.5. The inner min keeps the result from passing `to` when the whole ray is shorter than
        // that.
        return from + dir * std::max(hits[i].distance - collisionRadius, std::min(minDistance, length));
    }
    return to;
}

void FollowCameraRig::Step(float dt) {
    dt = std::max(dt, 0.0f);
    // The rig owns the limits, so the input can keep adding without winding up.
    verticalAxisValue = std::clamp(verticalAxisValue, 0.0f, 1.0f);
    // Wraps to -180..180: 270 becomes -90.
    horizontalAxisValue = std::remainder(horizontalAxisValue, 360.0f);

    const glm::vec3 pivot = Pivot(), look = LookPoint();
    if (!placed_ || glm::length(pivot - pivot_) > snapDistance || glm::length(look - look_) > snapDistance) {
        pivot_ = pivot;
        look_ = look;
        placed_ = true;
    } else {
        // The exponential makes the smoothing independent of the frame rate: after smoothTime
        // seconds 63% of the gap to a still target is closed, in one step or in several.
        const float k = smoothTime > 0.0f ? 1.0f - std::exp(-dt / smoothTime) : 1.0f;
        pivot_ += (pivot - pivot_) * k;
        look_ += (look - look_) * k;
    }

    // A damped spring pulls the shake back to rest; small steps keep it stable at any frame time.
    const float omega = 6.2831853f * std::max(shakeFrequency, 0.1f);
    const float damping = 2.0f * std::clamp(shakeDamping, 0.0f, 4.0f) * omega;
    for (float left = dt; left > 0.0f;) {
        const float h = std::min(left, 1.0f / 240.0f);
        // Velocity first, then the offset from the new velocity, which keeps the spring steadier
        // than the opposite order. A 1/60 s frame takes about four steps.
        shakeVelocity_ += (-omega * omega * shake_ - damping * shakeVelocity_) * h;
        shake_ += shakeVelocity_ * h;
        left -= h;
    }
    if (glm::length(shake_) < 1e-5f && glm::length(shakeVelocity_) < 1e-4f) shake_ = shakeVelocity_ = glm::vec3(0.0f);
    Place();
}

void FollowCameraRig::Place() {
    const glm::vec3 position = Clear(look_, DesiredPosition()) + shake_;
    SceneObject* o = Owner();
    o->SetPosition(position);
    const glm::vec3 view = look_ - position;
    // Too close to the look point there is no direction to normalise, so the old rotation stays.
    if (glm::length(view) > 1e-4f) o->SetRotation(glm::quatLookAtLH(glm::normalize(view), glm::vec3(0, 1, 0)));
    // The camera may have published before this move, so the main one does it again.
    if (const Camera* camera = o->Get<Camera>(); camera != nullptr && Camera::Main() == camera) camera->PublishToUI();
}

void FollowCameraRig::Snap() {
    placed_ = false;
    // Zero time leaves the shake's spring where it is.
    Step(0.0f);
}

void FollowCameraRig::OnStart() { Snap(); }

void FollowCameraRig::OnLateFrame() { Step(Engine::Current().Time().delta); }

}  // namespace engine
