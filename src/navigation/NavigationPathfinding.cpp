#include "navigation/NavigationPathfinding.h"

#include "core/Utility.h"
#include "engine/core/Log.h"
#include "world/WorldFrame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Per thread, so LastExpansionCount reports the latest search run on the calling thread, not one
// done by a worker.
thread_local int g_lastExpansions = 0;

// Open-set key, smallest first: f, then h (a larger g at equal f), then the order of first append.
// g never exceeds the cap, and f lies between the start's h less g and the start's h plus 3 · g (a step
// changes h by at most 2), so f less the start's h, biased, and g both fit 16 bits.
constexpr int kGMax = 0xFFFF;
constexpr int kFBias = NavigationPathfinding::maxIterations + 8;
constexpr uint32_t kOpenBuckets = kFBias + 3 * (NavigationPathfinding::maxIterations + 1) + 8;
static_assert(kOpenBuckets <= 0x10000 && NavigationPathfinding::maxIterations < kGMax, "open-set keys must fit");

// A binary min-heap of packed keys. The entry after the last always holds the largest key, so a sift-down
// picks the smaller child without testing for the end, and without a branch on the comparison.
class KeyHeap {
public:
    void Clear() {
        if (a_.empty()) a_.resize(64, kNone);
        a_[0] = kNone;
        n_ = 0;
    }
    bool Empty() const { return n_ == 0; }
    uint64_t Top() const { return a_[0]; }
    void Push(uint64_t key) {
        if (a_.size() < n_ + 2) a_.resize(2 * (n_ + 2), kNone);
        const size_t i = n_++;
        a_[n_] = kNone;
        SiftUp(i, key);
    }
    void Pop() {
        const uint64_t last = a_[--n_];
        a_[n_] = kNone;
        size_t hole = 0;
        for (size_t c = 1; c < n_; c = 2 * hole + 1) {
            c += a_[c + 1] < a_[c] ? 1 : 0;
            a_[hole] = a_[c];
            hole = c;
        }
        SiftUp(hole, last);
    }

private:
    // Puts `key` at the hole `i` or above it, moving larger parents down.
    void SiftUp(size_t i, uint64_t key) {
        while (i > 0) {
            const size_t p = (i - 1) >> 1;
            if (a_[p] <= key) break;
            a_[i] = a_[p];
            i = p;
        }
        a_[i] = key;
    }

    static constexpr uint64_t kNone = UINT64_MAX;
    std::vector<uint64_t> a_;
    size_t n_ = 0;
};

// The open set: a bucket per f (the key's top 16 bits), each a heap of the keys with that f, so pushes and
// pops sift through the few keys of one f instead of the whole set. The lowest bucket in use is kept,
// and found again after a pop by a walk up.
class OpenSet {
public:
    void Clear() {
        if (buckets_.empty()) buckets_.resize(kBuckets);
        for (const uint32_t b : used_) buckets_[b].Clear();
        used_.clear();
        count_ = 0;
        lowest_ = kBuckets;
    }
    bool Empty() const { return count_ == 0; }
    // Only while not empty.
    uint64_t Top() {
        while (buckets_[lowest_].Empty()) ++lowest_;
        return buckets_[lowest_].Top();
    }
    void Pop() {
        Top();
        buckets_[lowest_].Pop();
        --count_;
    }
    void Push(uint64_t key) {
        const uint32_t b = static_cast<uint32_t>(key >> 48);
        KeyHeap& heap = buckets_[b];
        if (heap.Empty()) used_.push_back(b);  // listed again after it ran empty: Clear twice does no harm
        heap.Push(key);
        ++count_;
        if (b < lowest_) lowest_ = b;
    }

private:
    static constexpr uint32_t kBuckets = kOpenBuckets;
    std::vector<KeyHeap> buckets_;
    std::vector<uint32_t> used_;
    size_t count_ = 0;
    uint32_t lowest_ = kBuckets;
};

// The open set and the node of each append, kept between searches on each thread.
thread_local OpenSet g_open;
thread_local std::vector<int32_t> g_appended;

constexpr int kSide = NavigationBlock::kSide;
constexpr int kMask = kSide - 1;
constexpr int kShift = NavigationBlock::kShift;
constexpr uint8_t kWalkable = NavigationBlock::kWalkable;
constexpr int kCellBits = 10;  // NavigationBlock::kCells == 1 << kCellBits
constexpr int32_t kClosedCost = INT32_MIN;
// Cell steps of the neighbour offsets, in the search's order, for a cell away from its block's edge.
constexpr int kCellStep[8] = {kSide, -kSide, -1, 1, kSide + 1, 1 - kSide, kSide - 1, -kSide - 1};

