// The background search and the path-following agent: results come back on the main thread, only the
// latest request counts, and the agent walks its waypoints and stops.
#include "support/EngineFixture.h"

#include "core/MainThreadDispatcher.h"
#include "navigation/AsyncPathfinding.h"
#include "navigation/NavigationGroup.h"
#include "navigation/PathfindingAgent.h"
#include "world/WorldFrame.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class AgentTest : public EngineTest {
protected:
    // One open 32 by 32 chunk at the world origin with a wall along x = 4 from z = 0 to z = 12.
    AgentTest() {
        engine::SceneObject* terrain = E().CreateObject("TerrainManager");
        group = terrain->Add<NavigationGroup>();
        auto* generator = E().CreateObject("TerrainChunk 0 0")->Add<NavigationGenerator>();
        for (int c = 0; c < 32; ++c)
            for (int r = 0; r < 32; ++r)
                generator->grids.Set({c, r}, !(c == 8 && r <= 24));
        group->AddChunkNavigationGrid({0, 0}, *generator);
        agentObject = E().CreateObject("Monster");
        agent = agentObject->Add<PathfindingAgent>();
        E().RunPendingStarts();
    }

    void Settle() {
        AsyncPathfinding::WaitIdle();
        MainThreadDispatcher::Drain();
    }

    NavigationGroup* group = nullptr;
    engine::SceneObject* agentObject = nullptr;
    PathfindingAgent* agent = nullptr;
};

TEST_F(AgentTest, ResultComesBackOnTheMainThreadOnly) {
    std::optional<NavigationPath> got;
    bool called = false;
    AsyncPathfinding::FindPathAsync({0, 0, 0}, {8, 0, 2}, group->grids, 0.5f, [&](const auto& p) {
        called = true;
        got = p;
    });
    AsyncPathfinding::WaitIdle();
    EXPECT_FALSE(called);  // not before the dispatcher runs it
    MainThreadDispatcher::Drain();
    ASSERT_TRUE(called);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->back().gridX, 16);
    EXPECT_EQ(got->back().gridY, 4);

    called = false;
    AsyncPathfinding::FindPathAsync({0, 0, 0}, {90, 0, 90}, group->grids, 0.5f, [&](const auto& p) {
        called = true;
        got = p;
    });
    Settle();
    EXPECT_TRUE(called);
    EXPECT_FALSE(got.has_value());  // far outside the grid: none, handed back all the same
}

TEST_F(AgentTest, WalksEveryWaypointAndReachesTheExactTargetOnce) {
    int found = 0, failed = 0, reached = 0;
    agentObject->SetPosition({1, 0, 1});
    agent->MoveToTargetAsync({1, 0, 1}, {6.2f, 0, 3.1f}, [&] { ++found; }, [&] { ++failed; }, [&] { ++reached; });
    Settle();
    ASSERT_EQ(found, 1);
    ASSERT_TRUE(agent->movePath.has_value());
    EXPECT_TRUE(agent->isMoving);
    const auto& path = *agent->movePath;
    EXPECT_EQ(path.front().worldPosition, glm::vec3(1, 0, 1));       // the request's start first
    EXPECT_EQ(path.back().worldPosition, glm::vec3(6.2f, 0, 3.1f));  // the exact target last
    EXPECT_EQ(path.front().gridX, -1);
    for (int i = 0; i < 2000 && agent->isMoving; ++i) Frames(1, 0.02f);
    EXPECT_FALSE(agent->isMoving);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(log_.Count("到达目的地"), 1);
    EXPECT_LT(glm::distance(agentObject->Position(), glm::vec3(6.2f, 0, 3.1f)), 0.5f);
    EXPECT_EQ(failed, 0);
}

TEST_F(AgentTest, SameNodeFailsAndClearingIsMovingStops) {
    int found = 0, failed = 0, reached = 0;
    agent->MoveToTargetAsync({1.05f, 0, 1.05f}, {1.2f, 0, 1.2f}, [&] { ++found; }, [&] { ++failed; });
    Settle();
    EXPECT_EQ(found, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(agent->isMoving);

    agent->MoveToTargetAsync({0, 0, 0}, {14, 0, 14}, {}, {}, [&] { ++reached; });
    Settle();
    Frames(5, 0.02f);
    const glm::vec3 at = agentObject->Position();
    // 0.04 a frame at speed 2; the first frame only passes the start waypoint it stands on.
    EXPECT_NEAR(glm::length(at), 4 * 0.02f * 2.0f, 1e-4f);
    agent->isMoving = false;
    Frames(5, 0.02f);
    EXPECT_EQ(agentObject->Position(), at);
    EXPECT_EQ(reached, 0);
}

TEST_F(AgentTest, OnlyTheLatestRequestCountsAndGoneAgentsHearNothing) {
    int first = 0, second = 0;
    agent->MoveToTargetAsync({0, 0, 0}, {14, 0, 1}, [&] { ++first; }, [&] { ++first; });
    agent->MoveToTargetAsync({0, 0, 0}, {1, 0, 14}, [&] { ++second; });
    Settle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(agent->movePath->back().worldPosition, glm::vec3(1, 0, 14));

    int late = 0;
    agent->MoveToTargetAsync({0, 0, 0}, {14, 0, 14}, [&] { ++late; }, [&] { ++late; });
    E().Destroy(agentObject);
    Settle();
    Frames(2);
    EXPECT_EQ(late, 0);
}

// A node a walking agent holds stays valid when its chunk's grid goes away meanwhile.
TEST_F(AgentTest, HeldNodesOutliveTheirChunksGrid) {
    agent->MoveToTargetAsync({0, 0, 0}, {6, 0, 6});
    Settle();
    ASSERT_TRUE(agent->isMoving);
    group->RemoveChunkNavigationGrid({0, 0});
    EXPECT_EQ(group->grids->NodeCount(), 0u);
    for (int i = 0; i < 1000 && agent->isMoving; ++i) Frames(1, 0.02f);
    EXPECT_FALSE(agent->isMoving);
    EXPECT_LT(glm::distance(agentObject->Position(), glm::vec3(6, 0, 6)), 0.5f);
}

// A search that throws is logged and handed back as none: the failure callback runs, once, the grid's lock
// is free again, and the next request finds its path.
TEST_F(AgentTest, ASearchThatThrowsRunsTheFailureCallback) {
    struct Restore {
        ~Restore() { AsyncPathfinding::SetSearch({}); }
    } restore;
    AsyncPathfinding::SetSearch([](const glm::vec3&, const glm::vec3&, NavigationGrids&) -> std::optional<NavigationPath> {
        throw std::runtime_error("grid torn");
    });
    int found = 0, failed = 0;
    agent->MoveToTargetAsync({0, 0, 0}, {6, 0, 6}, [&] { ++found; }, [&] { ++failed; });
    Settle();
    EXPECT_EQ(found, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(agent->isMoving);
    EXPECT_FALSE(agent->movePath.has_value());
    EXPECT_EQ(log_.Texts(engine::LogLevel::Error), std::vector<std::string>{"path search failed: grid torn"});

    AsyncPathfinding::SetSearch({});
    ASSERT_TRUE(group->grids->lock.try_lock());
    group->grids->lock.unlock();
    agent->MoveToTargetAsync({0, 0, 0}, {6, 0, 6}, [&] { ++found; }, [&] { ++failed; });
    Settle();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(agent->isMoving);
}

}  // namespace
