#include "navigation/NavigationPathfinding.h"

#include "core/Utility.h"
#include "engine/core/Log.h"
#include "world/WorldFrame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

thread_local int g_lastExpansions = 0;

// The open set's storage and the node of each append, kept between searches on each thread.
thread_local std::vector<uint64_t> g_open;
thread_local std::vector<int32_t> g_appended;

constexpr int kSide = NavigationBlock::kSide;
constexpr int kMask = kSide - 1;
constexpr int kShift = NavigationBlock::kShift;
constexpr uint8_t kWalkable = NavigationBlock::kWalkable;
constexpr int kCellBits = 10;  // NavigationBlock::kCells == 1 << kCellBits
constexpr int32_t kClosedCost = INT32_MIN;
// Cell steps of the neighbour offsets, in the search's order, for a cell away from its block's edge.
constexpr int kCellStep[8] = {kSide, -kSide, -1, 1, kSide + 1, 1 - kSide, kSide - 1, -kSide - 1};

// Open-set key, smallest first: f, then h (a larger g at equal f), then the order of first append.
// g never exceeds the cap, and f stays within 3 · g of the start's h, so both fit 16 bits.
constexpr int kFBias = 1 << 14;
constexpr int kGMax = 0xFFFF;
uint64_t OpenKey(int f, int f0, int g, uint32_t order) {
    return (static_cast<uint64_t>(f - f0 + kFBias) << 48) | (static_cast<uint64_t>(kGMax - g) << 32) | order;
}

}  // namespace

int NavigationPathfinding::CalculateHCost(const NavigationNode& a, const NavigationNode& b) {
    return std::abs(a.gridX - b.gridX) + std::abs(a.gridY - b.gridY);
}

int NavigationPathfinding::LastExpansionCount() { return g_lastExpansions; }

