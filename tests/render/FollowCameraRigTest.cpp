// The follow camera: where it stands behind its target, how the input turns it within its limits, how
// it smooths and snaps, how a shake dies away, and that colliders never come between it and the player.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class FollowCameraRigTest : public EngineTest {
protected:
    void SetUp() override {
        player = E().CreateObject("Player");
        player->SetTag("Player");
        SceneObject* eye = E().CreateObject("PlayerFollowCamera");
        eye->SetTag("MainCamera");
        camera = eye->Add<Camera>();
        rig = eye->Add<FollowCameraRig>();
        rig->followTarget = player;
        rig->lookAtTarget = player;
    }
    glm::vec3 Eye() const { return camera->Owner()->Position(); }
    glm::vec3 Chest() const { return player->Position() + glm::vec3(0, 1.3f, 0); }

    SceneObject* player = nullptr;
    Camera* camera = nullptr;
    FollowCameraRig* rig = nullptr;
};

TEST_F(FollowCameraRigTest, StartsBehindAndAboveLookingAtTheChest) {
    Frames(1);
    // About 6 behind and 3 above the feet, as the game's look asks.
    EXPECT_NEAR(Eye().z, -6.0f, 0.15f);
    EXPECT_NEAR(Eye().y, 3.0f, 0.15f);
    EXPECT_NEAR(Eye().x, 0.0f, 1e-4f);
    const glm::vec3 toChest = glm::normalize(Chest() - Eye());
    EXPECT_GT(glm::dot(camera->Owner()->Forward(), toChest), 0.9999f);
    // World popups face this camera now.
    const ViewCamera& view = UISystem::GetViewCamera();
    ASSERT_TRUE(view.valid);
    EXPECT_LT(glm::length(view.position - Eye()), 1e-4f);
}

TEST_F(FollowCameraRigTest, OrbitWrapsTheYawAndHoldsThePitchWithinItsLimits) {
    const struct {
        float yaw, pitch;
        float wantYaw, wantPitch;
    } cases[] = {{90, 0.45f, 90, 16}, {370, 3, 10, 60}, {-190, -0.5f, 170, -20}, {180, 1, 180, 60}, {0, 0, 0, -20}};
    for (const auto& c : cases) {
        rig->horizontalAxisValue = c.yaw;
        rig->verticalAxisValue = c.pitch;
        Frames(1);
        EXPECT_NEAR(rig->horizontalAxisValue, c.wantYaw, 1e-3f) << c.yaw;
        EXPECT_NEAR(rig->Pitch(), c.wantPitch, 1e-3f) << c.pitch;
        // The camera stands opposite its view direction, at the orbit's distance, raised by the pitch.
        const glm::vec3 offset = Eye() - Chest();
        EXPECT_NEAR(glm::length(offset), rig->distance, 1e-3f);
        EXPECT_NEAR(glm::degrees(std::asin(offset.y / glm::length(offset))), c.wantPitch, 0.01f);
        const glm::vec3 look = camera->Owner()->Forward();
        EXPECT_NEAR(std::remainder(glm::degrees(std::atan2(look.x, look.z)) - c.wantYaw, 360.0f), 0.0f, 0.05f);
    }
    // Pushing on past a limit does not wind up: one step back leaves it at once.
    rig->verticalAxisValue = 500;
    Frames(1);
    rig->verticalAxisValue -= 0.0625f;
    Frames(1);
    EXPECT_NEAR(rig->Pitch(), 55.0f, 1e-3f);
}

TEST_F(FollowCameraRigTest, SmoothsWalkingAndSnapsOnTeleports) {
    Frames(1);
    const glm::vec3 start = Eye();
    player->SetPosition({0, 0, 2});
    Frames(1);
    const float moved = Eye().z - start.z;
    EXPECT_GT(moved, 0.05f) << "follows at once";
    EXPECT_LT(moved, 1.0f) << "but smoothly";
    Frames(60);
    EXPECT_NEAR(Eye().z - start.z, 2.0f, 0.01f);
    // An origin shift moves the player by 512: the camera goes with it in the same frame.
    player->SetPosition({512, 0, 2});
    Frames(1);
    EXPECT_NEAR(Eye().x, 512.0f, 1e-3f);
}

