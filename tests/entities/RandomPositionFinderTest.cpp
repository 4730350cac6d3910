// The free-spot finder: with its defaults the first candidate wins at the origin's height; with a real
// occupancy test, rings widen and the origin comes back with a warning when nothing is free.
#include "support/EngineFixture.h"
#include "tests/physics/PhysicsScene.h"

#include "engine/core/Random.h"
#include "entities/RandomPositionFinder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physics_test;

namespace {

class RandomPositionFinderTest : public EngineTest {
protected:
    RandomPositionFinder* finder = E().CreateObject("WorldManager")->Add<RandomPositionFinder>();
};

TEST_F(RandomPositionFinderTest, DefaultsTakeTheFirstCandidateAtTheOriginsHeight) {
    Ground(E(), 100, {-50, 3, -50});  // terrain all around: the default test sees no layer at all
    Box(E(), "rock", {10, 3, 10}, {40, 4, 40}, "Ground");
    E().RunPendingStarts();
    engine::Physics::SyncTransforms();
    const glm::vec3 origin(10, 3, 10);
    for (uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        engine::Random::Seed(seed);
        const glm::vec3 d = engine::Random::InsideUnitSphere();
        engine::Random::Seed(seed);
        const glm::vec3 spot = finder->FindRandomPosition(origin);
        EXPECT_FLOAT_EQ(spot.x, origin.x + 15 * d.x);
        EXPECT_FLOAT_EQ(spot.z, origin.z + 15 * d.z);
        EXPECT_EQ(spot.y, origin.y);
        EXPECT_LE(std::hypot(spot.x - origin.x, spot.z - origin.z), 15.0f + 1e-4f);
    }
    EXPECT_FALSE(log_.Contains("找不到有效的位置，返回原点"));
}

TEST_F(RandomPositionFinderTest, NoFreeSpotReturnsTheOriginWithAWarning) {
    Box(E(), "field", {0, 0, 0}, {200, 2, 200}, "Ground");
    E().RunPendingStarts();
    engine::Physics::SyncTransforms();
    const glm::vec3 origin(1, 0.5f, 2);

    finder->collisionLayer = engine::kAllLayers;
    EXPECT_FALSE(finder->IsPositionValid(origin));
    EXPECT_EQ(finder->FindRandomPosition(origin), origin);
    EXPECT_EQ(log_.Count("找不到有效的位置，返回原点"), 1);

    finder->excludedTag = "Entity";  // the field is not what the test rejects
    EXPECT_TRUE(finder->IsPositionValid(origin));
    finder->maxSearchAttemptsPerRadius = 0;  // no tries at all
    EXPECT_EQ(finder->FindRandomPosition(origin), origin);
    EXPECT_EQ(log_.Count("找不到有效的位置，返回原点"), 2);
}

TEST_F(RandomPositionFinderTest, EditorTestMakesItsTargetOnce) {
    finder->FinderTest();
    ASSERT_TRUE(finder->finderTarget_Test);
    engine::SceneObject* target = finder->finderTarget_Test.Get();
    EXPECT_EQ(target->Name(), "finderTarget_Test");
    target->localPosition = {100, 7, 0};
    finder->FinderTest();
    EXPECT_EQ(finder->finderTarget_Test.Get(), target);
    EXPECT_EQ(finder->finderPos_Test.y, 7.0f);
    EXPECT_NEAR(finder->finderPos_Test.x, 100.0f, 15.0f);
}

}  // namespace
