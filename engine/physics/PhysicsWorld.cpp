#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {
namespace {

// The simulation only needs pairs with a dynamic body that responds to contact; static-static,
// kinematic and trigger pairs are ours to test (events), so the solver never sees them.
struct SimulationPairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        return !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld(btCollisionConfiguration& configuration)
    : dispatcher_(std::make_unique<btCollisionDispatcher>(&configuration)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<SimulationPairs>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        &configuration)) {
    world_->setGravity(btVector3(0, -9.81f, 0));
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static colliders are many and still: only moved ones get a new box.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Add(btCollisionObject* object, bool rigidBody, bool dynamic) {
    if (rigidBody)
        world_->addRigidBody(static_cast<btRigidBody*>(object));
    else
        world_->addCollisionObject(object);
    ++objects_;
    ++changes_;
    if (dynamic) ++dynamic_;
}

void PhysicsWorld::Remove(btCollisionObject* object, bool rigidBody, bool dynamic) {
    if (rigidBody)
        world_->removeRigidBody(static_cast<btRigidBody*>(object));
    else
        world_->removeCollisionObject(object);
    moved_.erase(object);
    --objects_;
    if (dynamic) --dynamic_;
}

void PhysicsWorld::Moved(btCollisionObject* object) {
    world_->updateSingleAabb(object);
    // A moved leaf is re-inserted from the root, which keeps the rest of the tree as it was: only many
    // different ones (an origin shift) spoil it, not a few walking every step.
    if (moved_.insert(object).second) ++changes_;
}

void PhysicsWorld::Optimize() {
    auto& dbvt = static_cast<btDbvtBroadphase&>(*broadphase_);
    dbvt.m_sets[0].optimizeTopDown(4);
    dbvt.m_sets[1].optimizeTopDown(4);
    changes_ = 0;
    moved_.clear();
    ++rebuilds_;
}

void PhysicsWorld::Settle() {
    // The trees only grow by insertion, which goes lopsided when a whole area arrives in order (a chunk
    // pass); a rebuild once a good share has changed keeps probes near the log of the collider count.
    if (changes_ > std::max(256, objects_ / 4)) Optimize();
}

void PhysicsWorld::Simulate(float seconds) {
    if (dynamic_ <= 0) return;
    world_->stepSimulation(seconds, 0, seconds);
}

}  // namespace engine