NavigationNode NavigationPathfinding::GetNodeFromWorldPoint(const glm::vec3& worldPosition, const NavigationGrids& grids) {
    const int x = static_cast<int>(std::ceil(2.0f * worldPosition.x));
    const int z = static_cast<int>(std::ceil(2.0f * worldPosition.z));
    for (int d = 0; d <= 4; ++d)
        for (int dx = -d; dx <= d; ++dx)
            for (int dz = -d; dz <= d; ++dz) {
                // The inner squares were searched already; only the ring is new.
                if (std::abs(dx) != d && std::abs(dz) != d) continue;
                const int32_t i = grids.IndexOf(glm::ivec2(x + dx, z + dz));
                if (i < 0) continue;
                const NavigationNode node = grids.NodeAt(i);
                if (node.walkable) return node;
            }
    if (auto node = grids.Find(glm::ivec2(x, z))) return *node;
    engine::Log::Info("超出地形网格范围无法获取到");
    return NavigationNode(false, glm::vec3(0.0f), x, z);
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
    using State = NavigationGrids::SearchState;
    g_lastExpansions = 0;
    const NavigationNode start = GetNodeFromWorldPoint(startWorld, grids);
    const NavigationNode end = GetNodeFromWorldPoint(targetWorld, grids);
    if (!start.walkable || !end.walkable) {
        engine::Log::Info("起点为空或目的地为空");
        return std::nullopt;
    }
    const int32_t startIndex = grids.IndexOf(start.Key());
    const int32_t endIndex = grids.IndexOf(end.Key());
    const int goalX = end.gridX, goalY = end.gridY;

    const uint32_t stamp = grids.NextSearchStamp();
    const uint8_t* const* cells = grids.SlotCells();
    const glm::ivec2* base = grids.SlotBase();
    const std::array<int32_t, 9>* around = grids.SlotAround();
    std::vector<uint64_t>& open = g_open;
    std::vector<int32_t>& appended = g_appended;
    open.clear();
    appended.clear();
    const auto later = std::greater<uint64_t>();

    // The state of a node, reset when an earlier search wrote it.
    auto touch = [&](State* page, int cell) -> State& {
        State& s = page[cell];
        if (s.stamp != stamp) s = State{stamp, INT32_MAX, -1, NavigationGrids::kNotAppended};
        return s;
    };

    const int f0 = std::abs(start.gridX - goalX) + std::abs(start.gridY - goalY);
    {
        State& s = touch(grids.SearchPage(startIndex >> kCellBits), startIndex & (NavigationBlock::kCells - 1));
        s.gCost = 0;
        s.order = 0;
        appended.push_back(startIndex);
        open.push_back(OpenKey(f0, f0, 0, 0));
    }

    int count = 0;
    for (;;) {
        // Entries left behind by a later improvement of the same node are stale: the scanned list of the
        // plain search never held them, so they are dropped before the cap test.
        int32_t current = -1;
        State* page = nullptr;
        int cell = 0;
        while (!open.empty()) {
            const uint64_t top = open.front();
            const int32_t index = appended[static_cast<uint32_t>(top)];
            page = grids.SearchPage(index >> kCellBits);
            cell = index & (NavigationBlock::kCells - 1);
            const State& s = page[cell];
            if (kGMax - static_cast<int>((top >> 32) & 0xFFFF) == s.gCost) {
                current = index;
                break;
            }
            std::pop_heap(open.begin(), open.end(), later);
            open.pop_back();
        }
        if (current < 0) return std::nullopt;
        if (count >= maxIterations) {
            engine::Log::Info("超过最大循环次数，停止寻路。");
            return std::nullopt;
        }
        ++count;
        g_lastExpansions = count;
        std::pop_heap(open.begin(), open.end(), later);
        open.pop_back();
        if (current == endIndex) {
            NavigationPath path;
            for (int32_t i = current; i != startIndex && i >= 0;
                 i = grids.SearchPage(i >> kCellBits)[i & (NavigationBlock::kCells - 1)].parent)
                path.push_back(grids.NodeAt(i));
            std::reverse(path.begin(), path.end());
            return path;
        }
        State& node = page[cell];
        const int g = node.gCost + 1;
        node.gCost = kClosedCost;  // closed: no step improves it, and its heap entries read as stale
        const int32_t slot = current >> kCellBits;
        const int cx = cell & kMask, cy = cell >> kShift;
        const int hx = base[slot].x + cx - goalX, hy = base[slot].y + cy - goalY;
        const bool inside = cx > 0 && cx < kMask && cy > 0 && cy < kMask;
        const uint8_t* flags = cells[slot];
        for (int d = 0; d < 8; ++d) {
            const int dx = kNavigationNeighbourOffsets[d].x, dy = kNavigationNeighbourOffsets[d].y;
            State* nextPage = page;
            int32_t nextSlot = slot;
            int n = 0;
            if (inside) {
                // Away from the block's edge every neighbour is in this block.
                n = cell + kCellStep[d];
                if ((flags[n] & kWalkable) == 0) continue;
            } else {
                const int nx = cx + dx, ny = cy + dy;
                const int sx = nx < 0 ? -1 : (nx > kMask ? 1 : 0);
                const int sy = ny < 0 ? -1 : (ny > kMask ? 1 : 0);
                nextSlot = around[slot][static_cast<size_t>((sx + 1) * 3 + (sy + 1))];
                if (nextSlot < 0) continue;
                n = (nx & kMask) | ((ny & kMask) << kShift);
                if ((cells[nextSlot][n] & kWalkable) == 0) continue;
                if (nextSlot != slot) nextPage = grids.SearchPage(nextSlot);
            }
            State& next = nextPage[n];
            if (next.stamp != stamp) next = State{stamp, INT32_MAX, -1, NavigationGrids::kNotAppended};
            if (g >= next.gCost) continue;
            next.gCost = g;
            next.parent = current;
            if (next.order == NavigationGrids::kNotAppended) {
                next.order = static_cast<uint32_t>(appended.size());
                appended.push_back((nextSlot << kCellBits) | n);
            }
            const int h = std::abs(hx + dx) + std::abs(hy + dy);
            open.push_back(OpenKey(g + h, f0, g, next.order));
            std::push_heap(open.begin(), open.end(), later);
        }
    }
}
