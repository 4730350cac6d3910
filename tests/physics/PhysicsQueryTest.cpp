// Queries against real scenes: overlap per shape, masks and triggers, sized raycasts, closest points,
// and colliders leaving queries the moment they stop running.
#include "support/EngineFixture.h"
#include "tests/physics/PhysicsScene.h"

#include "engine/physics/MeshShape.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;
using namespace physics_test;
using Names = std::vector<std::string>;

namespace {

class PhysicsQueryTest : public EngineTest {};

struct ProbeCase {
    const char* what;
    glm::vec3 centre;
    float radius;
    bool touches;
};

TEST_F(PhysicsQueryTest, SphereOverlapFollowsEachShapeExactly) {
    Box(E(), "box", {0, 0, 0}, {2, 2, 2});
    auto* rotated = Box(E(), "rotated", {10, 0, 0}, {4, 1, 1});
    rotated->Owner()->localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // long along z
    Make<SphereCollider>(E(), "sphere", {20, 0, 0})->radius = 1.0f;
    auto* capsule = Make<CapsuleCollider>(E(), "capsule", {30, 0, 0});
    capsule->radius = 0.5f;
    capsule->height = 3.0f;
    auto* scaled = Box(E(), "scaled", {40, 0, 0});
    scaled->Owner()->localScale = glm::vec3(4, 1, 1);
    scaled->center = glm::vec3(0.25f, 0, 0);  // in the object's space: 1 unit along x in the scene
    Ground(E(), 16, {50, 0, 0});
    Physics::SyncTransforms();

    const ProbeCase cases[] = {
        {"box face", {1.4f, 0, 0}, 0.5f, true},
        {"beyond box face", {1.6f, 0, 0}, 0.5f, false},
        {"box corner diagonal", {1.4f, 1.4f, 0}, 0.5f, false},  // inside the box's bounds test, not the box
        {"rotated box long side", {10, 0, 2.3f}, 0.5f, true},
        {"rotated box short side", {12.3f, 0, 0}, 0.5f, false},
        {"sphere surface", {21.4f, 0, 0}, 0.5f, true},
        {"beyond sphere", {21.6f, 0, 0}, 0.5f, false},
        {"capsule cap", {30, 1.9f, 0}, 0.5f, true},
        {"above capsule cap", {30, 2.1f, 0}, 0.5f, false},
        {"capsule side", {30.9f, 0, 0}, 0.5f, true},
        {"scaled box with centre", {43.4f, 0, 0}, 0.5f, true},
        {"beyond scaled box", {43.6f, 0, 0}, 0.5f, false},
        {"terrain below", {58, 0.45f, 8}, 0.5f, true},
        {"above terrain", {58, 0.55f, 8}, 0.5f, false},
        {"off the terrain's edge", {66.6f, 0, 8}, 0.5f, false},
    };
    for (const auto& c : cases) {
        std::vector<Collider*> found;
        const int n = Physics::OverlapSphere(c.centre, c.radius, found);
        EXPECT_EQ(n, c.touches ? 1 : 0) << c.what;
        EXPECT_EQ(int(found.size()), n) << c.what;
    }
}

TEST_F(PhysicsQueryTest, LayerMasksAndTriggerPolicy) {
    auto* solid = Box(E(), "solid", {0, 0, 0});
    solid->Owner()->SetLayer(3);
    auto* volume = Box(E(), "volume", {0.5f, 0, 0});
    volume->isTrigger = true;
    volume->Owner()->SetLayer(5);
    Physics::SyncTransforms();

    EXPECT_EQ(NamesAt({0, 0, 0}, 1), (Names{"solid", "volume"}));
    EXPECT_EQ(NamesAt({0, 0, 0}, 1, kAllLayers, TriggerPolicy::Collide), (Names{"solid", "volume"}));
    EXPECT_EQ(NamesAt({0, 0, 0}, 1, kAllLayers, TriggerPolicy::Ignore), (Names{"solid"}));
    EXPECT_EQ(NamesAt({0, 0, 0}, 1, 1u << 3), (Names{"solid"}));
    EXPECT_EQ(NamesAt({0, 0, 0}, 1, 1u << 5), (Names{"volume"}));
    EXPECT_EQ(NamesAt({0, 0, 0}, 1, 0u), Names{});
    // A layer change counts at once, without a sync.
    solid->Owner()->SetLayer(5);
    EXPECT_EQ(NamesAt({0, 0, 0}, 1, 1u << 5), (Names{"solid", "volume"}));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, 10, hit));
    EXPECT_EQ(hit.collider, solid);
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {-1, 0, 0}, 10, hit));
    EXPECT_EQ(hit.collider, volume);
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {-1, 0, 0}, 10, hit, kAllLayers, TriggerPolicy::Ignore));
    EXPECT_EQ(hit.collider, solid);
    EXPECT_EQ(hit.collider->Owner()->Tag(), "Untagged");
}

