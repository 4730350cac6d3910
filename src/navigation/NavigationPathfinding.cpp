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

thread_local int g_lastExpansions = 0;

struct OpenEntry {
    int f;
    int h;
    uint32_t order;
    NavigationNode* node;
    // The heap functions keep the largest on top: invert.
    bool operator<(const OpenEntry& o) const { return std::tie(f, h, order) > std::tie(o.f, o.h, o.order); }
};

// The open set's storage, kept between searches on each thread.
thread_local std::vector<OpenEntry> g_open;

NavigationPath RetracePath(const NavigationNode* start, NavigationNode* end) {
    NavigationPath path;
    for (NavigationNode* n = end; n != start && n != nullptr; n = n->parent) path.push_back(n->shared_from_this());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

int NavigationPathfinding::CalculateHCost(const NavigationNode& a, const NavigationNode& b) {
    return std::abs(a.gridX - b.gridX) + std::abs(a.gridY - b.gridY);
}

int NavigationPathfinding::LastExpansionCount() { return g_lastExpansions; }

std::shared_ptr<NavigationNode> NavigationPathfinding::GetNodeFromWorldPoint(const glm::vec3& worldPosition,
                                                                             const NavigationNodeMap& grids) {
    const int x = static_cast<int>(std::ceil(2.0f * worldPosition.x));
    const int z = static_cast<int>(std::ceil(2.0f * worldPosition.z));
    for (int d = 0; d <= 4; ++d)
        for (int dx = -d; dx <= d; ++dx)
            for (int dz = -d; dz <= d; ++dz) {
                // The inner squares were searched already; only the ring is new.
                if (std::abs(dx) != d && std::abs(dz) != d) continue;
                auto it = grids.find(glm::ivec2(x + dx, z + dz));
                if (it != grids.end() && it->second->walkable) return it->second;
            }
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
    if (!start->walkable || !end->walkable) {
        engine::Log::Info("起点为空或目的地为空");
        return std::nullopt;
    }

    const uint32_t stamp = ++grids.searchStamp;
    uint32_t appended = 0;
    auto touch = [&](NavigationNode& n) {
        if (n.searchStamp == stamp) return;
        n.searchStamp = stamp;
        n.gCost = INT_MAX;
        n.hCost = 0;
        n.parent = nullptr;
        n.closed = false;
        n.openOrder = UINT32_MAX;  // not in the open set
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
    touch(*start);
    start->gCost = 0;
    start->hCost = CalculateHCost(*start, *end);
    start->openOrder = appended++;
    push({start->fCost(), start->hCost, start->openOrder, start.get()});

    int count = 0;
    for (;;) {
        // Entries left behind by a later improvement of the same node are stale: the scanned list of the
        // plain search never held them, so they are dropped before the cap test.
        while (!open.empty() && (open.front().node->closed || open.front().f != open.front().node->fCost())) pop();
        if (open.empty()) return std::nullopt;
        if (count >= maxIterations) {
            engine::Log::Info("超过最大循环次数，停止寻路。");
            return std::nullopt;
        }
        ++count;
        g_lastExpansions = count;
        const OpenEntry top = open.front();
        pop();
        NavigationNode* node = top.node;
        if (node == end.get()) return RetracePath(start.get(), node);
        node->closed = true;

        for (NavigationNode* neighbour : node->neighbours) {
            if (neighbour == nullptr || !neighbour->walkable) continue;
            NavigationNode& n = *neighbour;
            touch(n);
            if (n.closed) continue;
            const int g = node->gCost + 1;
            if (g >= n.gCost) continue;
            n.gCost = g;
            n.hCost = CalculateHCost(n, *end);
            n.parent = node;
            if (n.openOrder == UINT32_MAX) n.openOrder = appended++;
            push({n.fCost(), n.hCost, n.openOrder, &n});
        }
    }
}
