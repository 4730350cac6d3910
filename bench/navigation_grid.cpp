// One chunk's navigation grid build: 1,024 probe spheres against the physics world (a terrain mesh and the
// chunk's resources), each node keyed and stored, against the bare probes alone and against building the
// same 1,024 nodes without probing.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "navigation/NavigationGenerator.h"
#include "navigation/NavigationGroup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

struct World {
    std::unique_ptr<engine::Engine> engine;
    NavigationGenerator* generator = nullptr;
    NavigationGroup* group = nullptr;
    World() {
        engine::Log::SetConsole(false);
        engine = std::make_unique<engine::Engine>();
        // Nine chunks of bumpy terrain, with about a dozen resources on each, so the broad phase has work.
        auto mesh = std::make_shared<engine::Mesh>();
        for (int z = 0; z <= 16; ++z)
            for (int x = 0; x <= 16; ++x) mesh->vertices.emplace_back(float(x), 0.3f * std::sin(0.7f * x + 0.4f * z), float(z));
        for (uint32_t z = 0; z < 16; ++z)
            for (uint32_t x = 0; x < 16; ++x) {
                const uint32_t i = z * 17 + x;
                mesh->triangles.insert(mesh->triangles.end(), {i, i + 17, i + 1, i + 1, i + 17, i + 18});
            }
        std::mt19937 rng(16);
        std::uniform_real_distribution<float> u(0.5f, 15.5f);
        for (int cz = -1; cz <= 1; ++cz)
            for (int cx = -1; cx <= 1; ++cx) {
                engine::SceneObject* chunk = engine->CreateObject("TerrainChunk");
                chunk->SetTag("Ground");
                chunk->localPosition = {16.0f * cx, 0, 16.0f * cz};
                chunk->Add<engine::MeshCollider>()->SetMesh(mesh);
                if (cx == 0 && cz == 0) generator = chunk->Add<NavigationGenerator>();
                for (int k = 0; k < 12; ++k) {
                    engine::SceneObject* res = engine->CreateObject("Resource", chunk);
                    res->SetTag("Entity");
                    res->localPosition = {u(rng), 0, u(rng)};
                    if (k % 2) res->Add<engine::BoxCollider>()->size = {1.4f, 0.8f, 1.3f};
                    else res->Add<engine::CapsuleCollider>()->radius = 0.3f;
                }
            }
        group = engine->CreateObject("TerrainManager")->Add<NavigationGroup>();
        engine->RunPendingStarts();
        engine::Physics::SyncTransforms();
        generator->InitNavigationGrid({0, 0, 0});
    }
};

World& W() {
    static World w;
    return w;
}

void BM_ChunkGridBuild(benchmark::State& state) {
    NavigationGenerator* g = W().generator;
    for (auto _ : state) {
        g->CreateGrid();
        benchmark::DoNotOptimize(g->grids.size());
    }
}
BENCHMARK(BM_ChunkGridBuild)->Unit(benchmark::kMicrosecond);

// The build plus putting the chunk into the merged grid and taking it out again, as showing and hiding do.
void BM_ChunkGridBuildAndAdd(benchmark::State& state) {
    NavigationGenerator* g = W().generator;
    NavigationGroup* group = W().group;
    for (auto _ : state) {
        g->CreateGrid();
        group->AddChunkNavigationGrid({0, 0}, *g);
        group->RemoveChunkNavigationGrid({0, 0});
    }
}
BENCHMARK(BM_ChunkGridBuildAndAdd)->Unit(benchmark::kMicrosecond);

// Baseline: the same 1,024 probes and nothing else.
void BM_BareProbes(benchmark::State& state) {
    W();
    std::vector<engine::Collider*> out;
    for (auto _ : state) {
        int touched = 0;
        for (int c = 0; c < 32; ++c)
            for (int r = 0; r < 32; ++r)
                touched += engine::Physics::OverlapSphere({0.5f * c + 0.25f, 0.25f, 0.5f * r + 0.25f}, 0.5f, out);
        benchmark::DoNotOptimize(touched);
    }
}
BENCHMARK(BM_BareProbes)->Unit(benchmark::kMicrosecond);

