#pragma once
// Moves its object along a found path: requests the path in the background, then walks it waypoint by
// waypoint on the ground, turning about the vertical axis, until the exact target is within its radius.
// Waypoints are nodes held by value in the world frame and converted at use. Each request carries a
// token: only the latest request's result counts, and none reaches an agent that is gone or disabled.
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Event.h"
#include "navigation/NavigationPathfinding.h"

#include <cstdint>
#include <functional>
#include <optional>

class PathfindingAgent : public engine::Component {
public:
    using Callback = std::function<void()>;

    int currentTargetIndex = 0;
    float moveSpeed = 2.0f;
    bool isMoving = false;
    float rotationSpeed = 5.0f;
    float agentRadius = 0.5f;
    engine::Event<> updateEvent;
    std::optional<NavigationPath> movePath;
    engine::Event<> reachTheDestination;
    glm::vec3 startPos{0.0f};
    engine::Handle<engine::SceneObject> targetPosDebug;

    // Scene positions. Walks from startPos over the path's nodes to the exact target once the path is back.
    void MoveToTargetAsync(const glm::vec3& startPos, const glm::vec3& targetPos, Callback onSusscessFindPath = {},
                           Callback onFailFindPath = {}, Callback reachAction = {});
    // The same, searched at once on this thread under the grid's lock, without the added end waypoints.
    void MoveToTarget(const glm::vec3& currentPos, const glm::vec3& targetPos, Callback onSusscessFindPath = {},
                      Callback onFailFindPath = {}, Callback reachAction = {});
    // Stops walking and drops any answer still on its way (its callbacks never run).
    void CancelPath() {
        ++latestRequest_;
        isMoving = false;
    }
    void moveTargetTest();
    glm::vec3 GetGridCenter(const glm::vec3& pathPoint) const { return pathPoint; }

    void Reflect(engine::Fields& f) override;
    void OnStart() override;
    void OnFrame() override { updateEvent.Invoke(); }
    void OnDestroyed() override;

private:
    void Install(NavigationPath path, const Callback& reachAction);
    void MoveAlongPath();
    // The ground height under a scene point, or the point's own height without ground there.
    static float GroundHeight(const glm::vec3& at);

    uint64_t latestRequest_ = 0;
};