TEST_F(FollowCameraRigTest, ShakeDiesAway) {
    Frames(1);
    EXPECT_EQ(rig->ShakeOffset(), glm::vec3(0.0f));
    const glm::vec3 rest = Eye();
    rig->GenerateImpulse({0, 0, 1});
    float peak = 0;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        peak = std::max(peak, glm::length(rig->ShakeOffset()));
    }
    EXPECT_GT(peak, 0.03f) << "a hit is felt";
    EXPECT_LT(peak, 0.5f);
    EXPECT_GT(glm::length(Eye() - rest), 0.0f);
    Frames(48);  // a second after the hit
    EXPECT_LT(glm::length(rig->ShakeOffset()), peak * 0.01f);
    Frames(60);
    EXPECT_EQ(rig->ShakeOffset(), glm::vec3(0.0f)) << "comes fully to rest";
    EXPECT_LT(glm::length(Eye() - rest), 1e-4f);
    // A stronger impulse shakes harder.
    rig->GenerateImpulse({0, 0, 2});
    float strong = 0;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        strong = std::max(strong, glm::length(rig->ShakeOffset()));
    }
    EXPECT_NEAR(strong, 2 * peak, peak * 0.05f);
}

TEST_F(FollowCameraRigTest, ColliderBehindThePlayerPullsTheCameraIn) {
    // The player's own capsule holds the look-at point: it must not count.
    auto* capsule = player->Add<CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->height = 1.8f;
    capsule->radius = 0.4f;
    // A hill between the player and where the camera wants to stand.
    SceneObject* hill = E().CreateObject("Hill");
    hill->SetTag("Ground");
    hill->localPosition = {0, 1, -4};
    hill->Add<BoxCollider>()->size = {10, 6, 1};
    SceneObject* trigger = E().CreateObject("Trigger");  // triggers never block the view
    trigger->localPosition = {0, 2, -2};
    auto* volume = trigger->Add<BoxCollider>();
    volume->size = {4, 4, 0.5f};
    volume->isTrigger = true;
    Physics::SyncTransforms();
    Frames(1);
    EXPECT_GT(Eye().z, -3.5f) << "in front of the hill's face at z = -3.5";
    EXPECT_LT(Eye().z, -3.5f + 0.5f);
    EXPECT_GT(glm::dot(camera->Owner()->Forward(), glm::normalize(Chest() - Eye())), 0.999f);
    // With the hill gone it goes back out.
    E().Destroy(hill);
    E().EndOfFrame();
    Physics::SyncTransforms();
    Frames(1);
    EXPECT_NEAR(Eye().z, -6.06f, 0.05f);
}

TEST_F(FollowCameraRigTest, LooksAtASecondTarget) {
    SceneObject* other = E().CreateObject("Boss");
    other->SetPosition({10, 0, 10});
    rig->lookAtTarget = other;
    Frames(1);
    const glm::vec3 toBoss = glm::normalize(other->Position() + glm::vec3(0, 1.3f, 0) - Eye());
    EXPECT_GT(glm::dot(camera->Owner()->Forward(), toBoss), 0.9999f);
    EXPECT_NEAR(glm::length(Eye() - Chest()), rig->distance, 1e-3f) << "still orbits the follow target";
    // A target that dies leaves the rig looking at the one it follows.
    E().Destroy(other);
    Frames(30);
    EXPECT_GT(glm::dot(camera->Owner()->Forward(), glm::normalize(Chest() - Eye())), 0.999f);
}

}  // namespace

TEST(FollowCameraTemplate, TheLevelLoadMakesTheRigFromItsTemplate) {
    Log::SetConsole(false);
    LogCapture log;
    {
        Engine e;
        auto tmpl = e.GetAssets().Load<Template>("GameResources/Cameras/PlayerFollowCamera");
        ASSERT_NE(tmpl, nullptr);
        SceneObject* player = e.CreateObject("Player");
        player->SetPosition({100, 5, 100});
        SceneObject* eye = e.Instantiate(*tmpl);
        auto* rig = eye->Get<FollowCameraRig>();
        ASSERT_NE(rig, nullptr);
        ASSERT_NE(eye->Get<Camera>(), nullptr);
        EXPECT_EQ(Camera::Main(), eye->Get<Camera>());
        rig->followTarget = player;
        rig->lookAtTarget = player;
        e.Frame(1.0f / 60.0f);
        EXPECT_NEAR(glm::length(eye->Position() - (player->Position() + glm::vec3(0, 1.3f, 0))), 6.3f, 1e-3f);
        EXPECT_FLOAT_EQ(rig->minPitch, -20.0f);
        EXPECT_FLOAT_EQ(rig->maxPitch, 60.0f);
    }
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    Log::SetConsole(true);
}
