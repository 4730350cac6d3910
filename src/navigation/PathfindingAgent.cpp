/*
 * Turns a move request into a walk over the ground. Both request methods obtain a path, report
 * success or failure, and hand a usable path to Install, which resets the progress and hooks
 * MoveAlongPath to updateEvent, fired once per OnFrame. latestRequest_ ties the background answers
 * to the request that is still wanted.
 */
#include "navigation/PathfindingAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "navigation/AsyncPathfinding.h"
#include "navigation/NavigationGroup.h"
#include "world/WorldFrame.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <mutex>

ENGINE_REGISTER_COMPONENT(PathfindingAgent);

void PathfindingAgent::Reflect(engine::Fields& f) {
    f("moveSpeed", moveSpeed);
    f("rotationSpeed", rotationSpeed);
    f("agentRadius", agentRadius);
}

void PathfindingAgent::OnStart() { targetPosDebug = engine::Engine::Current().CreateObject("Agent Target"); }

void PathfindingAgent::OnDestroyed() {
    if (engine::SceneObject* marker = targetPosDebug.Get()) engine::Engine::Current().Destroy(marker);
}

void PathfindingAgent::MoveToTargetAsync(const glm::vec3& start, const glm::vec3& targetPos,
                                         Callback onSusscessFindPath, Callback onFailFindPath, Callback reachAction) {
    startPos = start;
    if (engine::SceneObject* marker = targetPosDebug.Get()) marker->SetPosition(targetPos);
    NavigationGroup* group = WorldFrame::navigationGroup();
    // After two quick calls with tokens 1 and 2, the answer carrying 1 no longer matches
    // latestRequest_ and is dropped. CancelPath and MoveToTarget raise the counter for the same
    // reason.
    const uint64_t token = ++latestRequest_;
    const engine::Handle<PathfindingAgent> self(this);
    // Converted at the time of the request, so an origin shift before the answer arrives does not
    // displace the two end waypoints.
    const glm::vec3 startWorld = WorldFrame::ToWorld(start);
    const glm::vec3 targetWorld = WorldFrame::ToWorld(targetPos);
    AsyncPathfinding::FindPathAsync(
        start, targetPos, group != nullptr ? group->grids : nullptr, agentRadius,
        [self, token, startWorld, targetWorld, onSusscessFindPath, onFailFindPath,
         reachAction](const std::optional<NavigationPath>& result) {
            PathfindingAgent* agent = self.Get();
            // A late answer reaches nothing that is gone, switched off or has asked again since.
            if (agent == nullptr || !agent->IsEnabled() || token != agent->latestRequest_) return;
            agent->movePath = result;
            // The path leaves out the start node, so it is empty when both ends snap to the same
            // node; that counts as a failure here.
            if (!result || result->empty()) {
                if (onFailFindPath) onFailFindPath();
                return;
            }
            if (onSusscessFindPath) onSusscessFindPath();
            NavigationPath path = *result;
            // The walk reads just worldPosition, so the -1 indices are never looked up. A found
            // path of 3 nodes becomes 5 waypoints.
            path.insert(path.begin(), NavigationNode(true, startWorld, -1, -1));
            path.push_back(NavigationNode(true, targetWorld, -1, -1));
            agent->Install(std::move(path), reachAction);
        });
}

void PathfindingAgent::MoveToTarget(const glm::vec3& currentPos, const glm::vec3& targetPos,
                                    Callback onSusscessFindPath, Callback onFailFindPath, Callback reachAction) {
    ++latestRequest_;  // an answer still on its way is older than this one
    NavigationGroup* group = WorldFrame::navigationGroup();
    std::optional<NavigationPath> result;
    if (group != nullptr) {
        // The search writes its state into the grid's pages and so needs the lock, which is
        // released at the end of this block, before any callback runs.
        std::lock_guard lock(group->grids->lock);
        // FindPath ignores the last two arguments: the expansion cap applies regardless, and the
        // radius changes nothing.
        result = NavigationPathfinding::FindPath(currentPos, targetPos, group->grids.get(), false, 0.5f);
    }
    movePath = result;
    if (!result || result->empty()) {
        if (onFailFindPath) onFailFindPath();
        return;
    }
    if (onSusscessFindPath) onSusscessFindPath();
    Install(*result, reachAction);
}