TEST_F(PhysicsQueryTest, RaycastFillsOnlyWhatItReturnsNearestFirst) {
    Box(E(), "far", {8, 0, 0});
    Box(E(), "near", {2, 0, 0});
    Box(E(), "middle", {5, 0, 0});
    auto* ground = Ground(E(), 16, {10, -0.5f, -8});
    Physics::SyncTransforms();

    RaycastHit hits[4];
    const RaycastHit sentinel{nullptr, glm::vec3(-1), glm::vec3(-1), -1.0f};
    std::fill(std::begin(hits), std::end(hits), sentinel);
    ASSERT_EQ(Physics::Raycast({0, 0, 0}, {2, 0, 0}, 100, hits, 2), 2);  // direction need not be unit length
    EXPECT_EQ(hits[0].collider->Owner()->Name(), "near");
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hits[0].point.x, 1.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hits[1].collider->Owner()->Name(), "middle");
    EXPECT_EQ(hits[2].collider, nullptr);  // beyond the capacity nothing is written

    // A shorter cast returns fewer hits and leaves the earlier cast's entries alone past its count.
    ASSERT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 3, hits, 4), 1);
    EXPECT_EQ(hits[0].collider->Owner()->Name(), "near");
    EXPECT_EQ(hits[1].collider->Owner()->Name(), "middle");
    EXPECT_EQ(hits[2].collider, nullptr);

    // A mesh crossed at a slant through several triangles is one hit.
    std::fill(std::begin(hits), std::end(hits), sentinel);
    ASSERT_EQ(Physics::Raycast({14, 3, 0}, {1, -1, 0.3f}, 20, hits, 4), 1);
    EXPECT_EQ(hits[0].collider, ground);
    EXPECT_NEAR(hits[0].point.y, -0.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.y, 1.0f, 1e-3f);

    // Nothing to hit, bad input.
    EXPECT_EQ(Physics::Raycast({0, 10, 0}, {0, 1, 0}, 100, hits, 4), 0);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100, hits, 4), 0);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, hits, 0), 0);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, -1, hits, 4), 0);
}

