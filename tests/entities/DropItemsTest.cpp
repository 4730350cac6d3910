// Drops are never lost to the physics: one pushed below the ground comes back on top, and one over ground
// that does not collide (far from the player) waits in the air until it does.
#include "support/EngineFixture.h"

#include "GameConfig/ItemConfig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "entities/DropItems.h"
#include "world/WorldFrame.h"

#include <gtest/gtest.h>

namespace {

class DropItemsTest : public EngineTest {
protected:
    engine::SceneObject* Ground(const glm::vec3& at) {
        engine::SceneObject* ground = E().CreateObject("Ground");
        ground->SetTag("Ground");
        ground->localPosition = at - glm::vec3(0.0f, 0.5f, 0.0f);  // its top at `at`
        ground->Add<engine::BoxCollider>()->size = {20, 1, 20};
        return ground;
    }
    engine::SceneObject* Drop(const glm::vec3& at) {
        auto wood = E().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/Wood");
        engine::SceneObject* drop = WorldFrame::InstantiateDropItem(wood, at);
        E().RunPendingStarts();
        return drop;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) E().PhysicsStep();
    }
};

TEST_F(DropItemsTest, ADropBelowTheGroundIsPutBackOnTop) {
    Ground({0, 0, 0});
    engine::SceneObject* drop = Drop({1, -3, 1});
    ASSERT_NE(drop->Get<engine::RigidBody>(), nullptr);
    Steps(100);
    EXPECT_GT(drop->Position().y, -0.1f);
    EXPECT_LT(drop->Position().y, 0.6f);
    EXPECT_NEAR(drop->Position().x, 1.0f, 0.2f);
    EXPECT_TRUE(log_.Contains("掉落物落到地面以下，已放回地面"));
}

TEST_F(DropItemsTest, ADropOverGroundThatDoesNotCollideWaitsForIt) {
    engine::SceneObject* drop = Drop({100, 5, 0});
    Steps(200);
    EXPECT_NEAR(drop->Position().y, 5.0f, 0.1f) << "it must not fall out of the world";
    Ground({100, 1, 0});  // the chunk under it collides again
    Steps(200);
    EXPECT_GT(drop->Position().y, 0.9f);
    EXPECT_LT(drop->Position().y, 1.6f);
}

}  // namespace