void PathfindingAgent::moveTargetTest() {
    if (engine::SceneObject* marker = targetPosDebug.Get()) MoveToTargetAsync(Owner()->Position(), marker->Position());
}

void PathfindingAgent::Install(NavigationPath path, const Callback& reachAction) {
    movePath = std::move(path);
    isMoving = true;
    currentTargetIndex = 0;
    reachTheDestination.RemoveAllListeners();
    reachTheDestination.AddListener([reachAction] {
        if (reachAction) reachAction();
    });
    // Without this, each new path would add another walker and the agent would take several steps
    // per frame. It also drops listeners that other code added to this public event.
    updateEvent.RemoveAllListeners();
    const engine::Handle<PathfindingAgent> self(this);
    updateEvent.AddListener([self] {
        if (PathfindingAgent* agent = self.Get(); agent != nullptr && agent->isMoving) agent->MoveAlongPath();
    });
}

float PathfindingAgent::GroundHeight(const glm::vec3& at) {
    engine::RaycastHit hits[8];
    // The ray starts 2 above the point and is 6 long, so for a height of 10 it finds ground
    // between 12 and 6. It meets all layers, so the tag picks the ground out of up to eight hits.
    const int n = engine::Physics::Raycast(at + glm::vec3(0, 2.0f, 0), glm::vec3(0, -1, 0), 6.0f, hits, 8,
                                           engine::kAllLayers, engine::TriggerPolicy::Ignore);
    for (int i = 0; i < n; ++i)
        if (hits[i].collider != nullptr && hits[i].collider->Owner()->CompareTag("Ground")) return hits[i].point.y;
    return at.y;
}

void PathfindingAgent::MoveAlongPath() {
    // A failed request clears movePath while the frame listener stays installed, so a missing or
    // empty path has to end here.
    if (!movePath || currentTargetIndex < 0 || currentTargetIndex >= static_cast<int>(movePath->size())) return;
    engine::SceneObject* o = Owner();
    const float dt = engine::Engine::Current().Time().delta;
    glm::vec3 position = o->Position();
    // On the ground: the waypoint's height is the chunk corner's, not the ground's.
    glm::vec3 target = WorldFrame::ToScene((*movePath)[static_cast<size_t>(currentTargetIndex)].worldPosition);
    target.y = position.y;
    const glm::vec3 toTarget = target - position;
    // Very close to the waypoint the direction means little, so the agent neither turns nor steps.
    if (glm::length(toTarget) > 0.1f) {
        // With x first, yaw 0 faces +z and a target straight along +x gives a quarter turn.
        const float yaw = std::atan2(toTarget.x, toTarget.z);
        const glm::quat look = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
        // The factor is capped so that a long frame cannot turn past the target: at speed 5, a
        // delta of 0.3 would give 1.5.
        o->SetRotation(glm::slerp(o->Rotation(), look, std::min(1.0f, rotationSpeed * dt)));
        const float step = moveSpeed * dt;
        const float distance = glm::length(toTarget);
        // Speed 2 and a delta of 0.02 make a step of 0.04; a waypoint nearer than the step is
        // landed on, not overshot.
        position = distance <= step ? target : position + toTarget / distance * step;
        position.y = GroundHeight(position);
        o->SetPosition(position);
        // Follows the new ground height, so the arrival test below measures horizontal distance
        // even on a slope.
        target.y = position.y;
    }
    // Also runs when no step was taken. At most one waypoint is passed per frame.
    if (glm::length(target - o->Position()) < agentRadius) {
        if (++currentTargetIndex >= static_cast<int>(movePath->size())) {
            // Cleared before the event, so that a walk started from reachAction is not switched
            // off afterwards.
            isMoving = false;
            reachTheDestination.Invoke();
            engine::Log::Info("到达目的地");
        }
    }
}
