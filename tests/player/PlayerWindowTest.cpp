// The player in a real window under Xvfb, seen by the game's follow camera: standing with an axe, mid-swing
// and walking away. The screenshots (build/screenshots/player-*.png) are checked for the character's
// colours around the middle of the frame, not pixel by pixel.
#include "support/RenderDemoScene.h"
#include "support/WindowShot.h"
#include "tests/physics/PhysicsScene.h"

#include "GameConfig/ItemConfig.h"
#include "engine/anim/Animator.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/scene/Template.h"
#include "entities/HarvestableEntity.h"
#include "game/GameManager.h"
#include "player/PlayerControl.h"

#include <cstdlib>

namespace {

class PlayerWindowTest : public WindowTest {
protected:
    void SetUp() override {
        if (!OpenWindow("角色测试")) GTEST_SKIP() << "no display";
        gm_ = E().CreateObject("GameManager")->Add<GameManager>();
        gm_->localConfigGroup = E().GetAssets().Load<LocalConfigGroup>("GameConfig/LocalConfig/LocalConfigGroup");
        gm_->localConfigGroup->InitGroup();
        gm_->gameResourcesConfig =
            E().GetAssets().Load<GameResourcesConfig>("GameConfig/LocalConfig/GameResourcesConfig");
        demo::BuildWorld(E(), 4, 0);
        physics_test::Ground(E(), 64, {-32, 0, -32});
        player_ = E().Instantiate(*gm_->gameResourcesConfig->player);
        pc_ = player_->Get<PlayerControl>();
        engine::SceneObject* camera = E().Instantiate(*gm_->gameResourcesConfig->playerFollowCamera);
        rig_ = camera->Get<engine::FollowCameraRig>();
        rig_->followTarget = player_;
        rig_->lookAtTarget = player_;
        rig_->horizontalAxisValue = 150.0f;  // from the front left, so the face and the right hand show
        Frames(2);
        rig_->Snap();
    }
    // Pixels of the shirt's blue in the middle half of the frame.
    static int Shirt(const Shot& s) {
        return s.Count({s.width * 0.25f, s.height * 0.2f}, {s.width * 0.75f, s.height * 0.9f}, [](const unsigned char* p) {
            return p[2] > p[0] + 40 && p[2] > 90 && p[1] < p[2];
        });
    }

    GameManager* gm_ = nullptr;
    engine::SceneObject* player_ = nullptr;
    PlayerControl* pc_ = nullptr;
    engine::FollowCameraRig* rig_ = nullptr;
};

TEST_F(PlayerWindowTest, StandsSwingsAndWalksInTheFollowCamera) {
    auto axe = E().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/IronAxe");
    HoldItem held(axe->configUUID, axe->itemGameAttribute.Clone(), 1, 0);
    pc_->SwitchHeldItem(&held);
    const Shot standing = Save("player-standing", 30);
    EXPECT_GT(Shirt(standing), 500);

    pc_->Interactor();
    Frames(20);  // into the first swing
    EXPECT_EQ(pc_->animator->CurrentStateName(), "Attack1");
    const Shot swing = Save("player-swing", 1);
    EXPECT_GT(Shirt(swing), 500);

    pc_->GetInput(0.0f, 1.0f);
    Frames(90);
    EXPECT_GT(glm::length(player_->Position()), 2.0f);
    const Shot walking = Save("player-walking", 1);
    EXPECT_GT(Shirt(walking), 300);
}

// A punch at a tree and at a bush, a pickaxe at a rock: each is caught mid-reaction
// (build/screenshots/player-strike-*.png) and differs from the same view a moment before the strike.
TEST_F(PlayerWindowTest, StruckResourcesShakeInView) {
    auto pickaxe = E().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/StonePickaxe");
    HoldItem held(pickaxe->configUUID, pickaxe->itemGameAttribute.Clone(), 1, 0);
    const struct {
        const char* stem;
        float ahead;  // from the player's centre to the resource's, where a body would stand against it
        bool tool;
    } cases[] = {{"Oak", 0.65f, false}, {"Bush", 0.85f, false}, {"Rock", 1.0f, true}};
    rig_->horizontalAxisValue = 120.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        auto tmpl = E().GetAssets().Load<engine::Template>(std::string("GameResources/Entities/") + c.stem);
        ASSERT_NE(tmpl, nullptr);
        engine::SceneObject* o = E().Instantiate(*tmpl);
        o->SetPosition(player_->Position() + player_->Forward() * c.ahead);
        auto* resource = o->Get<HarvestableEntity>();
        pc_->SwitchHeldItem(c.tool ? &held : nullptr);
        Frames(40);
        const Shot before = Save(std::string("player-strike-") + c.stem + "-before", 1);
        pc_->Interactor();
        bool caught = false;
        for (int i = 0; i < 60 && !caught; ++i) {
            Frames(1);
            // A tenth of a second into the reaction: well off its rest pose.
            caught = resource->animator->CurrentStateName() == "Hit" && resource->animator->NormalizedTime() > 0.15f;
        }
        ASSERT_TRUE(caught) << "the strike did not land";
        const Shot during = Save(std::string("player-strike-") + c.stem, 1);
        int changed = 0;
        for (size_t i = 0; i + 2 < during.rgb.size() && i + 2 < before.rgb.size(); i += 3)
            changed += std::abs(during.rgb[i] - before.rgb[i]) + std::abs(during.rgb[i + 1] - before.rgb[i + 1]) > 60;
        EXPECT_GT(changed, 1500);
        E().Destroy(o);
        Frames(60);
    }
}

}  // namespace
