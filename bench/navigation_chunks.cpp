// The merged navigation grid while chunks stream: showing and hiding one chunk in a level-sized merged grid,
// a chunk pass (26 chunks shown, 26 hidden), and the heap that the navigation of a stored chunk takes.
// Baselines in the same run: the same work on the layout of one shared node per key in hash maps.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "navigation/NavigationGenerator.h"
#include "navigation/NavigationGroup.h"
#include "navigation/NavigationPathfinding.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

engine::Engine& E() {
    static std::unique_ptr<engine::Engine> engine = [] {
        engine::Log::SetConsole(false);
        return std::make_unique<engine::Engine>();
    }();
    return *engine;
}

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A chunk's grid without probing: every node walkable but a scatter of blocked ones.
NavigationGenerator* Generator(const glm::ivec2& coord, std::mt19937& rng) {
    auto* g = E().CreateObject("TerrainChunk")->Add<NavigationGenerator>();
    for (int c = 0; c < 32; ++c)
        for (int r = 0; r < 32; ++r) g->grids.Set({32 * coord.x + c, 32 * coord.y + r}, rng() % 10 != 0);
    return g;
}

// 13 by 14 chunks, x from -6 to 7 and y from -6 to 6; the 13 by 13 from x = -6 to 6 shown.
struct Level {
    NavigationGroup* group = nullptr;
    std::vector<std::pair<glm::ivec2, NavigationGenerator*>> west, east;  // x = -6 and x = 7
    Level() {
        std::mt19937 rng(13);
        group = E().CreateObject("TerrainManager")->Add<NavigationGroup>();
        for (int y = -6; y <= 6; ++y)
            for (int x = -6; x <= 7; ++x) {
                NavigationGenerator* g = Generator({x, y}, rng);
                if (x <= 6) group->AddChunkNavigationGrid({x, y}, *g);
                if (x == -6) west.push_back({{x, y}, g});
                if (x == 7) east.push_back({{x, y}, g});
            }
    }
};

Level& L() {
    static Level level;
    return level;
}

void BM_ShowAndHideOneChunk(benchmark::State& state) {
    Level& l = L();
    const auto [coord, generator] = l.west[6];
    for (auto _ : state) {
        l.group->RemoveChunkNavigationGrid(coord);
        l.group->AddChunkNavigationGrid(coord, *generator);
    }
    state.counters["merged_nodes"] = static_cast<double>(l.group->grids->NodeCount());
}
BENCHMARK(BM_ShowAndHideOneChunk)->Unit(benchmark::kMicrosecond);

// The viewer steps one chunk east (the west column hidden, the east one shown) and back again.
void BM_ChunkPassThereAndBack(benchmark::State& state) {
    Level& l = L();
    for (auto _ : state) {
        for (const auto& [c, g] : l.west) l.group->RemoveChunkNavigationGrid(c);
        for (const auto& [c, g] : l.east) l.group->AddChunkNavigationGrid(c, *g);
        for (const auto& [c, g] : l.east) l.group->RemoveChunkNavigationGrid(c);
        for (const auto& [c, g] : l.west) l.group->AddChunkNavigationGrid(c, *g);
    }
}
BENCHMARK(BM_ChunkPassThereAndBack)->Unit(benchmark::kMicrosecond);

// The layout this grid replaced: one shared node per key, a hash map per chunk, and every node of a shown
// chunk also in a merged hash map with a slot of neighbour links, key, flag, node pointer and search state.
struct SharedNode {
    bool walkable;
    glm::vec3 worldPosition;
    int gridX, gridY, gCost, hCost;
    SharedNode* parent;
    int32_t slot;
    std::weak_ptr<SharedNode> self;  // what shared_from_this keeps
};
using SharedNodeMap = std::unordered_map<glm::ivec2, std::shared_ptr<SharedNode>, NavigationKeyHash>;
struct SharedSlots {
    SharedNodeMap nodes;
    std::vector<std::array<int32_t, 8>> neighbours;
    std::vector<glm::ivec2> keys;
    std::vector<uint8_t> walkable;
    std::vector<SharedNode*> slotNodes;
    std::vector<std::array<int32_t, 5>> search;
    void Insert(const glm::ivec2& k, const std::shared_ptr<SharedNode>& n) {
        n->slot = static_cast<int32_t>(keys.size());
        neighbours.push_back({});
        keys.push_back(k);
        walkable.push_back(n->walkable);
        slotNodes.push_back(n.get());
        search.push_back({});
        nodes.emplace(k, n);
    }
};

