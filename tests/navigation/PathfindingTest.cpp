// The path search: snapping, neighbour order and tie-breaks, the expansion cap, unreachable and trivial
// targets, and the fast search pinned to the plain one on thousands of random queries.
#include "support/EngineFixture.h"
#include "support/LiteralPathfinding.h"

#include "navigation/NavigationPathfinding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::unique_ptr<NavigationGrids> Merged(const NavigationBlocks& blocks) {
    auto g = std::make_unique<NavigationGrids>();
    for (const auto& b : blocks.Blocks()) g->AddBlock(b);
    return g;
}

// Row r, column c is the node with key (c, r) at (0.5c, 0, 0.5r).
std::unique_ptr<NavigationGrids> Grid(const std::vector<std::string>& rows) {
    NavigationBlocks blocks;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) blocks.Set({c, r}, rows[r][c] != '#');
    return Merged(blocks);
}

std::vector<glm::ivec2> Keys(const NavigationPath& p) {
    std::vector<glm::ivec2> out;
    for (const auto& n : p) out.push_back({n.gridX, n.gridY});
    return out;
}

class PathfindingTest : public EngineTest {};

TEST_F(PathfindingTest, SnapsToTheCeilingThenTheSmallestSquare) {
    auto g = Grid({
        "#####",
        "#####",
        "##.##",
        "#.###",
        "#####",
    });
    const struct {
        glm::vec3 at;
        glm::ivec2 key;
        bool walkable;
    } cases[] = {
        {{1.0f, 0, 1.0f}, {2, 2}, true},     // on the node itself
        {{0.8f, 0, 0.8f}, {2, 2}, true},     // inside a cell: the ceiling, the node along +x and +z
        {{0.5f, 0, 1.5f}, {1, 3}, true},     // on a walkable node
        {{1.5f, 0, 1.5f}, {2, 2}, true},     // (3,3) blocked; on the square of 1, (2,2) has the smallest dx
        {{0.0f, 0, 0.0f}, {2, 2}, true},     // two keys away
        {{-2.0f, 0, 0.0f}, {-4, 0}, false},  // nothing within four keys and no node there: a stray node
        {{2.0f, 0, 2.0f}, {2, 2}, true},     // (4,4): (2,2) at two keys
    };
    for (const auto& c : cases) {
        const NavigationNode n = NavigationPathfinding::GetNodeFromWorldPoint(c.at, *g);
        EXPECT_EQ(glm::ivec2(n.gridX, n.gridY), c.key) << c.at.x << "," << c.at.z;
        EXPECT_EQ(n.walkable, c.walkable);
        auto plain = literal::Snap(c.at, literal::Copy(*g), false);
        if (c.walkable) EXPECT_EQ(n, plain->node);
        else EXPECT_EQ(plain->node.Key(), c.key);
    }
    log_.Clear();
    // Far away from everything but under a blocked key: that node, unwalkable.
    auto walled = Grid({"#"});
    EXPECT_EQ(NavigationPathfinding::GetNodeFromWorldPoint({0, 0, 0}, *walled), walled->at({0, 0}));
    EXPECT_FALSE(log_.Contains("超出地形网格范围无法获取到"));
    NavigationPathfinding::GetNodeFromWorldPoint({9, 0, 9}, *walled);
    EXPECT_TRUE(log_.Contains("超出地形网格范围无法获取到"));
}