TEST_F(PhysicsQueryTest, StoppedCollidersLeaveEveryQueryAtOnce) {
    auto* a = Box(E(), "a", {0, 0, 0});
    auto* b = Box(E(), "b", {0, 0, 0.6f});
    auto* c = Box(E(), "c", {0, 0, -0.6f});
    auto* child = Box(E(), "child", {0.6f, 0, 0});
    child->Owner()->SetParent(a->Owner());
    Physics::SyncTransforms();
    ASSERT_EQ(NamesAt({0, 0, 0}, 1), (Names{"a", "b", "c", "child"}));

    a->Owner()->SetActive(false);  // takes its child along
    b->SetEnabled(false);
    E().Destroy(c->Owner());
    // Same frame, no step: gone from overlaps and rays.
    EXPECT_EQ(NamesAt({0, 0, 0}, 1), Names{});
    RaycastHit hits[4];
    EXPECT_EQ(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 10, hits, 4), 0);

    a->Owner()->SetActive(true);
    b->SetEnabled(true);
    EXPECT_EQ(NamesAt({0, 0, 0}, 1), (Names{"a", "b", "child"}));  // no step has run since they stopped
    Frames(2);
    EXPECT_EQ(NamesAt({0, 0, 0}, 1), (Names{"a", "b", "child"}));
    E().Destroy(b);  // the component alone
    EXPECT_EQ(NamesAt({0, 0, 0}, 1), (Names{"a", "child"}));
    Frames(2);
    EXPECT_EQ(E().PhysicsWorlds().ObjectsInWorlds(), 2);
}

TEST_F(PhysicsQueryTest, MovesReachQueriesAtTheStepOrOnSync) {
    auto* box = Box(E(), "box", {0, 0, 0});
    Physics::SyncTransforms();
    box->Owner()->localPosition = {10, 0, 0};
    EXPECT_EQ(NamesAt({10, 0, 0}, 0.6f), Names{});  // the world still holds the old place
    E().PhysicsStep();
    EXPECT_EQ(NamesAt({10, 0, 0}, 0.6f), (Names{"box"}));

    // A place that is no place takes it out of the world until it has a real one again.
    box->Owner()->localPosition = {std::nanf(""), 0, 0};
    E().PhysicsStep();
    EXPECT_EQ(NamesAt({10, 0, 0}, 0.6f), Names{});
    box->Owner()->localPosition = {10, 0, 0};
    E().PhysicsStep();
    EXPECT_EQ(NamesAt({10, 0, 0}, 0.6f), (Names{"box"}));

    // A parent's move carries its children, resized shapes follow their fields.
    auto* parent = E().CreateObject("parent");
    box->Owner()->SetParent(parent, false);
    box->Owner()->localPosition = {0, 0, 0};
    parent->localPosition = {0, 5, 0};
    box->size = {1, 4, 1};
    Physics::SyncTransforms();
    EXPECT_EQ(NamesAt({0, 6.9f, 0}, 0.5f), (Names{"box"}));
    EXPECT_EQ(NamesAt({10, 0, 0}, 0.6f), Names{});
}

// Syncing only what woke: colliders that came back (activated, enabled, given a mesh) reach queries at
// once, at the place they have by then; a move of a collider that kept running waits for the next sync.
TEST_F(PhysicsQueryTest, SyncingTheWokenPushesOnlyCollidersThatCameBack) {
    auto* stayed = Box(E(), "stayed", {0, 0, 0});
    auto* back = Box(E(), "back", {5, 0, 0});
    auto* enabled = Box(E(), "enabled", {10, 0, 0});
    auto* ground = Ground(E(), 1, {14.5f, 0, -0.5f});
    const auto grid = ground->GetMesh();
    back->Owner()->SetActive(false);
    enabled->SetEnabled(false);
    ground->SetMesh(nullptr);
    E().PhysicsStep();
    E().PhysicsStep();

    stayed->Owner()->localPosition = {0, 20, 0};
    back->Owner()->SetActive(true);
    back->Owner()->localPosition = {5, 20, 0};  // moved after it woke, before the sync
    enabled->SetEnabled(true);
    ground->SetMesh(grid);
    Physics::SyncWoken();
    EXPECT_EQ(NamesAt({5, 20, 0}, 0.6f), (Names{"back"}));
    EXPECT_EQ(NamesAt({10, 0, 0}, 0.6f), (Names{"enabled"}));
    EXPECT_EQ(NamesAt({15, 0, 0}, 0.6f), (Names{"Ground"}));
    EXPECT_EQ(NamesAt({0, 0, 0}, 0.6f), (Names{"stayed"}));  // not moved yet
    EXPECT_EQ(NamesAt({0, 20, 0}, 0.6f), Names{});
    E().PhysicsStep();
    EXPECT_EQ(NamesAt({0, 20, 0}, 0.6f), (Names{"stayed"}));
    EXPECT_EQ(NamesAt({5, 20, 0}, 0.6f), (Names{"back"}));
    EXPECT_EQ(NamesAt({10, 0, 0}, 0.6f), (Names{"enabled"}));
}

