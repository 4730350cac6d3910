#pragma once
// The engine's physics: one world per loaded scene plus one for objects kept across loads, a slot per
// collider, and the step that syncs placements, simulates dynamic bodies and raises contact and trigger
// entries. Owned by the engine; game code goes through Physics and the components.
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeGeometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class btCollisionConfiguration;
class btCollisionObject;
class btCollisionShape;
class btConvexShape;

namespace engine {

class Collider;
class MeshShape;
class PhysicsWorld;
class RigidBody;
class SceneObject;

class PhysicsSystem {
public:
    PhysicsSystem(const std::function<int()>& activeScene);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void Register(Collider* c);
    void Unregister(Collider* c);
    // The collider may be queryable again (enabled, activated, given a mesh): the next sync looks at it.
    // Until then a collider that was not queryable at a sync is not visited at all.
    void Wake(Collider* c);
    void BodyChanged(SceneObject* owner);  // a rigid body was added to or removed from `owner`

    // Pushes shapes, memberships and moved placements into the worlds.
    void Sync();
    // Pushes only the colliders woken since the last sync (enabled, activated, given a mesh): what a
    // burst of new colliders costs, paid now, without the walk over every running collider.
    void SyncWoken();
    // One fixed step: sync, simulate, write dynamic bodies back, raise contact and trigger entries.
    void Step(float seconds);

    int OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                      TriggerPolicy triggers);
    int Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hits, int capacity,
                uint32_t layerMask, TriggerPolicy triggers);

    // Nearest blocking hit of `shape` swept from `from` to `to` (centres; upright), ignoring `self` and
    // triggers. Returns false when nothing is in the way.
    struct SweepHit {
        float fraction = 1.0f;
        glm::vec3 point{0.0f}, normal{0.0f};
        Collider* collider = nullptr;
    };
    bool Sweep(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& to, const Collider* self,
               uint32_t layerMask, SweepHit& hit);
    // `pos` moved out of anything the upright shape there overlaps (deepest first, a few rounds).
    glm::vec3 Depenetrate(const btConvexShape& shape, const glm::vec3& pos, const Collider* self, uint32_t layerMask);
    // Pushes the collider's current placement into its world at once (a mover after its move).
    void Place(Collider* c);

    void OptimizeForBench();
    size_t WorldCount() const { return worlds_.size(); }
    int ObjectsInWorlds() const;
    // Broad-phase tree rebuilds so far, over every world (tests and benchmarks).
    int TreeRebuilds() const;
    // Registered colliders that are not asleep (tests and benchmarks).
    size_t AwakeCount() const;

    static constexpr int kKeptWorld = 0;

private:
    struct Body;
    struct Touch;
    // False when the collider is not queryable: it has left its world.
    bool SyncBody(Body& b);
    void MergeWoken();
    void Rebuild(Body& b, const ShapeSpec& spec);
    void Leave(Body& b);
    void PlaceObject(Body& b, const ShapeSpec& spec);
    void WriteBack(Body& b);
    void RaiseEvents();
    PhysicsWorld& WorldFor(int key);

    std::function<int()> activeScene_;
    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::map<int, std::unique_ptr<PhysicsWorld>> worlds_;
    std::vector<Body> bodies_;
    std::vector<int> free_;
    // Slots a sync visits, ascending: every body but the dormant ones (not queryable at the last sync,
    // not woken since). Woken and new slots wait in woken_ until the next sync merges them in.
    std::vector<int> active_;
    std::vector<int> woken_;
    uint64_t pass_ = 0;
    std::unordered_set<uint64_t> touching_;  // pairs of collider ids touching at the last step
};

}  // namespace engine
