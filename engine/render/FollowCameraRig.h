#pragma once
// Puts its object (a Camera) behind a follow target and turns it towards a look-at target. The input
// adds to the two axis values: the yaw in degrees, and the height on the orbit, from 0 at the lowest
// pitch to 1 at the highest. The rig wraps the yaw, holds the height between 0 and 1, smooths where the
// targets move and adds a shake that impulses start and that dies away. The world's large colliders (the
// terrain) pull the camera in front of them at once and let it out again smoothly; it stays above the
// ground and any water surface beneath it, and out of the follow target. Small things in the way (a
// trunk, a rock, a crown) do not move it: the camera hands its subject to the renderer, which draws
// them see-through while they stand between the two. After placing the camera it tells world-space
// popups where it is.
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace engine {

class Fields;
class SceneObject;

class FollowCameraRig : public Component {
public:
    Handle<SceneObject> followTarget;
    Handle<SceneObject> lookAtTarget;
    glm::vec3 followOffset{0.0f, 1.3f, 0.0f};  // the orbit's centre above the follow target (its chest)
    glm::vec3 lookAtOffset{0.0f, 1.3f, 0.0f};
    float distance = 6.3f;                      // from the orbit's centre
    float horizontalAxisValue = 0.0f;           // yaw: 0 looks along +z, 90 along +x
    // Height on the orbit: 0 at minPitch, 1 at maxPitch (0.45 is 16 degrees, the camera ~3 above the feet).
    float verticalAxisValue = 0.45f;
    float minPitch = -20.0f;
    float maxPitch = 60.0f;
    // Pitch in degrees above the horizon at the current height.
    float Pitch() const;
    float smoothTime = 0.08f;                   // seconds for the targets' moves to be mostly followed
    float snapDistance = 20.0f;                 // a target jump beyond this (a teleport, an origin shift) is not smoothed
    float collisionRadius = 0.25f;              // kept between the camera and what it would be pushed into
    float minDistance = 0.5f;                   // from the orbit's centre; closer, the camera climbs the orbit
    uint32_t obstacleMask = kAllLayers;
    // Colliders no longer than this on any side do not pull the camera in; their models are drawn
    // see-through instead, so walking past a trunk does not make the distance jump.
    float seeThroughSize = 5.0f;
    float groundClearance = 0.3f;               // above the ground and the water under the camera
    float returnTime = 0.3f;                    // seconds to ease most of the way back out after a pull-in
    // Besides the look-at point, what must stay in view: this above the follow target (its head).
    glm::vec3 headOffset{0.0f, 1.7f, 0.0f};
    float shakeGain = 5.0f;                     // impulse to starting speed of the shake
    float shakeFrequency = 8.0f;                // Hz
    float shakeDamping = 0.25f;                 // fraction of critical damping

    // Starts a shake along `impulse` (world space; its length is its strength).
    void GenerateImpulse(const glm::vec3& impulse);
    // The shake's offset now.
    const glm::vec3& ShakeOffset() const { return shake_; }
    // Places the camera at once where the targets are, without smoothing (after a teleport).
    void Snap();
    // Places the camera for `deltaSeconds` of smoothing; OnLateFrame calls it with the frame time.
    void Step(float deltaSeconds);

    // Where the camera would stand without obstacles, smoothing or shake.
    glm::vec3 DesiredPosition() const;

    void Reflect(Fields& fields) override;
    void OnStart() override;
    void OnLateFrame() override;

private:
    glm::vec3 Pivot() const;
    glm::vec3 LookPoint() const;
    bool IsTarget(const SceneObject* o) const;
    bool IsLargeObstacle(const Collider* c) const;
    float ClearDistance(const glm::vec3& from, const glm::vec3& dir, float length) const;
    float FloorAt(const glm::vec3& p) const;
    glm::vec3 Unobstructed(const glm::vec3& from, const glm::vec3& to) const;
    void Place(float deltaSeconds);

    glm::vec3 pivot_{0.0f};
    glm::vec3 look_{0.0f};
    bool placed_ = false;
    float pulled_ = -1.0f;  // distance from the orbit's centre the camera is let out to; < 0 before the first place
    glm::vec3 shake_{0.0f};
    glm::vec3 shakeVelocity_{0.0f};
};

}  // namespace engine