// A collider that is not queryable at a step sleeps: later steps skip it until something could make it
// queryable again. Every way back must wake it, at the place it has by then.
TEST_F(PhysicsQueryTest, SleepingCollidersWakeForEveryWayBack) {
    struct Case {
        const char* what;
        std::function<void(Collider&)> off, on;
    };
    SceneObject* inactive = E().CreateObject("inactive");
    inactive->SetActive(false);
    const auto grid = FlatGrid(1);
    const Case cases[] = {
        {"disabled", [](Collider& c) { c.SetEnabled(false); }, [](Collider& c) { c.SetEnabled(true); }},
        {"object inactive", [](Collider& c) { c.Owner()->SetActive(false); },
         [](Collider& c) { c.Owner()->SetActive(true); }},
        {"parent inactive", [](Collider& c) { c.Owner()->Parent()->SetActive(false); },
         [](Collider& c) { c.Owner()->Parent()->SetActive(true); }},
        {"under an inactive parent", [&](Collider& c) { c.Owner()->SetParent(inactive); },
         [](Collider& c) { c.Owner()->SetParent(nullptr); }},
        {"mesh taken away", [](Collider& c) { static_cast<MeshCollider&>(c).SetMesh(nullptr); },
         [&](Collider& c) { static_cast<MeshCollider&>(c).SetMesh(grid); }},
        {"enabled while inactive, then activated",
         [](Collider& c) {
             c.Owner()->SetActive(false);
             c.SetEnabled(false);
         },
         [](Collider& c) {
             c.SetEnabled(true);
             c.Owner()->SetActive(true);
         }},
    };
    std::vector<Collider*> colliders;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const glm::vec3 at(float(i) * 5.0f, 0, 0);
        Collider* c = std::string(cases[i].what) == "mesh taken away"
                          ? static_cast<Collider*>(Ground(E(), 1, at - glm::vec3(0.5f, 0, 0.5f)))
                          : Box(E(), cases[i].what, at);
        if (std::string(cases[i].what) == "parent inactive") c->Owner()->SetParent(E().CreateObject("parent"));
        colliders.push_back(c);
    }
    const auto found = [](size_t i, float y) { return !NamesAt({float(i) * 5.0f, y, 0}, 0.6f).empty(); };
    PhysicsSystem& physics = E().PhysicsWorlds();
    E().PhysicsStep();
    const size_t awake = physics.AwakeCount();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_TRUE(found(i, 0)) << cases[i].what;

    for (size_t i = 0; i < std::size(cases); ++i) cases[i].off(*colliders[i]);
    E().PhysicsStep();
    E().PhysicsStep();
    EXPECT_EQ(physics.AwakeCount(), awake - std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FALSE(found(i, 0)) << cases[i].what;
        SceneObject* o = colliders[i]->Owner();
        o->SetPosition(o->Position() + glm::vec3(0, 50, 0));  // moved while asleep
    }
    for (size_t i = 0; i < std::size(cases); ++i) cases[i].on(*colliders[i]);
    E().PhysicsStep();
    EXPECT_EQ(physics.AwakeCount(), awake);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(found(i, 50)) << cases[i].what;
        EXPECT_FALSE(found(i, 0)) << cases[i].what;
    }
}

