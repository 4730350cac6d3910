// The character capsule against real worlds: landing, steps, walls, slopes, ledges, and the events
// it raises as a collider.
#include "support/EngineFixture.h"
#include "tests/physics/PhysicsScene.h"

#include "engine/physics/CharacterMover.h"

#include <glm/gtc/quaternion.hpp>

using namespace engine;
using namespace physics_test;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CharacterMoverTest : public EngineTest {
protected:
    CharacterMover* Player(const glm::vec3& at) {
        auto* m = Make<CharacterMover>(E(), "Player", at, "Player");
        m->radius = 0.4f;
        m->height = 1.8f;
        m->center = {0, 0.9f, 0};
        return m;
    }
    // Walks at `speed` along `dir` for `seconds` of frames; the last frame's result.
    CharacterMover::Result WalkFor(CharacterMover* m, const glm::vec3& dir, float speed, float seconds) {
        CharacterMover::Result r;
        for (int i = 0; i < int(seconds / kFrame); ++i) r = m->Walk(dir * speed * kFrame, kFrame);
        return r;
    }
};

TEST_F(CharacterMoverTest, FallsLandsAndStaysOnFlatGround) {
    Ground(E(), 20, {-10, 0, -10});
    auto* m = Player({0, 3, 0});
    Physics::SyncTransforms();
    auto r = WalkFor(m, {0, 0, 0}, 0, 0.3f);
    EXPECT_FALSE(r.grounded);
    EXPECT_LT(m->VerticalSpeed(), -1.0f);
    r = WalkFor(m, {0, 0, 0}, 0, 1.5f);
    EXPECT_TRUE(r.grounded);
    EXPECT_NEAR(r.position.y, 0.0f, 0.05f);
    EXPECT_EQ(m->VerticalSpeed(), 0.0f);
    r = WalkFor(m, {1, 0, 0}, 4, 1.0f);  // run across: stays on the ground
    EXPECT_TRUE(r.grounded);
    EXPECT_NEAR(r.position.x, 4.0f, 0.1f);
    EXPECT_NEAR(r.position.y, 0.0f, 0.05f);
    EXPECT_EQ(r.position, m->Owner()->Position());
}

// Held over a world with no ground yet, it stays put however long; let go, it falls from rest.
TEST_F(CharacterMoverTest, HeldItNeitherFallsNorWalksAndLetGoItFallsFromRest) {
    auto* m = Player({0, 3, 0});
    Physics::SyncTransforms();
    WalkFor(m, {0, 0, 0}, 0, 0.5f);
    ASSERT_LT(m->VerticalSpeed(), -1.0f);
    m->Hold(true);
    EXPECT_TRUE(m->IsHeld());
    EXPECT_EQ(m->VerticalSpeed(), 0.0f);
    const glm::vec3 at = m->Owner()->Position();
    auto r = WalkFor(m, {1, 0, 0}, 4, 10.0f);
    EXPECT_EQ(m->Owner()->Position(), at);
    EXPECT_EQ(r.position, at);
    EXPECT_FALSE(r.grounded);
    EXPECT_EQ(m->VerticalSpeed(), 0.0f);

    Ground(E(), 20, {-10, 0, -10});
    Physics::SyncTransforms();
    m->Hold(false);
    r = m->Walk({}, kFrame);
    EXPECT_NEAR(m->VerticalSpeed(), -9.81f * kFrame, 1e-4f);
    r = WalkFor(m, {0, 0, 0}, 0, 2.0f);
    EXPECT_TRUE(r.grounded);
    EXPECT_NEAR(r.position.y, 0.0f, 0.05f);
}

