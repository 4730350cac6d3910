/*
 * Finds paths with an A* style search over the merged grid's slot arrays. FindPath converts scene
 * positions and calls FindPathInWorld; neither takes the lock, yet the search writes its state
 * into the grid, so the caller must hold it. Both ends are snapped to nodes by
 * GetNodeFromWorldPoint, then a heap of open entries drives the expansion until the goal is taken
 * out, the heap runs dry or the iteration cap is reached.
 */
#include "navigation/NavigationPathfinding.h"

#include "core/Utility.h"
#include "engine/core/Log.h"
#include "world/WorldFrame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <tuple>

namespace {

// Per thread, so LastExpansionCount reports the latest search run on the calling thread, not one
// done by a worker.
thread_local int g_lastExpansions = 0;

// One queued visit to a slot. The lowest f comes out first, then the lowest h, then the earliest
// appended: at f = 10, h = 3 goes before h = 5. The order field settles full ties the same way
// each time.
struct OpenEntry {
    int f;
    int h;
    uint32_t order;
    int32_t slot;
    // The heap functions keep the largest on top: invert.
    bool operator<(const OpenEntry& o) const { return std::tie(f, h, order) > std::tie(o.f, o.h, o.order); }
};

// The open set's storage, kept between searches on each thread.
thread_local std::vector<OpenEntry> g_open;

}  // namespace

// Manhattan distance in grid steps: (0, 0) to (3, 4) gives 7. The search applies the same formula
// to slot keys.
int NavigationPathfinding::CalculateHCost(const NavigationNode& a, const NavigationNode& b) {
    return std::abs(a.gridX - b.gridX) + std::abs(a.gridY - b.gridY);
}

int NavigationPathfinding::LastExpansionCount() { return g_lastExpansions; }

std::shared_ptr<NavigationNode> NavigationPathfinding::GetNodeFromWorldPoint(const glm::vec3& worldPosition,
                                                                             const NavigationNodeMap& grids) {
    // Rounds up to the next corner: x = 1.2 doubles to 2.4 and gives 3.
    const int x = static_cast<int>(std::ceil(2.0f * worldPosition.x));
    const int z = static_cast<int>(std::ceil(2.0f * worldPosition.z));
    for (int d = 0; d <= 4; ++d)
        for (int dx = -d; dx <= d; ++dx)
            for (int dz = -d; dz <= d; ++dz) {
                // The inner squares were searched already; only the ring is new.
                if (std::abs(dx) != d && std::abs(dz) != d) continue;
                // Rings grow from the point itself to 4 steps out. Within a ring the first
                // walkable node in scan order wins, which need not be the nearest.
                auto it = grids.find(glm::ivec2(x + dx, z + dz));
                if (it != grids.end() && it->second->walkable) return it->second;
            }
    // With nothing walkable in the 9 by 9 square, the result is the blocked node at the point or a
    // detached blocked one. It is never null, so callers test walkable instead.
    auto it = grids.find(glm::ivec2(x, z));
    if (it != grids.end()) return it->second;
    engine::Log::Info("超出地形网格范围无法获取到");
    return std::make_shared<NavigationNode>(false, glm::vec3(0.0f), x, z);
}

std::optional<NavigationPath> NavigationPathfinding::FindPath(const glm::vec3& startPos, const glm::vec3& targetPos,
                                                              NavigationGrids* grids, bool isLimit, float radius) {
    (void)isLimit;  // every caller gets the cap
    (void)radius;   // the neighbours do not depend on it
    if (grids == nullptr) return std::nullopt;
    std::optional<NavigationPath> result;
    PerformanceMonitorUtility::MeasureExecutionTimeWithDetails([&] {
        result = FindPathInWorld(WorldFrame::ToWorld(startPos), WorldFrame::ToWorld(targetPos), *grids);
    });
    return result;
}

