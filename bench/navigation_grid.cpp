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

// Baseline: 1,024 nodes set without probing.
void BM_NodesWithoutProbes(benchmark::State& state) {
    for (auto _ : state) {
        NavigationBlocks grids;
        for (int c = 0; c < 32; ++c)
            for (int r = 0; r < 32; ++r) grids.Set({c, r}, true);
        benchmark::DoNotOptimize(grids.size());
    }
}
BENCHMARK(BM_NodesWithoutProbes)->Unit(benchmark::kMicrosecond);

}  // namespace