// One long frame (a hitch, a slow machine) carries a fall of many metres in a single sweep: it lands on the
// ground mesh rather than passing through it, from rest or already falling at full speed.
TEST_F(CharacterMoverTest, ALongFrameLandsOnTheGroundInsteadOfPassingThroughIt) {
    Ground(E(), 20, {-10, 0, -10});
    for (const float seconds : {2.0f, 10.0f}) {  // falls of 39 and 500 units asked for
        for (const bool falling : {false, true}) {
            SCOPED_TRACE(testing::Message() << seconds << " s, falling " << falling);
            auto* m = Player({0, 6, 0});
            Physics::SyncTransforms();
            if (falling) WalkFor(m, {0, 0, 0}, 0, 0.5f);
            const auto r = m->Walk({1, 0, 0}, seconds);
            EXPECT_TRUE(r.grounded);
            EXPECT_NEAR(r.position.y, 0.0f, 0.05f);
            EXPECT_EQ(m->VerticalSpeed(), 0.0f);
            E().Destroy(m->Owner());
            E().Frame(kFrame);
        }
    }
}

TEST_F(CharacterMoverTest, ClimbsSmallStepsAndIsStoppedByHighOnes) {
    Ground(E(), 20, {-10, 0, -10});
    Box(E(), "low step", {3, 0.1f, 0}, {2, 0.2f, 4});   // top at 0.2: under the step offset
    Box(E(), "high step", {3, 0.3f, 6}, {2, 0.6f, 4});  // top at 0.6: a wall
    auto* low = Player({0, 0.01f, 0});
    Physics::SyncTransforms();
    WalkFor(low, {0, 0, 0}, 0, 0.2f);
    ASSERT_TRUE(low->IsGrounded());
    auto r = WalkFor(low, {1, 0, 0}, 3, 1.0f);
    EXPECT_GT(r.position.x, 2.5f);
    EXPECT_NEAR(r.position.y, 0.2f, 0.05f);
    EXPECT_TRUE(r.grounded);
    r = WalkFor(low, {1, 0, 0}, 3, 1.0f);  // and down the far side
    EXPECT_NEAR(r.position.y, 0.0f, 0.05f);
    EXPECT_TRUE(r.grounded);

    auto* high = Make<CharacterMover>(E(), "Other", {0, 0.01f, 6});
    high->center = {0, 1, 0};
    Physics::SyncTransforms();
    WalkFor(high, {0, 0, 0}, 0, 0.2f);
    r = WalkFor(high, {1, 0, 0}, 3, 1.0f);
    EXPECT_GT(r.position.x, 1.4f);  // the step's face less the radius, give or take the round bottom
    EXPECT_LT(r.position.x, 1.5f);
    EXPECT_NEAR(r.position.y, 0.0f, 0.05f);
    EXPECT_TRUE(r.hitSide);
}

TEST_F(CharacterMoverTest, WallsStopAndSlide) {
    Ground(E(), 20, {-10, 0, -10});
    Box(E(), "wall", {3, 1.5f, 0}, {1, 3, 20});
    auto* m = Player({0, 0.01f, 0});
    Physics::SyncTransforms();
    WalkFor(m, {0, 0, 0}, 0, 0.2f);
    auto r = WalkFor(m, {1, 0, 0}, 3, 1.0f);
    EXPECT_NEAR(r.position.x, 2.5f - 0.4f, 0.05f);
    EXPECT_TRUE(r.hitSide);
    EXPECT_NEAR(r.position.y, 0.0f, 0.05f);
    // Pushing in at an angle slides along the wall.
    const float z = r.position.z;
    r = WalkFor(m, glm::normalize(glm::vec3(1, 0, 1)), 3, 1.0f);
    EXPECT_NEAR(r.position.x, 2.1f, 0.05f);
    EXPECT_GT(r.position.z - z, 1.5f);
}

