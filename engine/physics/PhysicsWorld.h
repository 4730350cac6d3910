#pragma once
// One physics world: the colliders of one scene (or of the objects kept across loads). The world
// simulates only dynamic bodies; queries and events go through its broad phase.
#include <memory>
#include <unordered_set>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;

namespace engine {

class PhysicsWorld {
public:
    explicit PhysicsWorld(btCollisionConfiguration& configuration);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    btDiscreteDynamicsWorld& World() { return *world_; }
    btBroadphaseInterface& Broadphase() { return *broadphase_; }

    void Add(btCollisionObject* object, bool rigidBody, bool dynamic);
    void Remove(btCollisionObject* object, bool rigidBody, bool dynamic);
    void Moved(btCollisionObject* object);  // its transform changed: refresh its broad-phase box
    void Optimize();
    // After a sync: rebuilds the broad-phase trees when many leaves were inserted or many different
    // objects moved since the last rebuild (the same few moving again and again keep the trees sound).
    void Settle();
    int Rebuilds() const { return rebuilds_; }
    int ObjectCount() const { return objects_; }
    // Advances dynamic bodies by one step; nothing to do without any.
    void Simulate(float seconds);

private:
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    int objects_ = 0;
    int dynamic_ = 0;
    int changes_ = 0;  // insertions, and objects moved, since the trees were last rebuilt
    std::unordered_set<const btCollisionObject*> moved_;  // objects moved since then
    int rebuilds_ = 0;
};

}  // namespace engine
