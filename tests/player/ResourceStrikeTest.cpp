// Gathering as a player does it: the first level's tree, bush and rock from their own templates, walked up
// to from eight sides with W under the follow camera, then one click of the left button. At the frame
// rates the game runs at, that one strike lands, counts and sets the resource shaking.
#include "screens/TowerFixture.h"
#include "tests/physics/PhysicsScene.h"
#include "PlayerWithCamera.h"

#include "GameConfig/BiomeConfig.h"
#include "GameConfig/LevelConfig.h"
#include "core/ObjectPoolManager.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCameraRig.h"
#include "entities/HarvestableEntity.h"
#include "player/PlayerControl.h"
#include "player/PlayerControlUIView.h"
#include "player/WeaponRay.h"
#include "world/WorldFrame.h"
#include "world/WorldManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

class ResourceStrikeTest : public TowerTest {
protected:
    ResourceStrikeTest() {
        physics_test::Ground(E(), 200, {-100, 0, -100});
        data_->InitUserData();
        WorldFrame::SetTerrainEntityRoot(E().CreateObject("TerrainEntityRoot"));
        pool_ = E().CreateObject("ObjectPoolManager")->Add<ObjectPoolManager>();
        GameManager::Instance()->objectPoolManager = pool_;
        wm_ = E().CreateObject("WorldManager")->Add<WorldManager>();
        rig_ = PlacePlayerWithCamera(E(), *wm_);
        rig_->lookAtTarget = wm_->cameraTarget;
        GameManager::Instance()->worldManager = wm_;
        player_ = wm_->cameraTarget.Get();
        pc_ = player_->Get<PlayerControl>();
        Frames(2);
        UI().OpenUIView<PlayerControlUIView>();  // locks the cursor: the left button strikes
        Frames(2);
    }

    // The resources the first level scatters in its own ring.
    std::vector<std::string> FirstLevelResources() {
        std::vector<std::string> stems;
        const auto level = Level("L0_FirstSteps");
        for (const auto& r : level->areaType.biomeConfig->biomeResConfigs)
            if (static_cast<int>(r.worldArea) == static_cast<int>(level->areaType.area) && r.resTemplate) {
                const std::string& key = r.resTemplate->Key();
                stems.push_back(key.substr(key.find_last_of('/') + 1));
            }
        return stems;
    }

    static float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
    static const Collider* Solid(const SceneObject& o) {
        for (Collider* c : o.GetAll<Collider>())
            if (!c->isTrigger) return c;
        return nullptr;
    }

    void Step(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) E().Frame(dt);
    }
    void Hold(Key key, bool down) {
        if (down && !E().Input().KeyDown(key)) E().Input().PressKey(key);
        if (!down && E().Input().KeyDown(key)) E().Input().ReleaseKey(key);
    }

    ObjectPoolManager* pool_ = nullptr;
    WorldManager* wm_ = nullptr;
    FollowCameraRig* rig_ = nullptr;
    SceneObject* player_ = nullptr;
    PlayerControl* pc_ = nullptr;
};

TEST_F(ResourceStrikeTest, OneClickAfterWalkingUpFromAnySideGathers) {
    const std::vector<std::string> stems = FirstLevelResources();
    ASSERT_EQ(stems.size(), 3u);
    // What a player gathers each with: plants by hand, the rock with the pickaxe it asks for.
    Give(Player()._InventorySlots, "StonePickaxe", 1, 7);
    HoldItem* pickaxe = &Player()._InventorySlots.back();
    const glm::vec3 site(0.0f, 0.0f, 0.0f);
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f})
        for (const std::string& stem : stems)
            for (int side = 0; side < 8; ++side) {
                SCOPED_TRACE(stem + " from " + std::to_string(side * 45) + " degrees at dt " + std::to_string(dt));
                auto tmpl = E().GetAssets().Load<Template>("GameResources/Entities/" + stem);
                ASSERT_NE(tmpl, nullptr);
                SceneObject* o = pool_->GetEntityInPool(tmpl);
                o->SetPosition(site);
                auto* resource = o->Get<HarvestableEntity>();
                ASSERT_NE(resource, nullptr);
                const bool mineral = resource->entityConfig->isMinerals;
                pc_->SwitchHeldItem(mineral ? pickaxe : nullptr);
                const float a = glm::radians(45.0f * static_cast<float>(side));
                const glm::vec3 from = site + 4.0f * glm::vec3(std::sin(a), 0.0f, std::cos(a));
                player_->SetPosition(from + glm::vec3(0.0f, 0.05f, 0.0f));
                // Facing the resource, the camera behind.
                const float yaw = 45.0f * static_cast<float>(side) + 180.0f;
                player_->SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
                rig_->horizontalAxisValue = yaw;
                rig_->Snap();
                Step(dt, 30);  // settled on the ground, back in locomotion
                ASSERT_EQ(pc_->animator->CurrentStateName(), "Locomotion");

                // W until the resource stops the walk.
                const Collider* body = Solid(*o);
                ASSERT_NE(body, nullptr);
                Hold(Key::W, true);
                glm::vec3 last = player_->Position();
                int still = 0;
                for (float t = 0.0f; t < 6.0f && still < 5; t += dt) {
                    // The mouse keeps the camera on it, as a player's would (a box's corner turns the walk aside).
                    const glm::vec3 to = site - player_->Position();
                    rig_->horizontalAxisValue = glm::degrees(std::atan2(to.x, to.z));
                    Step(dt);
                    still = t > 0.5f && Flat(player_->Position(), last) < 0.2f * dt ? still + 1 : 0;
                    last = player_->Position();
                }
                Hold(Key::W, false);
                Step(dt, static_cast<int>(std::ceil(0.3f / dt)));
                const glm::vec3 at = player_->Position();
                EXPECT_LT(Flat(at, body->ClosestPoint(at + glm::vec3(0, 0.5f, 0))), 0.5f) << "not up to it";

                const float before = resource->captureProgress;
                const int toasts = log_.Count("矿物类资源需镐类工具采集");
                E().Input().PressMouse(0);
                Step(dt);
                E().Input().ReleaseMouse(0);
                bool shook = false;
                for (float t = 0.0f; t < 1.5f; t += dt) {
                    Step(dt);
                    if (auto* anim = resource->animator.Get())
                        shook = shook || anim->CurrentStateName() == "Hit" || anim->NextStateName() == "Hit";
                }
                EXPECT_GT(resource->captureProgress, before) << "the strike did not count";
                EXPECT_EQ(log_.Count("矿物类资源需镐类工具采集"), toasts);
                EXPECT_TRUE(shook) << "no hit reaction";
                EXPECT_FALSE(pc_->currentWeaponRay->isCheck);
                if (!resource->IsUsedUp()) pool_->ReturnEntityInPool(o);
                Step(dt, 2);
            }
}

}  // namespace