TEST_F(PathfindingTest, PathsAndTheirTieBreaks) {
    const struct {
        std::vector<std::string> rows;
        glm::vec3 from, to;
        std::vector<glm::ivec2> path;
    } cases[] = {
        // One diagonal step: a one-node path without the start.
        {{"...", "...", "..."}, {0, 0, 0}, {0.5f, 0, 0.5f}, {{1, 1}}},
        // Straight before diagonal in the neighbour order, and diagonals through blocked corners allowed.
        {{".#.", "#.#", "..."}, {0, 0, 0}, {1.0f, 0, 0}, {{1, 1}, {2, 0}}},
        // Equal f and h: the node appended first ((0,+1) before (+1,0)) is expanded first.
        {{"...", "...", "..."}, {0, 0, 0}, {1.0f, 0, 1.0f}, {{1, 1}, {2, 2}}},
        {{"....", "....", "...."}, {0, 0, 0}, {1.5f, 0, 0.5f}, {{1, 1}, {2, 1}, {3, 1}}},
        // Around a wall.
        {{"..#..", "..#..", "....."}, {0, 0, 0}, {2.0f, 0, 0}, {{1, 1}, {2, 2}, {3, 1}, {4, 0}}},
    };
    for (const auto& c : cases) {
        auto g = Grid(c.rows);
        auto path = NavigationPathfinding::FindPathInWorld(c.from, c.to, *g);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(Keys(*path), c.path) << c.rows[0];
        NavigationPath plain;
        int expansions = 0;
        literal::Grid copy = literal::Copy(*g);
        ASSERT_TRUE(literal::FindPath(c.from, c.to, copy, plain, expansions, false));
        EXPECT_EQ(Keys(plain), c.path);
    }
}

TEST_F(PathfindingTest, TrivialUnreachableAndOutOfGridQueries) {
    auto g = Grid({
        ".....",
        ".###.",
        ".#.#.",
        ".###.",
        ".....",
    });
    auto same = NavigationPathfinding::FindPathInWorld({0.1f, 0, 0.1f}, {0.4f, 0, 0.4f}, *g);
    ASSERT_TRUE(same.has_value());
    EXPECT_TRUE(same->empty());  // start and target on one node: empty, not none

    log_.Clear();
    EXPECT_FALSE(NavigationPathfinding::FindPathInWorld({0, 0, 0}, {1.0f, 0, 1.0f}, *g).has_value());
    EXPECT_TRUE(log_.Lines().empty());  // walled in: none, no log

    EXPECT_FALSE(NavigationPathfinding::FindPathInWorld({0, 0, 0}, {20.0f, 0, 20.0f}, *g).has_value());
    EXPECT_EQ(log_.Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"超出地形网格范围无法获取到", "起点为空或目的地为空"}));
    EXPECT_FALSE(NavigationPathfinding::FindPath({0, 0, 0}, {1, 0, 1}, nullptr, false, 0.5f).has_value());
}

// A long corridor: the goal is found by the exactly-5000th pick, and missed when it would be the 5001st.
TEST_F(PathfindingTest, TheCapStopsAtExactlyFiveThousandPicks) {
    for (const int length : {5000, 5001}) {
        NavigationBlocks corridor;
        for (int c = 0; c < length; ++c) corridor.Set({c, 0}, true);
        auto g = Merged(corridor);
        log_.Clear();
        auto path = NavigationPathfinding::FindPathInWorld({0, 0, 0}, {0.5f * (length - 1), 0, 0}, *g);
        EXPECT_EQ(path.has_value(), length == 5000) << length;
        EXPECT_EQ(log_.Contains("超过最大循环次数，停止寻路。"), length == 5001);
        NavigationPath plain;
        int expansions = 0;
        literal::Grid copy = literal::Copy(*g);
        EXPECT_EQ(literal::FindPath({0, 0, 0}, {0.5f * (length - 1), 0, 0}, copy, plain, expansions, false),
                  length == 5000);
        EXPECT_EQ(expansions, 5000);
        EXPECT_EQ(NavigationPathfinding::LastExpansionCount(), 5000);
    }
}

