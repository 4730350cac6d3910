#pragma once
// A kinematic, upright capsule that moves by sweeps against the physics world: climbs steps up to
// `stepOffset`, slides along walls and slopes steeper than `slopeLimit`, keeps to the ground it walks
// on, and falls under gravity. It is a capsule collider too, so queries, triggers and contacts see it.
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

class CharacterMover : public CapsuleCollider {
public:
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees from level; steeper is a wall
    float skinWidth = 0.02f;   // gap kept to what it touches
    float gravity = 9.81f;
    float maxFallSpeed = 50.0f;
    uint32_t collisionMask = kAllLayers;

    struct Result {
        glm::vec3 position{0.0f};  // the object's position after the move
        glm::vec3 moved{0.0f};     // how far it actually went
        bool grounded = false;
        bool hitSide = false;
        bool hitAbove = false;
    };

    // Moves the object by `motion` as far as the world lets it and reports where it got.
    Result Move(const glm::vec3& motion);
    // One frame of walking: the root motion plus the fall speed gravity has built up while airborne.
    Result Walk(const glm::vec3& rootMotion, float seconds);

    // Held, it neither falls nor walks: the ground under it may not be there yet (a world streaming in
    // around a newly placed character). Releasing it starts from rest.
    void Hold(bool held);
    bool IsHeld() const { return held_; }
    // Forgets the fall speed built up so far, for an object put somewhere by hand.
    void StopFalling();

    bool IsGrounded() const { return grounded_; }
    float VerticalSpeed() const { return verticalSpeed_; }
    bool KeepsUpright() const override { return true; }
    void Reflect(Fields& fields) override;

private:
    bool StandsOnEdge(const PhysicsSystem::SweepHit& hit, const glm::vec3& centre, float cosLimit,
                      float highestTop) const;
    bool grounded_ = false;
    bool held_ = false;
    float verticalSpeed_ = 0.0f;
};

}  // namespace engine
