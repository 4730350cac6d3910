// The follow camera on a walk of a minute through the first level, played by keys and the mouse: through
// the densest wood near the spawn, then along a shore, every frame checked (support/CameraWalk.h).
#include "../screens/TowerFixture.h"
#include "support/CameraWalk.h"

#include "game/LoadingPopupUIView.h"
#include "screens/GameUIView.h"

#include "engine/core/Random.h"

#include <cstdio>
#include <vector>

namespace {

class CameraWalkTest : public TowerTest {
protected:
    bool EnterLevel() {
        archive_->_ArchiveSeed = 20261226;
        Player()._PlayerPosition = {60, 0, 40};
        engine::Random::Seed(20261226);  // the same spawn spot every run
        if (!data_->SaveArchiveData(archive_)) return false;
        auto* popup = UI().OpenPopupUIView<LoadingPopupUIView>();
        if (popup == nullptr) return false;
        popup->LoadResWorld(archive_, Level("L0_FirstSteps"));
        if (!drive_.Until([&] { return UI().TryGetUIView<GameUIView>() != nullptr; }, 600)) return false;
        return drive_.WaitForTerrain() && drive_.Player() != nullptr && drive_.Rig() != nullptr;
    }

    // Walks towards each point in turn (at most 12 s to each), checking every frame, for `seconds` of game
    // time in all; stands for what is left.
    void Walk(const std::vector<glm::vec3>& route, double seconds) {
        const double until = E().Time().time + seconds;
        for (const glm::vec3& target : route) {
            const double leg = std::min(until, E().Time().time + 12.0);
            while (E().Time().time < leg && LevelDriver::Flat(drive_.At(), target) > 1.0f) {
                watch_.Check();
                drive_.Steer(target, 1.0f);  // one frame
            }
        }
        while (E().Time().time < until) {
            watch_.Check();
            drive_.Stand();  // one frame
        }
    }

    LevelDriver drive_{E()};
    camera_walk::Watch watch_{drive_};
};

TEST_F(CameraWalkTest, AMinuteThroughAWoodAndAlongAShoreKeepsThePlayerInView) {
    ASSERT_TRUE(EnterLevel());
    drive_.LockCursor();

    int trees = 0;
    const glm::vec3 wood = camera_walk::DensestWood(E(), drive_, trees);
    ASSERT_GE(trees, 8) << "a dense wood near the spawn";
    std::printf("wood of %d trees at (%.1f, %.1f)\n", trees, wood.x, wood.z);
    // Across the wood and back, between its trunks.
    std::vector<glm::vec3> route;
    for (const glm::vec3& d : {glm::vec3(-9, 0, -3), glm::vec3(9, 0, 3), glm::vec3(-2, 0, 9), glm::vec3(2, 0, -9),
                               glm::vec3(-8, 0, 6), glm::vec3(8, 0, -6), glm::vec3(0, 0, 0)})
        route.push_back(wood + d);
    Walk(route, 30);
    EXPECT_GT(watch_.seeThroughFrames, 0) << "the wood came between the camera and the player";

    glm::vec3 shore(0.0f), along(0.0f), seaward(0.0f);
    ASSERT_TRUE(camera_walk::Shore(drive_, 60, shore, along, seaward)) << "a shore near the wood";
    const int overWaterBefore = watch_.overWater;
    // Along the shore both ways, then down to the water's edge and away from it, the camera trailing
    // behind over the water.
    Walk({shore, shore + along * 12.0f, shore - along * 12.0f, shore, shore - seaward * 10.0f, shore, shore - seaward * 10.0f}, 30);
    EXPECT_GT(watch_.overWater, overWaterBefore) << "the camera went out over the water";

    EXPECT_GE(watch_.checked, 1790) << "every frame of a minute";
    EXPECT_GT(watch_.flatFrames, 100);
    EXPECT_EQ(watch_.failures, 0) << watch_.failures << " failed checks in " << watch_.checked << " frames:" << watch_.report;
    std::printf("camera walk: %d frames, %d with see-through models, %d over water, %d on flat ground, largest change there %.3f\n",
                watch_.checked, watch_.seeThroughFrames, watch_.overWater, watch_.flatFrames, watch_.largestFlatChange);
}

}  // namespace