// Thousands of random queries on a 96 by 96 grid with 30 % blocked (and a few harder mazes): the fast search
// returns exactly the plain search's paths, nones and expansion counts.
TEST_F(PathfindingTest, FastSearchMatchesThePlainSearchOnRandomQueries) {
    std::mt19937 rng(20251226);
    int found = 0, none = 0;
    for (const float blocked : {0.3f, 0.45f}) {
        std::vector<std::string> rows(96, std::string(96, '.'));
        for (auto& row : rows)
            for (char& ch : row)
                if (std::uniform_real_distribution<float>(0, 1)(rng) < blocked) ch = '#';
        auto g = Grid(rows);
        literal::Grid copy = literal::Copy(*g);
        std::uniform_real_distribution<float> pos(-1.0f, 49.0f);
        for (int q = 0; q < 1500; ++q) {
            const glm::vec3 a(pos(rng), 0, pos(rng)), b(pos(rng), 0, pos(rng));
            auto fast = NavigationPathfinding::FindPathInWorld(a, b, *g);
            const int fastExpansions = NavigationPathfinding::LastExpansionCount();
            NavigationPath plain;
            int expansions = 0;
            const bool ok = literal::FindPath(a, b, copy, plain, expansions, false);
            ASSERT_EQ(fast.has_value(), ok) << "query " << q;
            if (ok) {
                ASSERT_EQ(Keys(*fast), Keys(plain)) << "query " << q;
                ASSERT_EQ(*fast, plain) << "query " << q;  // positions and walkability too
            }
            if (ok || expansions > 0) {
                ASSERT_EQ(fastExpansions, expansions) << "query " << q;
            }
            (ok ? found : none) += 1;
        }
    }
    EXPECT_GT(found, 1000);
    EXPECT_GT(none, 50);
}

// Chunk grids on both sides of the origin, shown and hidden in turn: the links between neighbouring blocks
// follow every change, so searches across chunk borders and around hidden chunks still match the plain
// search.
TEST_F(PathfindingTest, SearchesAcrossShownAndHiddenChunksMatchThePlainSearch) {
    std::mt19937 rng(21);
    std::vector<NavigationBlocks> chunks;
    std::vector<glm::ivec2> coords;
    for (int cy = -2; cy <= 1; ++cy)
        for (int cx = -2; cx <= 1; ++cx) {
            NavigationBlocks chunk;
            for (int c = 0; c < 32; ++c)
                for (int r = 0; r < 32; ++r)
                    chunk.Set({32 * cx + c, 32 * cy + r}, std::uniform_real_distribution<float>(0, 1)(rng) >= 0.25f, 1.5f);
            chunks.push_back(std::move(chunk));
            coords.push_back({cx, cy});
        }
    NavigationGrids g;
    std::vector<bool> shown(chunks.size(), false);
    std::uniform_real_distribution<float> pos(-33.0f, 17.0f);
    int found = 0;
    for (int round = 0; round < 12; ++round) {
        for (size_t i = 0; i < chunks.size(); ++i) {
            const bool show = rng() % 4 != 0;
            if (show == shown[i]) continue;
            if (show) g.AddBlock(chunks[i].Blocks()[0]);
            else g.RemoveBlock(coords[i]);
            shown[i] = show;
        }
        literal::Grid copy = literal::Copy(g);
        ASSERT_EQ(copy.size(), g.NodeCount());
        for (int q = 0; q < 60; ++q) {
            const glm::vec3 a(pos(rng), 0, pos(rng)), b(pos(rng), 0, pos(rng));
            auto fast = NavigationPathfinding::FindPathInWorld(a, b, g);
            NavigationPath plain;
            int expansions = 0;
            const bool ok = literal::FindPath(a, b, copy, plain, expansions, false);
            ASSERT_EQ(fast.has_value(), ok) << "round " << round << " query " << q;
            if (ok) {
                ASSERT_EQ(*fast, plain) << "round " << round << " query " << q;
                found += plain.empty() ? 0 : 1;
            }
            ASSERT_EQ(NavigationPathfinding::LastExpansionCount(), expansions) << "round " << round << " query " << q;
        }
    }
    EXPECT_GT(found, 200);
}

}  // namespace
