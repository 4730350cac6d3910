/*
 * Keeps Bullet collision worlds, one per scene key, in step with the colliders on scene objects,
 * and answers overlap, ray and sweep queries against them. A registered collider gets a slot in
 * `bodies_`; its slot waits in `woken_` until a sync merges it into the sorted `active_` list, and
 * drops out again when the collider stops being queryable. Syncing rebuilds or moves a Bullet
 * object when the collider's fields or placement have changed. A step syncs first, then simulates
 * dynamic bodies, copies their poses and velocities back to the scene, and raises contact events
 * last. Queries test the poses of the latest sync, so a move made since then is seen after another
 * sync or a call to `Place`.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/MeshShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneObject.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>

namespace engine {

// Registered here, in the object every program links, so templates can name them.
ENGINE_REGISTER_COMPONENT(BoxCollider);
ENGINE_REGISTER_COMPONENT(SphereCollider);
ENGINE_REGISTER_COMPONENT(CapsuleCollider);
ENGINE_REGISTER_COMPONENT(MeshCollider);
ENGINE_REGISTER_COMPONENT(RigidBody);
ENGINE_REGISTER_COMPONENT(CharacterMover);

namespace {

btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 Glm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
// Bullet's quaternion takes x, y, z, w while glm's constructor takes w first, so the parts are
// passed by name here and in `WriteBack`.
btTransform Bt(const glm::vec3& p, const glm::quat& q) { return btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(p)); }

// Touching for events: within this gap. Character capsules keep a skin off what they stand on.
constexpr float kTouchGap = 0.01f;

// The user pointer is set in `Rebuild`, so this holds for objects built there; a bare probe object
// carries none.
Collider* ColliderOf(const btCollisionObject* o) { return static_cast<Collider*>(o->getUserPointer()); }

// A mask has one bit per layer: layer 5 tests bit 32. The `& 31u` keeps the shift within the width
// of the mask whatever number the object returns.
bool LayerIn(const Collider* c, uint32_t mask) {
    const int layer = c->Owner()->Layer();
    return (mask & (1u << (static_cast<unsigned>(layer) & 31u))) != 0;
}

// Asks the collider itself rather than trusting its presence in a world, which is why a disabled
// collider vanishes from queries before the next sync removes its body. `Default` and `Collide`
// act alike here; only `Ignore` turns triggers away.
bool Accepts(const Collider* c, uint32_t mask, TriggerPolicy triggers) {
    if (c == nullptr || !c->IsQueryable()) return false;
    if (c->isTrigger && triggers == TriggerPolicy::Ignore) return false;
    return LayerIn(c, mask);
}

// Being kept across loads is read from the topmost ancestor, so a whole tree shares the kept
// world. Otherwise the object's own scene id is the key, and reparenting can therefore move a body
// to another world.
int WorldKeyOf(const SceneObject* o) {
    const SceneObject* root = o;
    while (root->Parent() != nullptr) root = root->Parent();
    return root->IsKeptAcrossLoads() ? PhysicsSystem::kKeptWorld : o->SceneId();
}

// The stored fields a shape is built from, to notice edits without touching the placement.
struct FieldKey {
    glm::vec3 dims{0.0f};
    glm::vec3 center{0.0f};
    int extra = 0;
    bool operator==(const FieldKey&) const = default;
};

// Packs the fields of each shape kind into one comparable value: a capsule of radius 0.5, height 2
// and direction 1 gives dims (0.5, 2, 0) and extra 1. A mesh is represented by its version number,
// so a replaced mesh is noticed without looking at triangles. A field added to a collider that
// affects its shape has to be added here too, or edits to it go unseen.
FieldKey FieldsOf(const Collider& c) {
    FieldKey k;
    k.center = c.center;
    switch (c.Kind()) {
    case Collider::Shape::Box: k.dims = static_cast<const BoxCollider&>(c).size; break;
    case Collider::Shape::Sphere: k.dims.x = static_cast<const SphereCollider&>(c).radius; break;
    case Collider::Shape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        k.dims = glm::vec3(cap.radius, cap.height, 0.0f);
        k.extra = cap.direction;
        break;
    }
    case Collider::Shape::Mesh: k.extra = static_cast<const MeshCollider&>(c).MeshVersion(); break;
    }
    return k;
}

// Leaves out position and rotation on purpose: a difference in those needs `PlaceObject`, while a
// difference in size or scale needs a new Bullet shape.
bool SameDims(const ShapeSpec& a, const ShapeSpec& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.halfSegment == b.halfSegment && a.axis == b.axis && a.scale == b.scale;
}

struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>& out;
    explicit AabbCollector(std::vector<btCollisionObject*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Exact test behind the box search of `OverlapSphere`. Distances are compared squared and with
// `<=`, so a sphere that just touches counts.
bool SphereTouches(const ShapeSpec& s, const MeshShape* mesh, const glm::vec3& c, float r) {
    switch (s.kind) {
    case Collider::Shape::Box: {
        // In the box's own frame the nearest point is a clamp. With half extent 1 and a centre at
        // x = 3, the clamp gives 1 and d is 2, so a radius of 2 touches. A centre inside clamps to
        // itself and gives zero.
        const glm::vec3 local = glm::inverse(s.rotation) * (c - s.position);
        const glm::vec3 d = local - glm::clamp(local, -s.halfExtents, s.halfExtents);
        return glm::dot(d, d) <= r * r;
    }
    case Collider::Shape::Sphere: {
        const glm::vec3 d = c - s.position;
        return glm::dot(d, d) <= (r + s.radius) * (r + s.radius);
    }
    case Collider::Shape::Capsule: {
        glm::vec3 a, b;
        CapsuleSegment(s, a, b);
        const glm::vec3 d = c - ClosestPointOnSegment(c, a, b);
        return glm::dot(d, d) <= (r + s.radius) * (r + s.radius);
    }
    case Collider::Shape::Mesh: {
        if (mesh == nullptr) return false;
        // In the mesh's scaled space, where distances are the scene's.
        const glm::vec3 centre = glm::inverse(s.rotation) * (c - s.position);
        glm::vec3 lo, hi;
        for (int i = 0; i < 3; ++i) {
            // A flattened axis cannot be divided out, so such a mesh is reported as not touched.
            if (s.scale[i] == 0.0f) return false;
            // The search box goes back to unscaled mesh space. For centre 4, radius 1 and scale 2
            // it spans 1.5 to 2.5; with scale -2 the ends come out as -1.5 and -2.5, so min and
            // max put them back in order.
            const float a = (centre[i] - r) / s.scale[i], b = (centre[i] + r) / s.scale[i];
            lo[i] = std::min(a, b);
            hi[i] = std::max(a, b);
        }
        const float r2 = r * r;
        // The quick rejection by triangle plane is valid only at scale 1, because under uneven
        // scale the sphere would no longer be a sphere in mesh space. A radius of -1 switches it
        // off, and the exact test below still decides.
        const glm::vec4 sphere = s.scale == glm::vec3(1.0f) ? glm::vec4(centre, r) : glm::vec4(0.0f, 0.0f, 0.0f, -1.0f);
        return mesh->AnyTriangleNear(lo, hi, sphere, [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& t) {
            const glm::vec3 d = ClosestPointOnTriangle(centre, a * s.scale, b * s.scale, t * s.scale) - centre;
            return glm::dot(d, d) <= r2;
        });
    }
    }
    return false;
}

// Leaves of the broad phase's trees whose boxes meet [lo, hi], without the library's per-call stack.
template <class Visit>
void ForEachInBox(btBroadphaseInterface& broadphase, const btVector3& lo, const btVector3& hi, Visit&& visit) {
    // Kept between calls so its capacity is reused. Nested use from inside `visit` would clear the
    // walk in progress, and calls from two threads would share it, so `visit` must not start
    // another search with the same visitor.
    static std::vector<const btDbvtNode*> stack;
    // The cast relies on the worlds being made with a `btDbvtBroadphase`; another broad phase
    // would make this undefined.
    auto& dbvt = static_cast<btDbvtBroadphase&>(broadphase);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    // Bullet keeps moving and settled proxies in separate trees, so both have to be walked to find
    // everything.
    for (const btDbvt& tree : dbvt.m_sets) {
        if (tree.m_root == nullptr) continue;
        stack.clear();
        stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!Intersect(node->volume, box)) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            } else {
                visit(static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject));
            }
        }
    }
}

// Reduces the contact points of one pair to the deepest one. Distances are negative when shapes
// overlap, so the smallest value wins: of 0.004 and -0.02 the second is kept. Points farther apart
// than the threshold do not count as a touch.
struct Touching : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* a = nullptr;
    bool hit = false;
    float deepest = std::numeric_limits<float>::max();
    glm::vec3 point{0.0f}, normal{0.0f};  // normal toward a
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d > m_closestDistanceThreshold || d >= deepest) return 0;
        deepest = d;
        hit = true;
        glm::vec3 n = Glm(cp.m_normalWorldOnB);  // from the second object toward the first
        // Bullet may hand the pair over in either order. Flipping the normal when `a` is not the
        // first object keeps it pointing toward `a`.
        if (w0->getCollisionObject() != a) n = -n;
        normal = n;
        point = (Glm(cp.getPositionWorldOnA()) + Glm(cp.getPositionWorldOnB())) * 0.5f;
        return 0;
    }
};

}  // namespace

// Static colliders have no rigid body, kinematic ones follow their scene object, and dynamic ones
// are moved by the simulation and written back to it.
enum class BodyKind { Static, Kinematic, Dynamic };

// State of one slot. `spec` and `fields` record what the Bullet object was last built or placed
// from, and the `written` values record what the simulation last gave the scene, so that later
// edits from outside can be told apart from our own output.
struct PhysicsSystem::Body {
    Collider* collider = nullptr;  // none: a free slot
    PhysicsWorld* world = nullptr;  // where it is now; none while out of every world
    int worldKey = -1;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;  // own shape; meshes of scale 1 use the shared one
    std::shared_ptr<const MeshShape> mesh;
    ShapeSpec spec;  // as the world holds it
    FieldKey fields;
    bool built = false;
    bool trigger = false;
    bool mover = false;
    BodyKind kind = BodyKind::Static;
    bool rigidDirty = true;
    bool dormant = false;  // out of every world and of active_ until woken
    Handle<RigidBody> rigid;
    float mass = 0.0f;
    uint64_t placement = 0;
    glm::vec3 writtenVelocity{0.0f};
    // NaN compares unequal to everything, so a new body cannot be mistaken for one whose pose the
    // simulation already wrote.
    glm::vec3 writtenPosition{std::numeric_limits<float>::quiet_NaN()};
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

PhysicsSystem::PhysicsSystem(const std::function<int()>& activeScene)
    : activeScene_(activeScene), configuration_(std::make_unique<btDefaultCollisionConfiguration>()) {}

// Bodies leave their worlds while those worlds still exist. Clearing `slot_` makes a later
// `Unregister` from a collider that outlives this system do nothing.
PhysicsSystem::~PhysicsSystem() {
    for (Body& b : bodies_) {
        if (b.collider) b.collider->slot_ = -1;
        Leave(b);
    }
    bodies_.clear();
    worlds_.clear();
}

// Registering twice is harmless. A freed slot is reused before the array grows, and the fresh
// `Body` starts awake and unbuilt, so the next sync builds it.
void PhysicsSystem::Register(Collider* c) {
    if (c->slot_ >= 0) return;
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(bodies_.size());
        bodies_.emplace_back();
    }
    bodies_[size_t(slot)] = Body{};
    bodies_[size_t(slot)].collider = c;
    c->slot_ = slot;
    woken_.push_back(slot);
}

void PhysicsSystem::Wake(Collider* c) {
    if (c->slot_ < 0 || size_t(c->slot_) >= bodies_.size()) return;
    Body& b = bodies_[size_t(c->slot_)];
    // A body that is not dormant is already in `active_` or waiting in `woken_`, so only a
    // sleeping one needs queueing.
    if (!b.dormant) return;
    b.dormant = false;
    woken_.push_back(c->slot_);
}

// `std::set_union` needs both lists sorted. With active 1, 4 and woken 4, 2, 2 the woken list
// becomes 2, 4 and the result 1, 2, 4. Duplicates do occur, for instance when a slot is freed and
// reused before a sync, and a slot listed twice would be synced twice.
void PhysicsSystem::MergeWoken() {
    std::sort(woken_.begin(), woken_.end());
    woken_.erase(std::unique(woken_.begin(), woken_.end()), woken_.end());
    std::vector<int> merged;
    merged.reserve(active_.size() + woken_.size());
    std::set_union(active_.begin(), active_.end(), woken_.begin(), woken_.end(), std::back_inserter(merged));
    active_ = std::move(merged);
    woken_.clear();
}

// The slot may still be listed in `active_` or `woken_` afterwards. The walks recognise it by its
// null collider, so those lists need no search here. `Leave` has to come first, since resetting
// the body destroys the Bullet object the world still refers to.
void PhysicsSystem::Unregister(Collider* c) {
    if (c->slot_ < 0 || size_t(c->slot_) >= bodies_.size()) return;
    Body& b = bodies_[size_t(c->slot_)];
    Leave(b);
    b = Body{};
    free_.push_back(c->slot_);
    c->slot_ = -1;
}

// Sets a flag only; the component lookup waits for the next `SyncBody`. All colliders of the
// object are marked because they may share the rigid body.
void PhysicsSystem::BodyChanged(SceneObject* owner) {
    if (owner == nullptr) return;
    for (const auto& comp : owner->Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->slot_ >= 0) bodies_[size_t(c->slot_)].rigidDirty = true;
}

PhysicsWorld& PhysicsSystem::WorldFor(int key) {
    auto& w = worlds_[key];
    if (!w) w = std::make_unique<PhysicsWorld>(*configuration_);
    return *w;
}

void PhysicsSystem::OptimizeForBench() {
    for (auto& [key, w] : worlds_) w->Optimize();
}

int PhysicsSystem::ObjectsInWorlds() const {
    int n = 0;
    for (const auto& [key, w] : worlds_) n += w->ObjectCount();
    return n;
}

int PhysicsSystem::TreeRebuilds() const {
    int n = 0;
    for (const auto& [key, w] : worlds_) n += w->Rebuilds();
    return n;
}

// Counted from the flags and not from the length of `active_`, which can still hold freed or newly
// dormant slots until the next sync.
size_t PhysicsSystem::AwakeCount() const {
    return size_t(std::count_if(bodies_.begin(), bodies_.end(), [](const Body& b) { return b.collider && !b.dormant; }));
}

// The object and shape are kept, so a collider that comes back unchanged is added again without a
// rebuild. Removal passes the kind the object was added with, so `kind` must not change before
// this call.
void PhysicsSystem::Leave(Body& b) {
    if (b.world && b.object) b.world->Remove(b.object.get(), b.kind == BodyKind::Dynamic, b.kind == BodyKind::Dynamic);
    b.world = nullptr;
}

// Builds the Bullet object anew from `spec`. It relies on `b.mover` and `b.rigid` being up to
// date, which `SyncBody` sees to beforehand, and leaves placing the object and joining a world to
// its caller.
void PhysicsSystem::Rebuild(Body& b, const ShapeSpec& spec) {
    Leave(b);
    b.object.reset();
    b.shape.reset();
    b.mesh.reset();
    Collider& c = *b.collider;
    btCollisionShape* shape = nullptr;
    switch (spec.kind) {
    case Collider::Shape::Box: b.shape = std::make_unique<btBoxShape>(Bt(spec.halfExtents)); break;
    case Collider::Shape::Sphere: b.shape = std::make_unique<btSphereShape>(spec.radius); break;
    // Bullet's capsule length is measured between the centres of the caps, so radius 0.5 with
    // halfSegment 0.5 gives a length of 1 and a capsule 2 tall from end to end.
    case Collider::Shape::Capsule:
        if (spec.axis == 0)
            b.shape = std::make_unique<btCapsuleShapeX>(spec.radius, 2.0f * spec.halfSegment);
        else if (spec.axis == 2)
            b.shape = std::make_unique<btCapsuleShapeZ>(spec.radius, 2.0f * spec.halfSegment);
        else
            b.shape = std::make_unique<btCapsuleShape>(spec.radius, 2.0f * spec.halfSegment);
        break;
    case Collider::Shape::Mesh:
        // Held for as long as the body uses it: both the shared shape and the scaled wrapper,
        // which only refers to the original, need the mesh shape alive.
        b.mesh = static_cast<MeshCollider&>(c).GetShape();
        if (!b.mesh) return;
        if (spec.scale != glm::vec3(1.0f))
            b.shape = std::make_unique<btScaledBvhTriangleMeshShape>(b.mesh->Shape(), Bt(spec.scale));
        else
            shape = b.mesh->Shape();
        break;
    }
    if (b.shape) shape = b.shape.get();

    RigidBody* rigid = b.rigid.Get();
    b.kind = BodyKind::Static;
    // A mesh with a rigid body becomes kinematic even when not marked so, because Bullet's
    // triangle mesh shapes cannot be simulated as moving bodies.
    if (b.mover || (rigid && (rigid->isKinematic || spec.kind == Collider::Shape::Mesh))) b.kind = BodyKind::Kinematic;
    else if (rigid) b.kind = BodyKind::Dynamic;

    if (b.kind == BodyKind::Dynamic) {
        // Bullet treats a mass of zero as immovable, so a tiny positive mass is used to keep the
        // body dynamic.
        b.mass = std::max(rigid->mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(b.mass, inertia);
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(b.mass, nullptr, shape, inertia));
        // Without this flag the world would set its own gravity on the body when it is added,
        // overriding the per-body choice `Step` makes from `useGravity`.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.object = std::move(body);
    } else {
        b.object = std::make_unique<btCollisionObject>();
        b.object->setCollisionShape(shape);
        if (b.kind == BodyKind::Kinematic) {
            b.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            // Kinematic objects are moved from outside, so Bullet must not put them to sleep for
            // lack of motion of its own.
            b.object->setActivationState(DISABLE_DEACTIVATION);
        } else {
            b.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            b.object->setActivationState(ISLAND_SLEEPING);  // kept out of the per-step box refresh
        }
    }
    b.trigger = c.isTrigger;
    // Contacts are still detected with this flag but push nothing, which is what a trigger volume
    // needs.
    if (b.trigger) b.object->setCollisionFlags(b.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b.object->setUserPointer(&c);
    // `OverlapSphere` uses this index to get from a Bullet object back to its slot.
    b.object->setUserIndex(c.slot_);
    b.spec = spec;
    b.built = true;
}

void PhysicsSystem::PlaceObject(Body& b, const ShapeSpec& spec) {
    b.spec.position = spec.position;
    b.spec.rotation = spec.rotation;
    const btTransform t = Bt(spec.position, spec.rotation);
    b.object->setWorldTransform(t);
    if (b.kind == BodyKind::Dynamic) {
        auto* body = static_cast<btRigidBody*>(b.object.get());
        // Bullet keeps a second transform for interpolation; setting both makes this a jump
        // instead of a motion from the old place.
        body->setInterpolationWorldTransform(t);
        body->activate(true);
    }
    // Static objects are left out of the per-step box refresh, so the world has to be told of the
    // move explicitly. A body in no world yet is added later at its new transform.
    if (b.world) b.world->Moved(b.object.get());
}

// Brings one body up to date with its collider, doing as little as the changes require. False
// means the collider is not queryable and its body has left its world; the caller then marks it
// dormant. A body that is merely unplaceable returns true, so it stays on the walk and is tried
// again.
bool PhysicsSystem::SyncBody(Body& b) {
    Collider& c = *b.collider;
    if (!c.IsQueryable()) {
        Leave(b);
        return false;
    }
    SceneObject* owner = c.Owner();
    if (b.rigidDirty) {
        b.rigidDirty = false;
        b.mover = c.KeepsUpright();
        RigidBody* rigid = owner->Get<RigidBody>();
        if (rigid != b.rigid.Get()) b.built = false;
        b.rigid = rigid;
    }
    if (RigidBody* rigid = b.rigid.Get()) {
        const bool kinematic = rigid->isKinematic || b.mover || c.Kind() == Collider::Shape::Mesh;
        // Changing between dynamic and kinematic, or to another mass, needs a new Bullet body. A
        // mass of zero or less is ignored here: it is stored as 1e-4, so comparing it would force
        // a rebuild at each sync.
        if (kinematic != (b.kind != BodyKind::Dynamic) || (!kinematic && rigid->mass != b.mass && rigid->mass > 0)) b.built = false;
    }
    const FieldKey fields = FieldsOf(c);
    // The version number stands in for comparing transforms, so `SpecOf` is only computed when
    // something may have changed.
    const uint64_t placement = owner->PlacementVersion(pass_);
    const bool fieldsChanged = !(fields == b.fields) || c.isTrigger != b.trigger;
    if (!b.built || fieldsChanged || placement != b.placement) {
        const ShapeSpec spec = SpecOf(c);
        // NaN or infinity in one component makes the whole sum non-finite, so a single test covers
        // all three.
        if (!std::isfinite(spec.position.x + spec.position.y + spec.position.z)) {
            Leave(b);  // nowhere to be found until it has a real place again
            b.placement = 0;
            return true;
        }
        if (!b.built || fieldsChanged || !SameDims(spec, b.spec)) Rebuild(b, spec);
        if (!b.object) return true;  // a mesh collider whose mesh has no triangles
        b.fields = fields;
        b.placement = placement;
        // Exact equality with the written pose means the object stands where the simulation left
        // it. Placing it again would activate the body each step and keep it from ever falling
        // asleep.
        const bool ours = b.kind == BodyKind::Dynamic && spec.position == b.writtenPosition && spec.rotation == b.writtenRotation;
        if (!ours) PlaceObject(b, spec);
        // Scene membership changes with the parent, which counts as a move. (A root kept across loads
        // later stays in its world, which lives on while it holds anything: queries see every world.)
        const int key = WorldKeyOf(owner);
        if (key != b.worldKey) Leave(b);
        b.worldKey = key;
    }
    // Reached by new bodies, by those that just changed worlds and by those returning from sleep.
    // The world is created on first use.
    if (b.world == nullptr) {
        b.world = &WorldFor(b.worldKey);
        b.world->Add(b.object.get(), b.kind == BodyKind::Dynamic, b.kind == BodyKind::Dynamic);
    }
    return true;
}

void PhysicsSystem::Sync() {
    ++pass_;
    // Most colliders of a level are pooled or hidden; those sleep until something could wake them, so
    // the walk costs what is running, not what is stored.
    if (!woken_.empty()) MergeWoken();
    // Compacts `active_` in place: `keep` never passes `k`, so no unread entry is overwritten.
    // Order is preserved, which keeps the list sorted for the union in `MergeWoken`.
    size_t keep = 0;
    for (size_t k = 0; k < active_.size(); ++k) {
        const int slot = active_[k];
        Body& b = bodies_[size_t(slot)];
        if (b.collider == nullptr || b.dormant) continue;  // unregistered, or put to sleep by Place
        if (!SyncBody(b)) {
            b.dormant = true;
            continue;
        }
        active_[keep++] = slot;
    }
    active_.resize(keep);
    // A scene's world goes with the scene.
    const int active = activeScene_ ? activeScene_() : -1;
    for (auto it = worlds_.begin(); it != worlds_.end();) {
        // An empty world can be erased without leaving a dangling pointer, since `Leave` has
        // cleared `b.world` in each body that was in it. The kept world and the active scene's
        // world stay even when empty.
        if (it->second->ObjectCount() == 0 && it->first != kKeptWorld && it->first != active) {
            it = worlds_.erase(it);
        } else {
            it->second->Settle();
            ++it;
        }
    }
}

// A cheaper sync for objects that just appeared: moves of bodies already on the walk are not
// picked up. The slots are processed before merging because `MergeWoken` empties the list.
void PhysicsSystem::SyncWoken() {
    if (woken_.empty()) return;
    ++pass_;
    std::sort(woken_.begin(), woken_.end());
    woken_.erase(std::unique(woken_.begin(), woken_.end()), woken_.end());
    for (const int slot : woken_) {
        Body& b = bodies_[size_t(slot)];
        if (b.collider == nullptr || b.dormant) continue;
        if (!SyncBody(b)) b.dormant = true;  // the next sync drops it from the walk
    }
    MergeWoken();
    for (auto& [key, w] : worlds_) w->Settle();
}

// The body's origin is the shape's centre, so the scaled and rotated `center` offset is taken off
// to get the object's position. With center (0, 1, 0), scale 1 and no rotation, a body at height 5
// puts the object at height 4.
void PhysicsSystem::WriteBack(Body& b) {
    auto* body = static_cast<btRigidBody*>(b.object.get());
    const btTransform& t = body->getWorldTransform();
    const btQuaternion q = t.getRotation();
    const glm::quat rot(q.w(), q.x(), q.y(), q.z());
    const glm::vec3 pos = Glm(t.getOrigin());
    SceneObject* owner = b.collider->Owner();
    owner->SetRotation(rot);
    owner->SetPosition(pos - rot * (b.collider->center * owner->LossyScale()));
    b.writtenPosition = pos;
    b.writtenRotation = rot;
    if (RigidBody* rigid = b.rigid.Get()) {
        rigid->velocity = Glm(body->getLinearVelocity());
        b.writtenVelocity = rigid->velocity;
    }
}

void PhysicsSystem::Step(float seconds) {
    Sync();
    // With no dynamic body in any world there is nothing to simulate, and the step costs just the
    // sync and the events.
    bool simulated = false;
    for (const int slot : active_) {
        Body& b = bodies_[size_t(slot)];
        if (!b.collider || !b.world || b.kind != BodyKind::Dynamic) continue;
        RigidBody* rigid = b.rigid.Get();
        if (!rigid) continue;
        auto* body = static_cast<btRigidBody*>(b.object.get());
        const btVector3 gravity = rigid->useGravity ? b.world->World().getGravity() : btVector3(0, 0, 0);
        if (body->getGravity() != gravity) {
            body->setGravity(gravity);
            body->activate(true);  // a body asleep would not feel gravity switched back on
        }
        // A difference from the value last written back means game code set the velocity. If (0,
        // -2, 0) was written and the component now holds (0, 5, 0), the new value is handed to
        // Bullet; otherwise Bullet's own velocity stands.
        if (rigid->velocity != b.writtenVelocity) {
            body->setLinearVelocity(Bt(rigid->velocity));
            body->activate(true);
        }
        simulated = true;
    }
    if (simulated) {
        for (auto& [key, w] : worlds_) w->Simulate(seconds);
        for (const int slot : active_)
            if (Body& b = bodies_[size_t(slot)]; b.collider && b.world && b.kind == BodyKind::Dynamic) WriteBack(b);
    }
    RaiseEvents();
}

// Finds the pairs touching now and reports those that were not touching last time. Calls are
// collected first and made after the search, so handlers cannot disturb the walk over `active_` or
// the worlds.
void PhysicsSystem::RaiseEvents() {
    struct Start {
        Handle<Collider> a, b;
        glm::vec3 point, normal;  // normal toward a
        bool trigger;
    };
    std::unordered_set<uint64_t> now;
    std::vector<Start> starts;
    std::vector<btCollisionObject*> candidates;
    for (const int slot : active_) {
        Body& b = bodies_[size_t(slot)];
        if (!b.collider || !b.world || !b.object) continue;
        // Two static, non-trigger colliders produce no event, so only bodies that can move or that
        // are triggers start a search.
        const bool source = b.trigger || b.mover || b.kind != BodyKind::Static;
        if (!source || !b.collider->IsQueryable()) continue;
        btVector3 lo, hi;
        b.object->getCollisionShape()->getAabb(b.object->getWorldTransform(), lo, hi);
        // For a mover the gap is 0.01 + 0.05 = 0.06, wide enough to span the default skin of 0.02
        // it keeps from surfaces; without the extra it could stand on a floor and never touch it.
        const float gap = kTouchGap + (b.mover ? 0.05f : 0.0f);
        lo -= btVector3(gap, gap, gap);
        hi += btVector3(gap, gap, gap);
        candidates.clear();
        AabbCollector collect(candidates);
        b.world->Broadphase().aabbTest(lo, hi, collect);
        for (btCollisionObject* o : candidates) {
            Collider* other = ColliderOf(o);
            if (other == b.collider || !other->IsQueryable()) continue;
            const bool trigger = b.trigger || other->isTrigger;
            if (b.trigger && other->isTrigger) continue;  // two volumes never meet
            const int i0 = std::min(b.collider->Id(), other->Id()), i1 = std::max(b.collider->Id(), other->Id());
            // The smaller id goes in the upper half, so ids 3 and 7 give the same key whichever
            // side finds the pair, and the pair is reported once.
            const uint64_t key = (uint64_t(uint32_t(i0)) << 32) | uint32_t(i1);
            if (now.count(key)) continue;
            Touching t;
            t.a = b.object.get();
            t.m_closestDistanceThreshold = gap;
            b.world->World().contactPairTest(b.object.get(), o, t);
            if (!t.hit) continue;
            now.insert(key);
            if (!touching_.count(key)) starts.push_back(Start{b.collider, other, t.point, t.normal, trigger});
        }
    }
    // Replacing the set before the handlers run completes this step's record. A pair that has
    // parted is gone from it and will raise a new event when it meets again.
    touching_ = std::move(now);

    // Handlers may destroy or move anything, so each side is looked up again before its call.
    for (const Start& s : starts) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? s.a.Get() : s.b.Get();
            Collider* other = side == 0 ? s.b.Get() : s.a.Get();
            if (!self || !other || !self->IsAlive()) continue;
            const Contact contact{self, other, s.point, side == 0 ? s.normal : -s.normal};
            SceneObject* owner = self->Owner();
            // Handles are copied out first because a handler may add or remove components while
            // the list is being walked; one destroyed in between comes back null and is skipped.
            std::vector<Handle<Component>> targets;
            for (const auto& comp : owner->Components()) targets.emplace_back(comp.get());
            for (const auto& h : targets) {
                Component* comp = h.Get();
                if (!comp || !comp->IsRunning()) continue;
                if (s.trigger)
                    Engine::Guard("OnEnterTrigger", [&] { comp->OnEnterTrigger(contact); });
                else
                    Engine::Guard("OnContact", [&] { comp->OnContact(contact); });
            }
        }
    }
}

// Pushes a single collider's placement at once, as `CharacterMover::Move` needs so that queries
// following it see the new position. `pass_` is not advanced here, and the final `PlaceObject`
// writes the current placement whether or not `SyncBody` noticed a change.
void PhysicsSystem::Place(Collider* c) {
    if (c->slot_ < 0) return;
    Body& b = bodies_[size_t(c->slot_)];
    if (!SyncBody(b)) {
        b.dormant = true;
        return;
    }
    if (b.dormant) {  // queryable again: back on the walk
        b.dormant = false;
        woken_.push_back(c->slot_);
    }
    if (b.object && b.world) PlaceObject(b, SpecOf(*c));
}

// ---------------------------------------------------------------- queries

int PhysicsSystem::OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out, uint32_t mask,
                                 TriggerPolicy triggers) {
    out.clear();
    // Written as a negated comparison so that a NaN radius is refused along with a negative one. A
    // radius of zero is a valid point test.
    if (!(radius >= 0.0f) || !std::isfinite(centre.x + centre.y + centre.z + radius)) return 0;
    const btVector3 lo = Bt(centre - glm::vec3(radius)), hi = Bt(centre + glm::vec3(radius));
    for (auto& [key, w] : worlds_)
        ForEachInBox(w->Broadphase(), lo, hi, [&](btCollisionObject* o) {
            Collider* c = ColliderOf(o);
            if (!Accepts(c, mask, triggers)) return;
            const Body& b = bodies_[size_t(o->getUserIndex())];
            if (SphereTouches(b.spec, b.mesh.get(), centre, radius)) out.push_back(c);
        });
    return static_cast<int>(out.size());
}

namespace {

struct RayCollector : btCollisionWorld::RayResultCallback {
    uint32_t mask = kAllLayers;
    TriggerPolicy triggers = TriggerPolicy::Default;
    glm::vec3 from{0.0f}, to{0.0f};
    std::vector<RaycastHit>* hits = nullptr;
    std::vector<float>* fractions = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
    }
    // Gathers hits from all worlds into the shared lists, where `fractions[i]` belongs to
    // `hits[i]`. Fractions from different worlds are comparable because each ray has the same two
    // ends.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_collisionObject);
        glm::vec3 n = Glm(normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        if (glm::dot(n, n) > 0.0f) n = glm::normalize(n);
        const float f = r.m_hitFraction;
        // One hit per collider: a mesh reports every triangle the ray crosses.
        for (size_t i = 0; i < hits->size(); ++i)
            if ((*hits)[i].collider == c) {
                // Bullet reports hits in no useful order, so a nearer one replaces the point and
                // normal kept so far.
                if (f < (*fractions)[i]) {
                    (*fractions)[i] = f;
                    (*hits)[i].point = from + (to - from) * f;
                    (*hits)[i].normal = n;
                }
                return m_closestHitFraction;
            }
        hits->push_back(RaycastHit{c, from + (to - from) * f, n, 0.0f});
        fractions->push_back(f);
        return m_closestHitFraction;  // stays 1: every hit along the ray
    }
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    const Collider* self = nullptr;
    uint32_t mask = kAllLayers;
    glm::vec3 direction{0.0f};
    PhysicsSystem::SweepHit* hit = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return c != self && Accepts(c, mask, TriggerPolicy::Ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        glm::vec3 n = Glm(normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        if (glm::dot(n, n) > 0.0f) n = glm::normalize(n);
        // Surfaces we move away from (touching at the start) do not stop the move.
        if (glm::dot(n, direction) >= -1e-4f) return m_closestHitFraction;
        // Returning the smaller fraction lets Bullet skip whatever lies farther along the sweep,
        // so `hit` ends up holding the first blocking surface.
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            hit->fraction = r.m_hitFraction;
            hit->normal = n;
            // Despite its name, Bullet gives this point in world space for convex sweeps, so it
            // needs no transform.
            hit->point = Glm(r.m_hitPointLocal);
            hit->collider = ColliderOf(r.m_hitCollisionObject);
        }
        return m_closestHitFraction;
    }
};

// Keeps only the deepest overlap, with the push that would undo it: a distance of -0.1 with the
// normal pointing up gives a push of 0.1 upward.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    const Collider* self = nullptr;
    const btCollisionObject* probe = nullptr;
    uint32_t mask = kAllLayers;
    float deepest = 0.0f;
    glm::vec3 push{0.0f};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return c != self && Accepts(c, mask, TriggerPolicy::Ignore);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d >= deepest) return 0;
        deepest = d;
        glm::vec3 n = Glm(cp.m_normalWorldOnB);  // toward the first object
        if (w0->getCollisionObject() != probe) n = -n;
        push = n * -d;
        return 0;
    }
};

}  // namespace

// Moves a shape out of what it overlaps and returns the new centre. Each round resolves the
// deepest overlap alone, so a corner takes one round per wall; after four rounds the position
// reached is returned even if some overlap remains. The shape is tested unrotated, and only in the
// world of `self`, or of the active scene without one.
glm::vec3 PhysicsSystem::Depenetrate(const btConvexShape& shape, const glm::vec3& pos, const Collider* self,
                                     uint32_t mask) {
    const int key = self && self->Owner() ? WorldKeyOf(self->Owner()) : activeScene_();
    auto it = worlds_.find(key);
    if (it == worlds_.end()) return pos;
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    glm::vec3 at = pos;
    for (int round = 0; round < 4; ++round) {
        probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), Bt(at)));
        Overlaps cb;
        cb.self = self;
        cb.probe = &probe;
        cb.mask = mask;
        // Starting below zero sets the tolerance: an overlap of 0.0005 is ignored, while one of
        // 0.002 is pushed out.
        cb.deepest = -1e-3f;  // resting contact is not an overlap
        it->second->World().contactTest(&probe, cb);
        if (glm::dot(cb.push, cb.push) <= 0.0f) break;
        at += cb.push;
    }
    return at;
}

// Results are sorted by distance before being cut to `capacity`, so the nearest survive. All hits
// have to be gathered first, since Bullet's order says nothing about distance.
int PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hits,
                           int capacity, uint32_t mask, TriggerPolicy triggers) {
    if (hits == nullptr || capacity <= 0) return 0;
    const float len = glm::length(direction);
    // The negated comparisons also turn away NaN, which would pass a plain `<=` test.
    if (!(len > 1e-6f) || !(maxDistance > 0.0f) || !std::isfinite(origin.x + origin.y + origin.z + len)) return 0;
    const glm::vec3 dir = direction / len;
    // The cap keeps the end point finite when the caller passes infinity as the distance.
    const float reach = std::min(maxDistance, 1.0e6f);
    const glm::vec3 to = origin + dir * reach;
    std::vector<RaycastHit> found;
    std::vector<float> fractions;
    for (auto& [key, w] : worlds_) {
        RayCollector cb;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.from = origin;
        cb.to = to;
        cb.hits = &found;
        cb.fractions = &fractions;
        w->World().rayTest(Bt(origin), Bt(to), cb);
    }
    // A fraction is relative to the whole ray: 0.2 of a reach of 50 is a distance of 10.
    for (size_t i = 0; i < found.size(); ++i) found[i].distance = fractions[i] * reach;
    std::sort(found.begin(), found.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    const int n = std::min(capacity, static_cast<int>(found.size()));
    std::copy_n(found.begin(), n, hits);
    return n;
}

// Finds the first surface that stops the shape on its way, without rotating it. `hit` is reset
// even when nothing is found. Unlike rays and overlaps, which search all worlds, this looks only
// in the world of `self`, or of the active scene when there is none.
bool PhysicsSystem::Sweep(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& to, const Collider* self,
                          uint32_t mask, SweepHit& hit) {
    hit = SweepHit{};
    const glm::vec3 d = to - from;
    if (glm::dot(d, d) <= 1e-12f) return false;
    const int key = self && self->Owner() ? WorldKeyOf(self->Owner()) : activeScene_();
    auto it = worlds_.find(key);
    if (it == worlds_.end()) return false;
    SweepCollector cb;
    cb.self = self;
    cb.mask = mask;
    cb.direction = d;
    cb.hit = &hit;
    const btQuaternion up(0, 0, 0, 1);
    it->second->World().convexSweepTest(&shape, btTransform(up, Bt(from)), btTransform(up, Bt(to)), cb, 0.0f);
    return hit.collider != nullptr;
}

// ---------------------------------------------------------------- the static front

int Physics::OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                           TriggerPolicy triggers) {
    return Engine::Current().PhysicsWorlds().OverlapSphere(centre, radius, out, layerMask, triggers);
}

int Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hits,
                     int capacity, uint32_t layerMask, TriggerPolicy triggers) {
    return Engine::Current().PhysicsWorlds().Raycast(origin, direction, maxDistance, hits, capacity, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& closest,
                      uint32_t layerMask, TriggerPolicy triggers) {
    // A local hit is used so that `closest` keeps its old contents when nothing is struck.
    RaycastHit hit;
    if (Raycast(origin, direction, maxDistance, &hit, 1, layerMask, triggers) == 0) return false;
    closest = hit;
    return true;
}

void Physics::SyncTransforms() { Engine::Current().PhysicsWorlds().Sync(); }

void Physics::SyncWoken() { Engine::Current().PhysicsWorlds().SyncWoken(); }

}  // namespace engine