// The broad phase's trees are rebuilt after many insertions or moves of many different objects, never
// because the same few keep walking: a rebuild costs about a millisecond in a level's world.
TEST_F(PhysicsQueryTest, TreesAreRebuiltForManyChangesNotForTheSameFewMovingAgain) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 400; ++i) boxes.push_back(Box(E(), "box" + std::to_string(i), {float(i % 20) * 3, 0, float(i / 20) * 3}));
    Physics::SyncTransforms();
    PhysicsSystem& physics = E().PhysicsWorlds();
    const int afterInsertions = physics.TreeRebuilds();
    EXPECT_GE(afterInsertions, 1);

    for (int step = 1; step <= 300; ++step) {
        for (int i = 0; i < 3; ++i) boxes[size_t(i)]->Owner()->localPosition.y = 0.01f * float(step);
        E().PhysicsStep();
    }
    EXPECT_EQ(physics.TreeRebuilds(), afterInsertions);
    EXPECT_EQ(NamesAt({0, 3.0f, 0}, 0.6f), (Names{"box0"}));  // moved boxes are still found where they are

    for (BoxCollider* b : boxes) b->Owner()->localPosition.y += 100.0f;  // all at once, as an origin shift
    E().PhysicsStep();
    EXPECT_EQ(physics.TreeRebuilds(), afterInsertions + 1);
    EXPECT_EQ(NamesAt({57, 100, 57}, 0.6f), (Names{"box399"}));
}

