#include "engine/physics/CharacterMover.h"

#include "engine/core/Engine.h"
#include "engine/data/Fields.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/scene/SceneObject.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

void CharacterMover::Reflect(Fields& f) {
    CapsuleCollider::Reflect(f);
    f("stepOffset", stepOffset);
    f("slopeLimit", slopeLimit);
    f("skinWidth", skinWidth);
    f("gravity", gravity);
    f("maxFallSpeed", maxFallSpeed);
}

bool CharacterMover::StandsOnEdge(const PhysicsSystem::SweepHit& hit, const glm::vec3& centre, float cosLimit,
                                  float highestTop) const {
    // Look just past the touching point, away from the capsule's axis, for the surface under it.
    glm::vec3 out(hit.point.x - centre.x, 0.0f, hit.point.z - centre.z);
    if (glm::length(out) < 1e-4f) return false;
    out = glm::normalize(out) * 0.02f;
    RaycastHit below;
    const glm::vec3 from = hit.point + out + glm::vec3(0.0f, 0.05f, 0.0f);
    return Physics::Raycast(from, glm::vec3(0, -1, 0), 0.1f, below, collisionMask, TriggerPolicy::Ignore) &&
           below.collider != this && below.normal.y >= cosLimit && below.point.y <= highestTop;
}

CharacterMover::Result CharacterMover::Move(const glm::vec3& motion) {
    Result result;
    SceneObject* owner = Owner();
    result.position = owner->Position();
    if (!IsQueryable() || !std::isfinite(motion.x + motion.y + motion.z)) {
        result.grounded = grounded_;
        return result;
    }
    PhysicsSystem& physics = Engine::Current().PhysicsWorlds();
    const ShapeSpec spec = SpecOf(*this);
    const btCapsuleShape shape(spec.radius, 2.0f * spec.halfSegment);
    const glm::vec3 offset = spec.position - result.position;
    const glm::vec3 start = physics.Depenetrate(shape, spec.position, this, collisionMask);
    glm::vec3 pos = start;
    const float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    const float skin = std::max(skinWidth, 1e-4f);
    const bool wasGrounded = grounded_;
    bool grounded = false;

    // Moves pos toward pos + delta until something blocks it; returns the distance gone.
    PhysicsSystem::SweepHit hit;
    auto sweep = [&](const glm::vec3& delta, bool& blocked) {
        const float len = glm::length(delta);
        blocked = false;
        if (len <= 1e-6f) return 0.0f;
        if (!physics.Sweep(shape, pos, pos + delta, this, collisionMask, hit)) {
            pos += delta;
            return len;
        }
        blocked = true;
        const float gone = std::max(0.0f, hit.fraction * len - skin);
        pos += delta * (gone / len);
        return gone;
    };

    const glm::vec3 horizontal(motion.x, 0.0f, motion.z);
    const bool walking = glm::length(horizontal) > 1e-6f;

    // Up: the step allowance while walking on ground, plus any rise asked for.
    const float stepUp = wasGrounded && walking ? std::max(stepOffset, 0.0f) : 0.0f;
    const float rise = std::max(motion.y, 0.0f);
    float raised = 0.0f;
    if (stepUp + rise > 0.0f) {
        bool blocked;
        raised = sweep(glm::vec3(0.0f, stepUp + rise, 0.0f), blocked);
        result.hitAbove = blocked && rise > 0.0f && raised < rise;
    }

    // Across: slide along whatever stops the move, walls kept level so they never lift us.
    glm::vec3 remaining = horizontal;
    for (int i = 0; i < 4 && glm::length(remaining) > 1e-5f; ++i) {
        bool blocked;
        const float len = glm::length(remaining);
        const float gone = sweep(remaining, blocked);
        if (!blocked) break;
        glm::vec3 n = hit.normal;
        if (n.y < cosLimit) {
            result.hitSide = true;
            n.y = 0.0f;
            if (glm::length(n) < 1e-4f) break;
            n = glm::normalize(n);
        }
        remaining *= (len - gone) / len;
        remaining -= n * glm::dot(remaining, n);
        if (glm::dot(remaining, horizontal) <= 0.0f) break;  // never turn back against the wish
    }

    // Down: back off the step, any fall asked for, and while on ground a reach as deep as a step to stay on it.
    const float stepBack = std::min(raised, stepUp);
    const float fall = std::max(-motion.y, 0.0f);
    const float snap = wasGrounded && motion.y <= 0.0f ? std::max(stepOffset, 0.0f) : 0.0f;
    const float reach = stepBack + fall + snap;
    // An edge is only stood on when its top is a step we could climb from where the move began.
    const float highestTop = start.y - spec.halfSegment - spec.radius + std::max(stepOffset, 0.0f) + skin;
    if (reach > 0.0f) {
        const glm::vec3 before = pos;
        bool blocked;
        sweep(glm::vec3(0.0f, -reach, 0.0f), blocked);
        if (blocked && hit.normal.y >= cosLimit) {
            grounded = true;
        } else if (blocked && StandsOnEdge(hit, pos, cosLimit, highestTop)) {
            grounded = true;  // the rounded bottom rests on a step's edge; the step's top is level
        } else if (blocked) {
            // Too steep to stand on: slide down along it with what is left of the fall.
            const float left = reach - (before.y - pos.y);
            glm::vec3 along(0.0f, -left, 0.0f);
            along -= hit.normal * glm::dot(along, hit.normal);
            result.hitSide = true;
            sweep(along, blocked);
        } else {
            pos.y += snap;  // no ground within a step: the snap reach was only a probe
            pos.y = std::min(pos.y, before.y);
        }
    }

    grounded_ = grounded;
    owner->SetPosition(pos - offset);
    physics.Place(this);
    result.position = owner->Position();
    result.moved = pos - spec.position;
    result.grounded = grounded;
    return result;
}

void CharacterMover::Hold(bool held) {
    held_ = held;
    StopFalling();
}

void CharacterMover::StopFalling() {
    verticalSpeed_ = 0.0f;
    grounded_ = false;
}

CharacterMover::Result CharacterMover::Walk(const glm::vec3& rootMotion, float seconds) {
    if (held_) {
        Result r;
        r.position = Owner()->Position();
        return r;
    }
    const float dt = std::max(seconds, 0.0f);
    verticalSpeed_ = std::max(verticalSpeed_ - std::max(gravity, 0.0f) * dt, -std::abs(maxFallSpeed));
    Result r = Move(rootMotion + glm::vec3(0.0f, verticalSpeed_ * dt, 0.0f));
    if ((r.grounded && verticalSpeed_ < 0.0f) || (r.hitAbove && verticalSpeed_ > 0.0f)) verticalSpeed_ = 0.0f;
    return r;
}

}  // namespace engine
