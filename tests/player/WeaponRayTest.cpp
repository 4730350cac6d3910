// Weapon rays swept by hand against real colliders: each object once per swing, one new object per point
// per sweep, triggers and other layers unseen, and nothing read from an earlier cast's results.
#include "support/EngineFixture.h"
#include "tests/physics/PhysicsScene.h"

#include "player/WeaponRay.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace {

class WeaponRayTest : public EngineTest {
protected:
    // Two sample points, at z = 0 and z = 2 of the blade; swings move it along +x.
    WeaponRayTest() {
        blade = E().CreateObject("blade");
        ray = blade->Add<WeaponRay>();
        ray->Points = {{0, 0, 0}, {0, 0, 2}};
    }
    void Ready() {
        E().RunPendingStarts();
        engine::Physics::SyncTransforms();
        ray->StartCheck([this](engine::Collider* c, glm::vec3 p) {
            reported.push_back(c->Owner()->Name());
            points.push_back(p);
        });
    }
    void MoveTo(float x) {
        blade->localPosition = {x, 0, 0};
        Frames(1);
    }

    engine::SceneObject* blade = nullptr;
    WeaponRay* ray = nullptr;
    std::vector<std::string> reported;
    std::vector<glm::vec3> points;
};

TEST_F(WeaponRayTest, EachObjectOncePerSwingAndOneNewObjectPerPoint) {
    Box(E(), "wide", {1, 0, 1}, {0.5f, 0.5f, 3}, "Entity");  // crossed by both points
    Box(E(), "far", {2, 0, 2}, {0.5f, 0.5f, 0.5f});          // only by the second
    Box(E(), "sensor", {3, 0, 0}, {0.5f, 0.5f, 0.5f})->isTrigger = true;
    Box(E(), "hidden", {3, 0, 2}, {0.5f, 0.5f, 0.5f})->Owner()->SetLayer(5);
    ray->layer = engine::kAllLayers & ~(1u << 5);
    Ready();

    MoveTo(4);
    EXPECT_EQ(reported, (std::vector<std::string>{"wide", "far"}));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].x, 0.75f, 1e-3f);
    EXPECT_EQ(ray->debugEntityHitPos.size(), 1u);  // only "wide" is an entity

    Frames(3);  // standing still casts nothing
    MoveTo(0);  // back through both: already reported in this swing
    EXPECT_EQ(reported.size(), 2u);

    ray->StopCheck();
    MoveTo(4);
    EXPECT_EQ(reported.size(), 2u);

    Ready();  // a new swing starts from where the points are now
    MoveTo(0);
    EXPECT_EQ(reported, (std::vector<std::string>{"wide", "far", "wide", "far"}));
}

TEST_F(WeaponRayTest, PointReadsOnlyTheHitsOfItsOwnCast) {
    // The first point's cast returns two hits; the second point's returns one, already reported.
    Box(E(), "wide", {1, 0, 1}, {0.5f, 0.5f, 3});
    Box(E(), "behind", {2, 0, 0}, {0.5f, 0.5f, 0.5f});
    Ready();
    MoveTo(4);
    EXPECT_EQ(reported, std::vector<std::string>{"wide"});
    MoveTo(6);
    EXPECT_EQ(reported, std::vector<std::string>{"wide"});
}

}  // namespace
