#include "engine/render/FollowCameraRig.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

ENGINE_REGISTER_COMPONENT(FollowCameraRig);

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
    f("seeThroughSize", seeThroughSize);
    f("groundClearance", groundClearance);
    f("returnTime", returnTime);
    f("headOffset", headOffset);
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

bool FollowCameraRig::IsTarget(const SceneObject* o) const {
    const SceneObject* follow = followTarget.Get();
    const SceneObject* look = lookAtTarget.Get();
    return (follow && o->IsWithin(follow)) || (look && o->IsWithin(look));
}

// The targets' own colliders and the small ones (drawn see-through instead) never move the camera.
bool FollowCameraRig::IsLargeObstacle(const Collider* c) const {
    if (c == nullptr || c->Owner() == nullptr || IsTarget(c->Owner())) return false;
    const glm::vec3 size = c->WorldBounds().Size();
    return std::max(size.x, std::max(size.y, size.z)) > seeThroughSize;
}

// How far along `dir` from `from` the camera may stand: short of the first large collider by the
// collision radius. The targets' own colliders (the player's capsule holds the look-at point) and the
// small ones never block.
float FollowCameraRig::ClearDistance(const glm::vec3& from, const glm::vec3& dir, float length) const {
    RaycastHit hits[16];
    const int count = Physics::Raycast(from, dir, length + collisionRadius, hits, 16, obstacleMask, TriggerPolicy::Ignore);
    for (int i = 0; i < count; ++i) {
        if (!IsLargeObstacle(hits[i].collider)) continue;
        return std::max(hits[i].distance - collisionRadius, 0.0f);
    }
    return length;
}

// The height the camera must stay above at `p`: the large colliders under it and the water surfaces
// drawn there (water has no collider).
float FollowCameraRig::FloorAt(const glm::vec3& p) const {
    float floor = -std::numeric_limits<float>::infinity();
    const float top = p.y + 50.0f;
    RaycastHit hits[16];
    const int count = Physics::Raycast({p.x, top, p.z}, {0, -1, 0}, 100.0f, hits, 16, obstacleMask, TriggerPolicy::Ignore);
    for (int i = 0; i < count; ++i) {
        if (!IsLargeObstacle(hits[i].collider)) continue;
        floor = hits[i].point.y;
        break;
    }
    for (const MeshRenderer* r : MeshRenderer::All()) {
        const Material* m = r->IsRunning() ? r->DrawnMaterial() : nullptr;
        const Mesh* mesh = m != nullptr && ShaderKindOf(*m) == ShaderKind::Water ? r->DrawnMesh() : nullptr;
        if (mesh == nullptr) continue;
        const Aabb box = mesh->LocalBounds().Transformed(r->Owner()->WorldMatrix());
        if (!box.IsEmpty() && box.min.x <= p.x && p.x <= box.max.x && box.min.z <= p.z && p.z <= box.max.z &&
            box.max.y < top)
            floor = std::max(floor, box.max.y);
    }
    return floor;
}

// Where the camera may stand on the way from the orbit's centre `from` towards `to`: in front of the
// large colliders, then lifted over the floor beneath it (and cleared again, since the lift turns the
// line of sight).
glm::vec3 FollowCameraRig::Unobstructed(const glm::vec3& from, const glm::vec3& to) const {
    glm::vec3 at = to;
    for (int pass = 0; pass < 2; ++pass) {
        const glm::vec3 ray = at - from;
        const float length = glm::length(ray);
        if (length < 1e-4f) return from;
        const glm::vec3 dir = ray / length;
        at = from + dir * ClearDistance(from, dir, length);
        const float floor = FloorAt(at) + groundClearance;
        if (!(at.y < floor)) break;
        at.y = floor;
    }
    return at;
}

void FollowCameraRig::Step(float dt) {
    dt = std::max(dt, 0.0f);
    // The rig owns the limits, so the input can keep adding without winding up.
    verticalAxisValue = std::clamp(verticalAxisValue, 0.0f, 1.0f);
    horizontalAxisValue = std::remainder(horizontalAxisValue, 360.0f);

    const glm::vec3 pivot = Pivot(), look = LookPoint();
    if (!placed_ || glm::length(pivot - pivot_) > snapDistance || glm::length(look - look_) > snapDistance) {
        pivot_ = pivot;
        look_ = look;
        placed_ = true;
    } else {
        const float k = smoothTime > 0.0f ? 1.0f - std::exp(-dt / smoothTime) : 1.0f;
        pivot_ += (pivot - pivot_) * k;
        look_ += (look - look_) * k;
    }

    // A damped spring pulls the shake back to rest; small steps keep it stable at any frame time.
    const float omega = 6.2831853f * std::max(shakeFrequency, 0.1f);
    const float damping = 2.0f * std::clamp(shakeDamping, 0.0f, 4.0f) * omega;
    for (float left = dt; left > 0.0f;) {
        const float h = std::min(left, 1.0f / 240.0f);
        shakeVelocity_ += (-omega * omega * shake_ - damping * shakeVelocity_) * h;
        shake_ += shakeVelocity_ * h;
        left -= h;
    }
    if (glm::length(shake_) < 1e-5f && glm::length(shakeVelocity_) < 1e-4f) shake_ = shakeVelocity_ = glm::vec3(0.0f);
    Place(dt);
}

void FollowCameraRig::Place(float dt) {
    glm::vec3 at = Unobstructed(pivot_, DesiredPosition());
    // Too close to the target (a bank right behind it): climb the orbit until there is room.
    const float yaw = glm::radians(horizontalAxisValue);
    const float reach = std::max(distance, minDistance);
    for (float pitch = Pitch() + 15.0f; glm::length(at - pivot_) < minDistance && pitch < 90.0f; pitch += 15.0f) {
        const float p = glm::radians(std::min(pitch, 85.0f));
        const glm::vec3 back(-std::sin(yaw) * std::cos(p), std::sin(p), -std::cos(yaw) * std::cos(p));
        at = Unobstructed(pivot_, pivot_ + back * reach);
    }
    // In at once, out smoothly: a gap in the way does not make the distance pump.
    const glm::vec3 offset = at - pivot_;
    const float want = glm::length(offset);
    if (pulled_ < 0.0f || want <= pulled_ || returnTime <= 0.0f) pulled_ = want;
    else pulled_ += (want - pulled_) * (1.0f - std::exp(-dt / returnTime));
    const glm::vec3 position = (want > 1e-4f ? pivot_ + offset * (pulled_ / want) : at) + shake_;

    SceneObject* o = Owner();
    o->SetPosition(position);
    const glm::vec3 view = look_ - position;
    if (glm::length(view) > 1e-4f) o->SetRotation(glm::quatLookAtLH(glm::normalize(view), glm::vec3(0, 1, 0)));
    if (Camera* camera = o->Get<Camera>(); camera != nullptr) {
        camera->subject = followTarget.Get();
        camera->subjectPoints.clear();
        // Where the target is now, not where the smoothing has got to.
        camera->subjectPoints.push_back(LookPoint());
        if (const SceneObject* t = followTarget.Get()) camera->subjectPoints.push_back(t->Position() + headOffset);
        if (Camera::Main() == camera) camera->PublishToUI();
    }
}

void FollowCameraRig::Snap() {
    placed_ = false;
    pulled_ = -1.0f;
    Step(0.0f);
}

void FollowCameraRig::OnStart() { Snap(); }

void FollowCameraRig::OnLateFrame() { Step(Engine::Current().Time().delta); }

}  // namespace engine
