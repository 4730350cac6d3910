#pragma once
// Puts its object (a Camera) behind a follow target and turns it towards a look-at target. The input
// adds to the two axis values: the yaw in degrees, and the height on the orbit, from 0 at the lowest
// pitch to 1 at the highest. The rig wraps the yaw, holds the height between 0 and 1, smooths where the
// targets move, adds a shake that impulses start and that dies away, and pulls in front of any collider
// between the look-at point and the camera, so the terrain never ends up in front of the lens. After
// placing the camera it tells world-space popups where it is.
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
    float minDistance = 0.5f;
    uint32_t obstacleMask = kAllLayers;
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
    glm::vec3 Clear(const glm::vec3& from, const glm::vec3& to) const;
    void Place();

    glm::vec3 pivot_{0.0f};
    glm::vec3 look_{0.0f};
    bool placed_ = false;
    glm::vec3 shake_{0.0f};
    glm::vec3 shakeVelocity_{0.0f};
};

}  // namespace engine