TEST_F(CharacterMoverTest, FollowsGentleSlopesDownAndFallsOffLedges) {
    // A 20 degree ramp down along +x from a platform at height 2, and a ledge on the -x side.
    Box(E(), "platform", {0, 1.5f, 0}, {4, 1, 4});
    auto* ramp = Box(E(), "ramp", {4.82f, 0.87f, 0}, {6, 0.2f, 4});  // its top meets the platform's edge
    ramp->Owner()->localRotation = glm::angleAxis(glm::radians(-20.0f), glm::vec3(0, 0, 1));
    Ground(E(), 30, {-15, 0, -15});
    auto* m = Player({0, 2.05f, 0});
    Physics::SyncTransforms();
    WalkFor(m, {0, 0, 0}, 0, 0.3f);
    ASSERT_TRUE(m->IsGrounded());
    ASSERT_NEAR(m->Owner()->Position().y, 2.0f, 0.05f);

    // Down the ramp every frame grounded: snapping keeps it from hopping.
    int airborne = 0;
    for (int i = 0; i < 120; ++i)
        if (!m->Walk(glm::vec3(2.0f * kFrame, 0, 0), kFrame).grounded) ++airborne;
    EXPECT_EQ(airborne, 0);
    EXPECT_NEAR(m->Owner()->Position().y, 2.0f - 2.0f * std::tan(glm::radians(20.0f)), 0.1f);

    // Off the platform's other edge: a real fall down to the ground.
    auto* other = Player({-1, 2.05f, 0});
    Physics::SyncTransforms();
    WalkFor(other, {0, 0, 0}, 0, 0.2f);
    auto r = WalkFor(other, {-1, 0, 0}, 3, 0.6f);
    EXPECT_FALSE(r.grounded);
    EXPECT_LT(r.position.y, 2.0f);
    r = WalkFor(other, {0, 0, 0}, 0, 1.0f);
    EXPECT_TRUE(r.grounded);
    EXPECT_NEAR(r.position.y, 0.0f, 0.05f);
}

TEST_F(CharacterMoverTest, IsAColliderForQueriesAndEvents) {
    struct Log : Component {
        std::vector<std::string> triggers, contacts;
        void OnEnterTrigger(const Contact& c) override { triggers.push_back(c.other->Owner()->Name()); }
        void OnContact(const Contact& c) override { contacts.push_back(c.other->Owner()->Name()); }
    };
    Ground(E(), 20, {-10, 0, -10});
    auto* zone = Box(E(), "zone", {3, 1, 0}, {1, 2, 1});
    zone->isTrigger = true;
    Box(E(), "drop", {6, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, "DropItem");
    auto* m = Player({0, 0.01f, 0});
    auto* log = m->Owner()->Add<Log>();
    E().RunPendingStarts();
    E().PhysicsStep();
    EXPECT_EQ(log->contacts, std::vector<std::string>{"Ground"});  // standing on it

    std::vector<Collider*> found;
    ASSERT_EQ(Physics::OverlapSphere({0, 1, 0}, 0.1f, found), 1);
    EXPECT_EQ(found[0]->Owner()->Tag(), "Player");
    // A query right after a move sees the capsule where it went.
    for (int i = 0; i < 60; ++i) {
        m->Walk(glm::vec3(3.0f * kFrame, 0, 0), kFrame);
        E().PhysicsStep();
    }
    EXPECT_EQ(Physics::OverlapSphere(m->Owner()->Position() + glm::vec3(0, 1, 0), 0.1f, found, kAllLayers,
                                     TriggerPolicy::Ignore), 1);
    for (int i = 0; i < 60; ++i) {
        m->Walk(glm::vec3(3.0f * kFrame, 0, 0), kFrame);
        E().PhysicsStep();
    }
    EXPECT_EQ(log->triggers, std::vector<std::string>{"zone"});  // walked through once
    EXPECT_EQ(log->contacts, (std::vector<std::string>{"Ground", "drop"}));
    EXPECT_LT(m->Owner()->Position().x, 6.0f - 0.2f - 0.4f + 0.05f);  // the drop blocks like any box

    // Switched off, it neither moves nor blocks.
    m->SetEnabled(false);
    const glm::vec3 before = m->Owner()->Position();
    EXPECT_EQ(m->Move({1, 0, 0}).position, before);
}

}  // namespace