SharedNodeMap SharedChunk(const glm::ivec2& coord) {
    SharedNodeMap m;
    m.reserve(1024);
    for (int c = 0; c < 32; ++c)
        for (int r = 0; r < 32; ++r) {
            const glm::ivec2 k(32 * coord.x + c, 32 * coord.y + r);
            auto n = std::make_shared<SharedNode>(SharedNode{true, glm::vec3(0.5f * k.x, 0, 0.5f * k.y), k.x, k.y, 0, 0, nullptr, -1, {}});
            n->self = n;
            m.emplace(k, n);
        }
    return m;
}

// Baseline: showing and hiding one chunk's nodes one key at a time in a plain merged map of a level.
void BM_ShowAndHideOneChunk_SharedNodeBaseline(benchmark::State& state) {
    static SharedNodeMap merged;
    static std::vector<SharedNodeMap> chunks;
    if (chunks.empty())
        for (int y = -6; y <= 6; ++y)
            for (int x = -6; x <= 6; ++x) {
                chunks.push_back(SharedChunk({x, y}));
                for (const auto& [k, n] : chunks.back()) merged.emplace(k, n);
            }
    const SharedNodeMap& one = chunks[6];
    for (auto _ : state) {
        for (const auto& [k, n] : one) merged.erase(k);
        for (const auto& [k, n] : one) merged.emplace(k, n);
    }
}
BENCHMARK(BM_ShowAndHideOneChunk_SharedNodeBaseline)->Unit(benchmark::kMicrosecond);

// Heap per stored chunk: 500 stored chunks with their grids built, 112 of them shown, and 200 searches
// run so the search's state exists; heap in use (malloc's count of allocated bytes) after, less before,
// over 500. The chunks' scene objects are made before the first count, so only navigation is counted.
void BM_HeapPerStoredChunk(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<engine::SceneObject*> objects;
        std::vector<glm::ivec2> coords;
        for (int i = 0; i < 500; ++i) {
            coords.push_back({i % 25 - 12, i / 25 - 10});
            objects.push_back(E().CreateObject("TerrainChunk"));
        }
        engine::SceneObject* manager = E().CreateObject("TerrainManager");
        const size_t before = HeapInUse();
        auto* group = manager->Add<NavigationGroup>();
        std::vector<NavigationGenerator*> generators;
        for (size_t i = 0; i < objects.size(); ++i) {
            auto* g = objects[i]->Add<NavigationGenerator>();
            g->InitNavigationGrid(glm::vec3(16.0f * coords[i].x, 0, 16.0f * coords[i].y));
            generators.push_back(g);
        }
        for (size_t i = 0; i < objects.size(); ++i)
            if (coords[i].x >= -7 && coords[i].x <= 6 && coords[i].y >= -4 && coords[i].y <= 3) group->AddChunkNavigationGrid(coords[i], *generators[i]);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> pos(-85.0f, 70.0f);
        for (int q = 0; q < 200; ++q) {
            std::lock_guard lock(group->grids->lock);
            benchmark::DoNotOptimize(NavigationPathfinding::FindPathInWorld({pos(rng), 0, pos(rng)}, {pos(rng), 0, pos(rng)}, *group->grids));
        }
        const size_t after = HeapInUse();
        state.counters["shown"] = static_cast<double>(group->navigationGrids.size());
        state.counters["bytes_per_stored_chunk"] = static_cast<double>(after - before) / 500.0;
        for (engine::SceneObject* o : objects) E().Destroy(o);
        E().Destroy(manager);
        E().EndOfFrame();
    }
}
BENCHMARK(BM_HeapPerStoredChunk)->Iterations(1)->Unit(benchmark::kMillisecond);

// Baseline: the same 500 stored chunks and 112 shown ones in the shared-node layout.
void BM_HeapPerStoredChunk_SharedNodeBaseline(benchmark::State& state) {
    for (auto _ : state) {
        const size_t before = HeapInUse();
        {
            std::vector<SharedNodeMap> stored;
            SharedSlots merged;
            for (int i = 0; i < 500; ++i) {
                const glm::ivec2 coord(i % 25 - 12, i / 25 - 10);
                stored.push_back(SharedChunk(coord));
                if (coord.x >= -7 && coord.x <= 6 && coord.y >= -4 && coord.y <= 3)
                    for (const auto& [k, n] : stored.back()) merged.Insert(k, n);
            }
            state.counters["shown"] = static_cast<double>(merged.nodes.size() / 1024);
            state.counters["bytes_per_stored_chunk"] = static_cast<double>(HeapInUse() - before) / 500.0;
        }
    }
}
BENCHMARK(BM_HeapPerStoredChunk_SharedNodeBaseline)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