uint64_t OpenKey(int f, int f0, int g, uint32_t order) {
    return (static_cast<uint64_t>(f - f0 + kFBias) << 48) | (static_cast<uint64_t>(kGMax - g) << 32) | order;
}

}  // namespace

// Manhattan distance in grid steps: (0, 0) to (3, 4) gives 7. The search applies the same formula
// to slot keys.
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
    OpenSet& open = g_open;
    std::vector<int32_t>& appended = g_appended;
    open.Clear();
    appended.clear();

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
        open.Push(OpenKey(f0, f0, 0, 0));
    }

    int count = 0;
    for (;;) {
        // Entries left behind by a later improvement of the same node are stale: the scanned list of the
        // plain search never held them, so they are dropped before the cap test.
        int32_t current = -1;
        State* page = nullptr;
        int cell = 0;
        while (!open.Empty()) {
            const uint64_t top = open.Top();
            const int32_t index = appended[static_cast<uint32_t>(top)];
            page = grids.SearchPage(index >> kCellBits);
            cell = index & (NavigationBlock::kCells - 1);
            const State& s = page[cell];
            if (kGMax - static_cast<int>((top >> 32) & 0xFFFF) == s.gCost) {
                current = index;
                break;
            }
            open.Pop();
        }
        if (current < 0) {
            g_lastExpansions = count;
            return std::nullopt;
        }
        if (count >= maxIterations) {
            g_lastExpansions = count;
            engine::Log::Info("超过最大循环次数，停止寻路。");
            return std::nullopt;
        }
        ++count;
        open.Pop();
        if (current == endIndex) {
            g_lastExpansions = count;
            NavigationPath path;
            path.reserve(static_cast<size_t>(page[cell].gCost));  // one node per step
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
        const uint8_t* flags = cells[slot];

        auto relax = [&](State* nextPage, int32_t nextSlot, int n, int d) __attribute__((always_inline)) {
            State& next = nextPage[n];
            if (next.stamp != stamp) next = State{stamp, INT32_MAX, -1, NavigationGrids::kNotAppended};
            if (g >= next.gCost) return;
            next.gCost = g;
            next.parent = current;
            if (next.order == NavigationGrids::kNotAppended) {
                next.order = static_cast<uint32_t>(appended.size());
                appended.push_back((nextSlot << kCellBits) | n);
            }
            const int h = std::abs(hx + kNavigationNeighbourOffsets[d].x) + std::abs(hy + kNavigationNeighbourOffsets[d].y);
            open.Push(OpenKey(g + h, f0, g, next.order));
        };

        if (cx > 0 && cx < kMask && cy > 0 && cy < kMask) {
            // Away from the block's edge every neighbour is in this block: the walkable ones as a mask in
            // neighbour order, visited lowest bit first.
            const uint8_t* f = flags + cell;
            auto w = [](uint8_t flag) { return static_cast<unsigned>(flag & kWalkable) >> 1; };
            unsigned mask = w(f[kCellStep[0]]) | w(f[kCellStep[1]]) << 1 | w(f[kCellStep[2]]) << 2 |
                            w(f[kCellStep[3]]) << 3 | w(f[kCellStep[4]]) << 4 | w(f[kCellStep[5]]) << 5 |
                            w(f[kCellStep[6]]) << 6 | w(f[kCellStep[7]]) << 7;
            while (mask != 0) {
                const int d = __builtin_ctz(mask);
                mask &= mask - 1;
                relax(page, slot, cell + kCellStep[d], d);
            }
        } else {
            for (int d = 0; d < 8; ++d) {
                const int nx = cx + kNavigationNeighbourOffsets[d].x, ny = cy + kNavigationNeighbourOffsets[d].y;
                const int sx = nx < 0 ? -1 : (nx > kMask ? 1 : 0);
                const int sy = ny < 0 ? -1 : (ny > kMask ? 1 : 0);
                const int32_t other = around[slot][static_cast<size_t>((sx + 1) * 3 + (sy + 1))];
                if (other < 0) continue;
                const int n = (nx & kMask) | ((ny & kMask) << kShift);
                if ((cells[other][n] & kWalkable) == 0) continue;
                relax(other == slot ? page : grids.SearchPage(other), other, n, d);
            }
        }
    }
}
