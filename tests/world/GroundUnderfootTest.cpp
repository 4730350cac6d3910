// The player on streamed terrain when frames are slow: a load that takes many frames, and a walk whose
// frames afford only one chunk re-check each, must never leave it without ground to stand on.
#include "TerrainFixture.h"

#include "data/ArchiveData.h"
#include "data/GameLocalDataManager.h"
#include "world/WorldManager.h"

#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <optional>

namespace {

class GroundUnderfootTest : public TerrainTest {
protected:
    // The height of the colliding ground straight under a scene position, or none.
    static std::optional<float> GroundUnder(const glm::vec3& at) {
        engine::Physics::SyncTransforms();
        engine::RaycastHit hits[8];
        const int n = engine::Physics::Raycast(at + glm::vec3(0, 200, 0), {0, -1, 0}, 400.0f, hits, 8);
        std::optional<float> best;
        for (int i = 0; i < n; ++i)
            if (hits[i].collider->Owner()->CompareTag("Ground") && (!best || hits[i].point.y > *best))
                best = hits[i].point.y;
        return best;
    }

    // True when the object stands on colliding ground, or at most `slack` above it.
    static ::testing::AssertionResult OnTheGround(const engine::SceneObject& o, float slack = 1.5f) {
        const glm::vec3 at = o.Position();
        const std::optional<float> ground = GroundUnder(at);
        if (!ground) return ::testing::AssertionFailure() << "no colliding ground under (" << at.x << ", " << at.y << ", " << at.z << ")";
        // A stone or a root under the feet may hold it a little above the ground, never below it.
        if (at.y < *ground - 0.05f || at.y > *ground + slack)
            return ::testing::AssertionFailure() << "feet at " << at.y << ", ground at " << *ground;
        return ::testing::AssertionSuccess();
    }
};

// On a slow machine the first pass takes seconds of frames; the player spawned before it must wait for
// its ground, not fall far below the chunks, which then would neither collide nor show around it.
TEST_F(GroundUnderfootTest, APlayerSpawnedBeforeASlowFirstPassWaitsAndStandsOnTheGround) {
    engine::Random::Seed(7);  // the same free spot every run
    auto archive = std::make_shared<ArchiveData>();
    archive->_ArchivePlayerData._PlayerPosition = {40, 0, 40};
    GameLocalDataManager::Instance()->currentArchiveData = archive;
    auto* wm = E().CreateObject("WorldManager")->Add<WorldManager>();
    gm->worldManager = wm;
    wm->InitCameraPos();
    engine::SceneObject* player = wm->cameraTarget.Get();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->Get<engine::CharacterMover>(), nullptr);
    WorldFrame::SetCameraTarget(player);
    const glm::vec3 spawned = player->Position();

    for (int i = 0; i < 600; ++i) E().Frame(kDt);  // ten seconds with no terrain yet
    EXPECT_EQ(player->Position(), spawned);

    Load();
    ASSERT_TRUE(FramesUntilGenerated(120.0));
    wm->PlacePlayerOnGround();
    wm->InitWorld();
    for (int i = 0; i < 300; ++i) E().Frame(kDt);
    EXPECT_TRUE(player->Get<engine::CharacterMover>()->IsGrounded());
    EXPECT_TRUE(OnTheGround(*player));
    EXPECT_LT(glm::length(glm::vec2(player->Position().x - spawned.x, player->Position().z - spawned.z)), 0.5f);
}

// A player saved far below the ground is lifted onto it when the terrain is built; the chunks there measured
// their collision from deep below, so they must collide at once, before its first step on them.
TEST_F(GroundUnderfootTest, APlayerLiftedOntoTheGroundHasItCollidingAtOnce) {
    engine::Random::Seed(7);
    auto archive = std::make_shared<ArchiveData>();
    archive->_ArchivePlayerData._PlayerPosition = {40, -200, 40};
    GameLocalDataManager::Instance()->currentArchiveData = archive;
    auto* wm = E().CreateObject("WorldManager")->Add<WorldManager>();
    gm->worldManager = wm;
    wm->InitCameraPos();
    engine::SceneObject* player = wm->cameraTarget.Get();
    ASSERT_NE(player, nullptr);
    WorldFrame::SetCameraTarget(player);
    Load();
    ASSERT_TRUE(FramesUntilGenerated(120.0));
    ASSERT_FALSE(GroundUnder(player->Position())) << "deep below, nothing around it collides";

    EXPECT_TRUE(wm->PlacePlayerOnGround());
    EXPECT_TRUE(OnTheGround(*player, 0.05f));
    for (int i = 0; i < 120; ++i) E().Frame(kDt);
    EXPECT_TRUE(OnTheGround(*player));
}

// A viewer that outpaces the re-checks (one a frame, as when every frame is over its build budget) still
// has colliding ground under it at every frame: the chunks nearest it are re-checked first.
TEST_F(GroundUnderfootTest, AWalkWhoseFramesAffordOneRecheckEachKeepsItsGroundColliding) {
    tm->maxBuildMillisPerFrame = 1e-9;  // every frame over budget: the least work each frame does
    viewer->SetPosition({0, 0, 0});
    Load();
    ASSERT_TRUE(FramesUntilGenerated(120.0));

    // A walk of five units a second at ten frames a second, along +x at the ground's height, for 200
    // units: six passes, each with 289 re-checks to spread over the frames.
    constexpr float kSlowFrame = 0.1f;
    for (int i = 0; i < 400; ++i) {
        const glm::vec3 next = viewer->Position() + glm::vec3(5.0f * kSlowFrame, 0, 0);
        const std::optional<float> ground = GroundUnder(next);
        ASSERT_TRUE(ground) << "no colliding ground under x = " << next.x << " after " << i << " frames";
        viewer->SetPosition({next.x, *ground, next.z});
        E().Frame(kSlowFrame);
    }
    EXPECT_GT(viewer->Position().x, 190.0f);
}

}  // namespace