TEST_F(PhysicsQueryTest, ClosestPointsAndBounds) {
    auto* box = Box(E(), "box", {0, 0, 0}, {2, 2, 2});
    box->Owner()->localRotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    auto* capsule = Make<CapsuleCollider>(E(), "capsule", {10, 0, 0});
    capsule->direction = 0;  // along x
    capsule->height = 4.0f;
    auto* ground = Ground(E(), 4, {20, 0, 0});

    // Inside: the point itself.
    EXPECT_EQ(box->ClosestPoint({0.1f, 0.2f, 0.3f}), glm::vec3(0.1f, 0.2f, 0.3f));
    const glm::vec3 onBox = box->ClosestPoint({5, 0, 0});
    EXPECT_NEAR(onBox.x, std::sqrt(2.0f), 1e-4f);  // the rotated box's corner points along x
    EXPECT_NEAR(onBox.z, 0.0f, 1e-4f);
    const Bounds bb = box->WorldBounds();
    EXPECT_NEAR(bb.max.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(bb.min.y, -1.0f, 1e-4f);
    EXPECT_EQ(bb.ClosestPoint({5, 5, 0}), glm::vec3(bb.max.x, 1.0f, 0.0f));

    const glm::vec3 cap = capsule->ClosestPoint({20, 0, 0});
    EXPECT_NEAR(cap.x, 12.0f, 1e-4f);
    const glm::vec3 capSide = capsule->ClosestPoint({11, 3, 0});
    EXPECT_NEAR(capSide.y, 0.5f, 1e-4f);
    EXPECT_NEAR(capsule->WorldBounds().min.x, 8.0f, 1e-4f);

    const glm::vec3 onGround = ground->ClosestPoint({21.5f, 3, 2.5f});
    EXPECT_NEAR(onGround.y, 0.0f, 1e-4f);
    EXPECT_NEAR(onGround.x, 21.5f, 1e-4f);
    EXPECT_NEAR(ground->WorldBounds().max.x, 24.0f, 1e-4f);
}

TEST_F(PhysicsQueryTest, MeshColliderEnabledFlagAndReassignment) {
    auto* ground = Ground(E(), 16);
    const auto shape = ground->GetShape();
    const int version = ground->MeshVersion();
    ground->SetMesh(ground->GetMesh());  // the mesh it has: nothing happens
    EXPECT_EQ(ground->GetShape(), shape);
    EXPECT_EQ(ground->MeshVersion(), version);

    // Another collider of the same mesh shares its shape.
    auto* twin = Make<MeshCollider>(E(), "twin", {100, 0, 0});
    twin->SetMesh(ground->GetMesh());
    EXPECT_EQ(twin->GetShape(), shape);
    Physics::SyncTransforms();
    EXPECT_EQ(NamesAt({8, 0, 8}, 0.5f), (Names{"Ground"}));

    ground->SetEnabled(false);
    EXPECT_EQ(NamesAt({8, 0, 8}, 0.5f), Names{});
    E().PhysicsStep();
    ground->SetEnabled(true);
    Physics::SyncTransforms();
    EXPECT_EQ(NamesAt({8, 0, 8}, 0.5f), (Names{"Ground"}));

    // A new mesh replaces the old one at the next sync; no mesh at all leaves every query.
    ground->SetMesh(FlatGrid(4, 3.0f));
    Physics::SyncTransforms();
    EXPECT_EQ(NamesAt({8, 0, 8}, 0.5f), Names{});
    EXPECT_EQ(NamesAt({2, 3, 2}, 0.5f), (Names{"Ground"}));
    ground->SetMesh(nullptr);
    EXPECT_EQ(NamesAt({2, 3, 2}, 0.5f), Names{});

    // Triangles naming missing vertices are dropped, not read.
    auto broken = std::make_shared<Mesh>();
    broken->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    broken->triangles = {0, 1, 2, 0, 1, 7, 2};
    ground->SetMesh(broken);
    ASSERT_NE(ground->GetShape(), nullptr);
    EXPECT_EQ(ground->GetShape()->Indices().size(), 3u);
}

TEST_F(PhysicsQueryTest, EachSceneHasItsWorldAndKeptObjectsKeepTheirs) {
    auto* kept = Box(E(), "kept", {0, 0, 0});
    kept->Owner()->KeepAcrossLoads();
    Box(E(), "scene", {0, 0, 0});
    Physics::SyncTransforms();
    EXPECT_EQ(E().PhysicsWorlds().WorldCount(), 2u);
    EXPECT_EQ(NamesAt({0, 0, 0}, 1), (Names{"kept", "scene"}));

    ASSERT_TRUE(E().Scenes().LoadNow("GrassWorld(Test)"));
    EXPECT_EQ(NamesAt({0, 0, 0}, 1), (Names{"kept"}));
    Box(E(), "next", {0, 0, 0.2f});
    E().PhysicsStep();
    EXPECT_EQ(NamesAt({0, 0, 0}, 1), (Names{"kept", "next"}));
    EXPECT_EQ(E().PhysicsWorlds().WorldCount(), 2u);  // the old scene's world went with it
}

TEST_F(PhysicsQueryTest, CollidersFromTemplateFields) {
    const Json spec = Json::parse(R"({
        "name": "Rock", "tag": "Entity", "layer": 4, "position": [3, 0, 0],
        "components": [
            { "type": "BoxCollider", "fields": { "size": [2, 1, 2], "center": [0, 0.5, 0] } },
            { "type": "CapsuleCollider", "fields": { "radius": 0.25, "height": 3, "direction": 2, "isTrigger": true } }
        ] })");
    SceneObject* rock = E().Instantiate(Template(spec));
    ASSERT_NE(rock, nullptr);
    Physics::SyncTransforms();
    EXPECT_EQ(NamesAt({3, 0.9f, 0}, 0.05f, 1u << 4, TriggerPolicy::Ignore), (Names{"Rock"}));
    EXPECT_EQ(NamesAt({3, 0, 1.4f}, 0.05f, 1u << 4), (Names{"Rock"}));
    EXPECT_EQ(NamesAt({3, 0, 1.4f}, 0.05f, 1u << 4, TriggerPolicy::Ignore), Names{});
    SceneObject* copy = E().Instantiate(*rock);
    copy->localPosition = {30, 0, 0};
    Physics::SyncTransforms();
    EXPECT_EQ(NamesAt({30, 0.9f, 0}, 0.05f), (Names{"Rock"}));
}

}  // namespace
