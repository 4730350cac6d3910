#pragma once
// Melee hit detection on a weapon model: while armed, each sample point sweeps a ray from where it was at
// the last sweep to where it is now, and every scene object it touches is reported once per swing.
// It sweeps after each pose the animator above it applies (a long frame is posed in sub-steps, so the
// swing's arc is covered at any frame rate) and once more each frame for the body's own travel.
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/ui/Event.h"

#include <glm/vec3.hpp>

#include <functional>
#include <set>
#include <vector>

namespace engine {
class SceneObject;
}

class WeaponRay : public engine::Component {
public:
    uint32_t layer = engine::kAllLayers;
    std::vector<glm::vec3> Points;  // in the model's local space
    std::vector<glm::vec3> lastPositions;
    std::set<engine::SceneObject*> attacked;
    bool isDebugLog = false;
    bool isCheck = false;
    engine::Event<engine::Collider*, glm::vec3> hitEvent;
    std::vector<glm::vec3> debugEntityHitPos;

    void StartCheck(const std::function<void(engine::Collider*, glm::vec3)>& onHit);
    void StopCheck() { isCheck = false; }
    void ClearAttacked();
    // One sweep over the given sample points (local space).
    void SetPosition(const std::vector<glm::vec3>& points);
    void Check();

    void Reflect(engine::Fields& f) override;
    void OnStart() override;
    void OnFrame() override;

private:
    glm::vec3 WorldPoint(const glm::vec3& local) const;
    void ResetLastPositions(const std::vector<glm::vec3>& points);
    void FollowPoses();

    engine::Handle<engine::Animator> poseSource_;
};