std::optional<NavigationPath> NavigationPathfinding::FindPathInWorld(const glm::vec3& startWorld,
                                                                     const glm::vec3& targetWorld,
                                                                     NavigationGrids& grids) {
    g_lastExpansions = 0;
    const std::shared_ptr<NavigationNode> start = GetNodeFromWorldPoint(startWorld, grids.nodes);
    const std::shared_ptr<NavigationNode> end = GetNodeFromWorldPoint(targetWorld, grids.nodes);
    // Also turns away the detached node, whose slot of -1 must not be used as an index below.
    if (!start->walkable || !end->walkable) {
        engine::Log::Info("起点为空或目的地为空");
        return std::nullopt;
    }

    // A new stamp outdates every entry of earlier searches at once, so the state array needs no
    // clearing.
    const uint32_t stamp = ++grids.searchStamp;
    std::vector<NavigationGrids::SearchState>& state = grids.search;
    const std::vector<std::array<int32_t, 8>>& links = grids.neighbours;
    const std::vector<uint8_t>& walkable = grids.walkable;
    const std::vector<glm::ivec2>& keys = grids.keys;
    const glm::ivec2 goal = keys[static_cast<size_t>(end->slot)];
    const int32_t startSlot = start->slot;
    const int32_t endSlot = end->slot;
    uint32_t appended = 0;
    auto touch = [&](int32_t s) -> NavigationGrids::SearchState& {
        NavigationGrids::SearchState& n = state[static_cast<size_t>(s)];
        // The INT_MAX cost lets the first route to reach a slot count as an improvement.
        if (n.stamp != stamp) n = {stamp, INT_MAX, 0, UINT32_MAX, -1, false};  // UINT32_MAX: never appended
        return n;
    };
    auto hCost = [&](int32_t s) {
        const glm::ivec2 k = keys[static_cast<size_t>(s)];
        return std::abs(k.x - goal.x) + std::abs(k.y - goal.y);
    };

    std::vector<OpenEntry>& open = g_open;
    open.clear();
    auto push = [&open](const OpenEntry& e) {
        open.push_back(e);
        std::push_heap(open.begin(), open.end());
    };
    auto pop = [&open] {
        std::pop_heap(open.begin(), open.end());
        open.pop_back();
    };
    {
        NavigationGrids::SearchState& s0 = touch(startSlot);
        s0.gCost = 0;
        s0.hCost = hCost(startSlot);
        s0.openOrder = appended++;
        push({s0.gCost + s0.hCost, s0.hCost, s0.openOrder, startSlot});
    }

    int count = 0;
    for (;;) {
        // Entries left behind by a later improvement of the same node are stale: the scanned list of the
        // plain search never held them, so they are dropped before the cap test.
        while (!open.empty()) {
            const NavigationGrids::SearchState& top = state[static_cast<size_t>(open.front().slot)];
            // An improved node is pushed again rather than moved in the heap. If its f drops from
            // 9 to 8, the old entry's 9 no longer matches and is discarded here.
            if (!top.closed && open.front().f == top.gCost + top.hCost) break;
            pop();
        }
        if (open.empty()) return std::nullopt;
        // Tested after the empty check, so a search that has run out of nodes ends without the cap
        // message.
        if (count >= maxIterations) {
            engine::Log::Info("超过最大循环次数，停止寻路。");
            return std::nullopt;
        }
        ++count;
        g_lastExpansions = count;
        const int32_t current = open.front().slot;
        pop();
        if (current == endSlot) {
            NavigationPath path;
            // Parents lead from the goal back to the start, hence the reversal. The start itself
            // is left out, so equal ends give an empty path, which differs from the nullopt of a
            // failed search.
            for (int32_t s = current; s != startSlot && s >= 0; s = state[static_cast<size_t>(s)].parent)
                path.push_back(grids.slotNodes[static_cast<size_t>(s)]->shared_from_this());
            std::reverse(path.begin(), path.end());
            return path;
        }
        NavigationGrids::SearchState& node = state[static_cast<size_t>(current)];
        // A closed node is never reopened, even if a cheaper route to it turns up later.
        node.closed = true;
        // Each step costs 1, diagonals included, while the estimate counts a diagonal as 2. This
        // pulls the search towards the goal rather than guaranteeing the fewest steps.
        const int g = node.gCost + 1;
        for (const int32_t n : links[static_cast<size_t>(current)]) {
            if (n < 0 || walkable[static_cast<size_t>(n)] == 0) continue;
            NavigationGrids::SearchState& next = touch(n);
            // An equal cost is no improvement, so the parent found first stays.
            if (next.closed || g >= next.gCost) continue;
            next.gCost = g;
            next.hCost = hCost(n);
            next.parent = current;
            // Kept from the first append through later improvements, so a node holds its place
            // among ties.
            if (next.openOrder == UINT32_MAX) next.openOrder = appended++;
            push({g + next.hCost, next.hCost, next.openOrder, n});
        }
    }
}
