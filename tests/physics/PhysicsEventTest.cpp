// Contact-start and trigger-entry hooks through real steps, and dynamic bodies written back.
#include "support/EngineFixture.h"
#include "tests/physics/PhysicsScene.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

using namespace engine;
using namespace physics_test;

namespace {

struct Recorder : Component {
    std::vector<std::string> triggers, contacts;
    std::vector<Contact> seen;
    bool destroySelf = false;
    void OnEnterTrigger(const Contact& c) override {
        triggers.push_back(c.other->Owner()->Name());
        seen.push_back(c);
        if (destroySelf) Engine::Current().Destroy(Owner());
    }
    void OnContact(const Contact& c) override {
        contacts.push_back(c.other->Owner()->Name());
        seen.push_back(c);
    }
};

class PhysicsEventTest : public EngineTest {
protected:
    void Steps(int n) {
        for (int i = 0; i < n; ++i) E().PhysicsStep();
    }
};

TEST_F(PhysicsEventTest, TriggerEntryOncePerVisitOnBothSides) {
    auto* volume = Box(E(), "volume", {0, 0, 0}, {2, 2, 2});
    volume->isTrigger = true;
    auto* volumeLog = volume->Owner()->Add<Recorder>();
    auto* foot = Make<SphereCollider>(E(), "foot", {5, 0, 0});  // no rigid body: a moved static counts
    auto* footLog = foot->Owner()->Add<Recorder>();
    Ground(E(), 4, {-2, -1.0f, -2});  // the volume's bottom rests on it: a touching static
    E().RunPendingStarts();
    Steps(2);
    EXPECT_EQ(volumeLog->triggers, std::vector<std::string>{"Ground"});

    foot->Owner()->localPosition = {1.2f, 0, 0};
    Steps(1);
    EXPECT_EQ(footLog->triggers, std::vector<std::string>{"volume"});
    EXPECT_EQ(volumeLog->triggers, (std::vector<std::string>{"Ground", "foot"}));
    EXPECT_EQ(footLog->seen.back().self, foot);
    EXPECT_GT(footLog->seen.back().normal.x, 0.5f);  // from the volume toward the foot
    EXPECT_LT(volumeLog->seen.back().normal.x, -0.5f);

    foot->Owner()->localPosition = {0.5f, 0, 0};  // still inside
    Steps(5);
    EXPECT_EQ(footLog->triggers.size(), 1u);

    foot->Owner()->localPosition = {5, 0, 0};  // out and back in: a second entry
    Steps(1);
    foot->Owner()->localPosition = {0, 0, 0};
    Steps(1);
    EXPECT_EQ(footLog->triggers.size(), 2u);

    // Switched off and on again: entering anew.
    volume->SetEnabled(false);
    Steps(1);
    volume->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(footLog->triggers.size(), 3u);
    EXPECT_TRUE(footLog->contacts.empty());  // trigger pairs are never contacts
}

TEST_F(PhysicsEventTest, FallingBodyLandsAndStartsOneContact) {
    Ground(E(), 8, {-4, 0, -4});
    auto* drop = Make<SphereCollider>(E(), "drop", {0, 2, 0});
    drop->radius = 0.25f;
    auto* body = drop->Owner()->Add<RigidBody>();
    auto* log = drop->Owner()->Add<Recorder>();
    E().RunPendingStarts();
    Steps(150);  // three seconds
    EXPECT_NEAR(drop->Owner()->Position().y, 0.25f, 0.05f);
    EXPECT_NEAR(body->velocity.y, 0.0f, 0.1f);
    EXPECT_EQ(log->contacts, std::vector<std::string>{"Ground"});
    EXPECT_GT(log->seen[0].normal.y, 0.9f);
    EXPECT_NEAR(log->seen[0].point.y, 0.0f, 0.05f);

    // Without gravity it keeps the velocity it is given; a kinematic body stays where it is put.
    body->useGravity = false;
    body->velocity = {1, 0, 0};
    drop->Owner()->localPosition = {0, 3, 0};
    Steps(50);
    EXPECT_NEAR(drop->Owner()->Position().x, 1.0f, 0.05f);
    EXPECT_NEAR(drop->Owner()->Position().y, 3.0f, 0.01f);
    body->isKinematic = true;
    Steps(10);
    EXPECT_NEAR(drop->Owner()->Position().x, 1.0f, 0.05f);
}

TEST_F(PhysicsEventTest, HandlersMayDestroyWhatTheyTouch) {
    auto* volume = Box(E(), "volume", {0, 0, 0}, {2, 2, 2});
    volume->isTrigger = true;
    volume->Owner()->Add<Recorder>()->destroySelf = true;
    auto* a = Box(E(), "a", {0.5f, 0, 0}, {0.2f, 0.2f, 0.2f});
    auto* b = Box(E(), "b", {-0.5f, 0, 0}, {0.2f, 0.2f, 0.2f});
    a->Owner()->Add<Recorder>();
    b->Owner()->Add<Recorder>();
    E().RunPendingStarts();
    Steps(1);  // the volume dies at its first entry; the other pair's calls skip it
    EXPECT_FALSE(volume->IsAlive());
    const int total = int(a->Owner()->Get<Recorder>()->triggers.size() + b->Owner()->Get<Recorder>()->triggers.size());
    EXPECT_LE(total, 1);
    Frames(1);
    Steps(2);
    EXPECT_EQ(E().PhysicsWorlds().ObjectsInWorlds(), 2);
}

TEST_F(PhysicsEventTest, ThrowingHandlerIsLoggedAndOthersStillRun) {
    struct Thrower : Component {
        void OnEnterTrigger(const Contact&) override { throw std::runtime_error("broken handler"); }
    };
    auto* volume = Box(E(), "volume", {0, 0, 0});
    volume->isTrigger = true;
    volume->Owner()->Add<Thrower>();
    auto* log = volume->Owner()->Add<Recorder>();
    Box(E(), "rock", {0.5f, 0, 0});
    E().RunPendingStarts();
    Steps(1);
    EXPECT_EQ(log->triggers, std::vector<std::string>{"rock"});
    EXPECT_TRUE(log_.Contains("OnEnterTrigger: broken handler"));
}

}  // namespace