// Baseline: 1,024 nodes made and keyed without probing.
void BM_NodesWithoutProbes(benchmark::State& state) {
    for (auto _ : state) {
        NavigationNodeMap grids;
        grids.reserve(1024);
        for (int c = 0; c < 32; ++c)
            for (int r = 0; r < 32; ++r)
                grids[{c, r}] = std::make_shared<NavigationNode>(true, glm::vec3(0.5f * c, 0, 0.5f * r), c, r);
        benchmark::DoNotOptimize(grids.size());
    }
}
BENCHMARK(BM_NodesWithoutProbes)->Unit(benchmark::kMicrosecond);

// A chunk pass's grid work on the merged grid of a level: 169 shown chunks (173,056 nodes); the viewer
// steps one chunk east (the west column of 13 hidden, a new east column shown) and back again, 26 chunks
// shown and 26 hidden. Against the least it could cost: the same keys put into and taken out of a plain
// map of that size, without neighbour links.
NavigationNodeMap ChunkNodes(glm::ivec2 coord) {
    NavigationNodeMap m;
    m.reserve(1024);
    for (int c = 0; c < 32; ++c)
        for (int r = 0; r < 32; ++r) {
            const glm::ivec2 k(32 * coord.x + c, 32 * coord.y + r);
            m[k] = std::make_shared<NavigationNode>(true, glm::vec3(0.5f * k.x, 0, 0.5f * k.y), k.x, k.y);
        }
    return m;
}

struct MergedGrid {
    NavigationGrids grids;
    NavigationNodeMap plain;
    std::vector<NavigationNodeMap> west, east;  // the columns x = -6 and x = 7
    MergedGrid() {
        for (int cy = -6; cy <= 6; ++cy) {
            for (int cx = -5; cx <= 6; ++cx)
                for (const auto& [k, n] : ChunkNodes({cx, cy})) {
                    grids.Insert(k, n);
                    plain.emplace(k, n);
                }
            west.push_back(ChunkNodes({-6, cy}));
            east.push_back(ChunkNodes({7, cy}));
            for (const auto& [k, n] : west.back()) {
                grids.Insert(k, n);
                plain.emplace(k, n);
            }
        }
    }
};

MergedGrid& Merged() {
    static MergedGrid g;
    return g;
}

template <class Show, class Hide>
void PassThereAndBack(MergedGrid& g, Show&& show, Hide&& hide) {
    for (const auto& m : g.west) hide(m);
    for (const auto& m : g.east) show(m);
    for (const auto& m : g.east) hide(m);
    for (const auto& m : g.west) show(m);
}

void BM_MergedGridChunkPassThereAndBack(benchmark::State& state) {
    MergedGrid& g = Merged();
    for (auto _ : state)
        PassThereAndBack(
            g, [&](const NavigationNodeMap& m) { for (const auto& [k, n] : m) g.grids.Insert(k, n); },
            [&](const NavigationNodeMap& m) { for (const auto& [k, n] : m) g.grids.Erase(k); });
    state.counters["merged_nodes"] = static_cast<double>(g.grids.nodes.size());
}
BENCHMARK(BM_MergedGridChunkPassThereAndBack)->Unit(benchmark::kMillisecond);

void BM_MergedGridChunkPassThereAndBack_PlainMapBaseline(benchmark::State& state) {
    MergedGrid& g = Merged();
    for (auto _ : state)
        PassThereAndBack(
            g, [&](const NavigationNodeMap& m) { for (const auto& [k, n] : m) g.plain.emplace(k, n); },
            [&](const NavigationNodeMap& m) { for (const auto& [k, n] : m) g.plain.erase(k); });
    state.counters["merged_nodes"] = static_cast<double>(g.plain.size());
}
BENCHMARK(BM_MergedGridChunkPassThereAndBack_PlainMapBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
