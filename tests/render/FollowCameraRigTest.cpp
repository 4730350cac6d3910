// The follow camera: where it stands behind its target, how the input turns it within its limits, how
// it smooths and snaps, how a shake dies away, and that colliders never come between it and the player.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/render/Quality.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"
#include "support/RenderDemoScene.h"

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
    // With the hill gone it goes back out, smoothly rather than in one jump.
    E().Destroy(hill);
    E().EndOfFrame();
    Physics::SyncTransforms();
    const float pulledIn = Eye().z;
    Frames(1);
    EXPECT_LT(Eye().z, pulledIn - 0.01f) << "on its way out";
    EXPECT_GT(Eye().z, -5.5f) << "not all at once";
    Frames(120);
    EXPECT_NEAR(Eye().z, -6.06f, 0.05f);
}

TEST_F(FollowCameraRigTest, SmallThingsInTheWayAreSeenThroughInsteadOfPullingTheCameraIn) {
    auto* capsule = player->Add<CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->height = 1.8f;
    capsule->radius = 0.4f;
    auto material = std::make_shared<Material>();
    auto body = std::make_shared<Mesh>(demo::Prism(6, 0.35f, 0.3f, 0, 1.8f, glm::vec4(1)));
    demo::Renderer(E(), "Body", player, {0, 0, 0}, body, material);
    // A tree on the line of sight: its trunk's collider and its crown (no collider) both in the way.
    SceneObject* tree = E().CreateObject("Tree");
    tree->localPosition = {0, 0, -3};
    auto* trunk = tree->Add<CapsuleCollider>();
    trunk->center = {0, 1.5f, 0};
    trunk->height = 3.0f;
    trunk->radius = 0.3f;
    auto crown = std::make_shared<Mesh>(demo::Prism(7, 1.4f, 0, 1.2f, 4.5f, glm::vec4(1)));
    demo::Renderer(E(), "Crown", tree, {0, 0, 0}, crown, material);
    SceneObject* aside = demo::Renderer(E(), "Aside", nullptr, {4, 0, -3}, crown, material);
    Physics::SyncTransforms();
    Frames(2);
    EXPECT_NEAR(glm::length(Eye() - Chest()), rig->distance, 1e-3f) << "a trunk does not pull the camera in";

    DrawCollector collector;
    DrawList list;
    collector.Collect(camera, 16.0f / 9.0f, 1, list);
    int seeThrough = 0, solid = 0;
    for (const DrawBatch& b : list.opaque) {
        for (uint32_t i = 0; i < b.instanceCount; ++i) {
            const glm::vec3 at(list.instances[b.firstInstance + i][3]);
            if (b.seeThrough) {
                ++seeThrough;
                EXPECT_NEAR(at.z, -3.0f, 1e-3f) << "only the crown in the way";
                EXPECT_NEAR(at.x, 0.0f, 1e-3f);
            } else {
                ++solid;
            }
        }
    }
    EXPECT_EQ(seeThrough, 1);
    EXPECT_EQ(solid, 2) << "the player's own body and the tree aside stay solid";
    EXPECT_EQ(list.stats.seeThrough, 1);

    // Turned so the tree is no longer in the way, nothing is see-through.
    rig->horizontalAxisValue = 90;
    Frames(2);
    collector.Collect(camera, 16.0f / 9.0f, 1, list);
    EXPECT_EQ(list.stats.seeThrough, 0);
    (void)aside;
}

TEST_F(FollowCameraRigTest, StaysAboveTheGroundAndTheWaterAndOutOfThePlayer) {
    rig->minDistance = 1.2f;
    auto water = std::make_shared<Material>();
    water->shader = "Water";
    auto sheet = std::make_shared<Mesh>();
    sheet->vertices = {{-30, 0, -30}, {30, 0, -30}, {-30, 0, 30}, {30, 0, 30}};
    sheet->triangles = {0, 2, 3, 0, 3, 1};
    const struct {
        const char* what;
        float groundTop;   // a large box of ground under everything
        float waterTop;    // a water sheet, none when NaN
        float bankFace;    // a wall of ground right behind the player at this z, none when 0
    } cases[] = {
        {"flat ground", 0.0f, NAN, 0.0f},
        {"water over a sunk bed", -1.5f, -0.02f, 0.0f},
        {"a bank right behind", 0.0f, NAN, -0.7f},
    };
    for (const auto& c : cases) {
        SceneObject* ground = E().CreateObject("Ground");
        ground->localPosition = {0, c.groundTop - 0.5f, 0};
        ground->Add<BoxCollider>()->size = {60, 1, 60};
        SceneObject* bank = nullptr;
        if (c.bankFace != 0.0f) {
            bank = E().CreateObject("Bank");
            bank->localPosition = {0, 3, c.bankFace - 10};
            bank->Add<BoxCollider>()->size = {60, 6, 20};
        }
        SceneObject* sea = std::isnan(c.waterTop) ? nullptr : demo::Renderer(E(), "Water", nullptr, {0, c.waterTop, 0}, sheet, water);
        player->SetPosition({0, std::max(c.groundTop, 0.0f), 0});
        Physics::SyncTransforms();
        rig->Snap();
        for (float pitch : {0.0f, 0.1f, 0.25f, 0.45f, 0.8f, 1.0f}) {
            rig->verticalAxisValue = pitch;
            Frames(30);
            const std::string at = std::string(c.what) + " at pitch " + std::to_string(rig->Pitch());
            const float floor = std::max(c.groundTop, std::isnan(c.waterTop) ? c.groundTop : c.waterTop);
            EXPECT_GE(Eye().y, floor + rig->groundClearance - 1e-3f) << at;
            EXPECT_GE(glm::length(Eye() - Chest()), rig->minDistance - 1e-3f) << at << ": out of the player";
            if (bank != nullptr) {
                EXPECT_GT(Eye().z, c.bankFace) << at << ": not inside the bank";
            }
            RaycastHit hit;
            const glm::vec3 toEye = Eye() - Chest();
            EXPECT_FALSE(Physics::Raycast(Chest(), glm::normalize(toEye), glm::length(toEye), hit)) << at << ": nothing between";
        }
        E().Destroy(ground);
        if (bank) E().Destroy(bank);
        if (sea) E().Destroy(sea);
        E().EndOfFrame();
    }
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
