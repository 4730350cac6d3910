// Physics queries over a level-sized world: 169 terrain chunks of 16 by 16 with ~30 box and capsule
// resources each. The grid probes of one chunk (1,024 spheres of radius 0.5) against a brute-force
// closest-point baseline over that chunk's own colliders, rays, and the per-step sync of a still world.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace engine;

constexpr int kChunks = 13;  // 13 by 13 around the viewer
constexpr int kChunkSize = 16;

float HeightAt(float x, float z) { return 0.6f * std::sin(x * 0.31f) + 0.4f * std::cos(z * 0.27f); }

std::shared_ptr<Mesh> TerrainMesh(int cx, int cz) {
    auto mesh = std::make_shared<Mesh>();
    for (int z = 0; z <= kChunkSize; ++z)
        for (int x = 0; x <= kChunkSize; ++x)
            mesh->vertices.emplace_back(float(x), HeightAt(float(cx * kChunkSize + x), float(cz * kChunkSize + z)), float(z));
    const uint32_t row = kChunkSize + 1;
    for (uint32_t z = 0; z < kChunkSize; ++z)
        for (uint32_t x = 0; x < kChunkSize; ++x) {
            const uint32_t i = z * row + x;
            mesh->triangles.insert(mesh->triangles.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    return mesh;
}

struct LevelWorld {
    std::unique_ptr<Engine> engine;
    std::vector<Collider*> centreChunk;  // the probed chunk's own colliders
    glm::vec3 centreCorner{0.0f};

    LevelWorld() {
        Log::SetConsole(false);
        engine = std::make_unique<Engine>();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> in(0.5f, 15.5f), angle(0.0f, 6.28f);
        SceneObject* root = engine->CreateObject("TerrainChunkRoot");
        for (int cz = -kChunks / 2; cz <= kChunks / 2; ++cz)
            for (int cx = -kChunks / 2; cx <= kChunks / 2; ++cx) {
                SceneObject* chunk = engine->CreateObject("TerrainChunk", root);
                chunk->SetTag("Ground");
                chunk->localPosition = glm::vec3(float(cx * kChunkSize), 0.0f, float(cz * kChunkSize));
                auto* ground = chunk->Add<MeshCollider>();
                ground->SetMesh(TerrainMesh(cx, cz));
                const bool centre = cx == 0 && cz == 0;
                if (centre) centreChunk.push_back(ground);
                for (int i = 0; i < 30; ++i) {
                    SceneObject* res = engine->CreateObject("Resource", chunk);
                    res->SetTag("Entity");
                    const float x = in(rng), z = in(rng);
                    res->localPosition = glm::vec3(x, HeightAt(float(cx * kChunkSize) + x, float(cz * kChunkSize) + z), z);
                    res->localRotation = glm::angleAxis(angle(rng), glm::vec3(0, 1, 0));
                    Collider* c;
                    if (i % 2 == 0) {
                        auto* box = res->Add<BoxCollider>();
                        box->size = glm::vec3(0.8f, 0.8f, 0.8f);
                        box->center = glm::vec3(0, 0.4f, 0);
                        c = box;
                    } else {
                        auto* cap = res->Add<CapsuleCollider>();
                        cap->radius = 0.3f;
                        cap->height = 2.5f;
                        cap->center = glm::vec3(0, 1.25f, 0);
                        c = cap;
                    }
                    if (centre) centreChunk.push_back(c);
                }
            }
        Physics::SyncTransforms();
    }
};

LevelWorld& World() {
    static LevelWorld world;
    return world;
}

// A chunk's navigation grid: 32 by 32 nodes 0.5 apart, each a sphere of radius 0.5 at its cell's middle.
template <class Probe>
int GridProbes(const glm::vec3& corner, Probe&& probe) {
    int walkable = 0;
    for (int c = 0; c < 32; ++c)
        for (int r = 0; r < 32; ++r) {
            const glm::vec3 node = corner + glm::vec3(c * 0.5f, 0.0f, r * 0.5f) + glm::vec3(0.25f);
            walkable += probe(node) ? 1 : 0;
        }
    return walkable;
}

void BM_GridProbes1024(benchmark::State& state) {
    LevelWorld& w = World();
    std::vector<Collider*> found;
    for (auto _ : state) {
        const int walkable = GridProbes(w.centreCorner, [&](const glm::vec3& p) {
            Physics::OverlapSphere(p, 0.5f, found);
            for (Collider* c : found)
                if (c->Owner()->Tag() != "Ground") return false;
            return true;
        });
        benchmark::DoNotOptimize(walkable);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_GridProbes1024)->Unit(benchmark::kMicrosecond);

// Baseline: the same answers from each of the chunk's own colliders' closest point, no broad phase.
void BM_GridProbes1024_BruteForceChunk(benchmark::State& state) {
    LevelWorld& w = World();
    for (auto _ : state) {
        const int walkable = GridProbes(w.centreCorner, [&](const glm::vec3& p) {
            for (Collider* c : w.centreChunk) {
                const glm::vec3 d = c->ClosestPoint(p) - p;
                if (glm::dot(d, d) <= 0.25f && c->Owner()->Tag() != "Ground") return false;
            }
            return true;
        });
        benchmark::DoNotOptimize(walkable);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_GridProbes1024_BruteForceChunk)->Unit(benchmark::kMicrosecond);

void BM_RaycastDown1024(benchmark::State& state) {
    LevelWorld& w = World();
    RaycastHit hits[6];
    for (auto _ : state) {
        int n = 0;
        GridProbes(w.centreCorner, [&](const glm::vec3& p) {
            n += Physics::Raycast(p + glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), 20.0f, hits, 6);
            return true;
        });
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_RaycastDown1024)->Unit(benchmark::kMicrosecond);

// One physics step of the still world: every collider checked for moves, nothing moved.
void BM_StepStillWorld(benchmark::State& state) {
    LevelWorld& w = World();
    for (auto _ : state) w.engine->PhysicsWorlds().Step(0.02f);
    state.counters["colliders"] = double(w.engine->PhysicsWorlds().ObjectsInWorlds());
}
BENCHMARK(BM_StepStillWorld)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

CharacterMover* Walker(LevelWorld& w) {
    static CharacterMover* mover = [&] {
        auto* m = w.engine->CreateObject("Player")->Add<CharacterMover>();
        m->Owner()->localPosition = glm::vec3(8.0f, 2.0f, 8.0f);
        m->radius = 0.4f;
        m->height = 1.8f;
        m->center = glm::vec3(0.0f, 0.9f, 0.0f);
        Physics::SyncTransforms();
        for (int i = 0; i < 120; ++i) m->Walk(glm::vec3(0.0f), 1.0f / 60.0f);  // land first
        return m;
    }();
    return mover;
}

// One frame of walking over the terrain at run speed: up, across and down sweeps with ground snapping.
void BM_CharacterWalkFrame(benchmark::State& state) {
    LevelWorld& w = World();
    CharacterMover* m = Walker(w);
    int frame = 0;
    for (auto _ : state) {
        const float angle = float(frame++ / 120) * 2.4f;  // a new heading every two seconds
        const glm::vec3 dir(std::cos(angle), 0.0f, std::sin(angle));
        benchmark::DoNotOptimize(m->Walk(dir * (6.0f / 60.0f), 1.0f / 60.0f));
        const glm::vec3 p = m->Owner()->Position();
        if (std::abs(p.x - 8.0f) > 6.0f || std::abs(p.z - 8.0f) > 6.0f) {
            m->Owner()->localPosition = glm::vec3(8.0f, HeightAt(8.0f, 8.0f) + 0.05f, 8.0f);
            w.engine->PhysicsWorlds().Place(m);
        }
    }
    state.counters["grounded"] = m->IsGrounded() ? 1.0 : 0.0;
}
BENCHMARK(BM_CharacterWalkFrame)->Unit(benchmark::kMicrosecond);

// One capsule sweep of a frame's run down onto the terrain, and a ray along the same path as a baseline.
void BM_CharacterSweep(benchmark::State& state) {
    LevelWorld& w = World();
    CharacterMover* m = Walker(w);
    const btCapsuleShape shape(0.4f, 1.0f);
    PhysicsSystem::SweepHit hit;
    const glm::vec3 from(8.0f, 2.0f, 8.0f), to(8.1f, -1.0f, 8.0f);
    for (auto _ : state) benchmark::DoNotOptimize(w.engine->PhysicsWorlds().Sweep(shape, from, to, m, kAllLayers, hit));
}
BENCHMARK(BM_CharacterSweep)->Unit(benchmark::kMicrosecond);

void BM_CharacterSweep_RayBaseline(benchmark::State& state) {
    World();
    RaycastHit hit;
    const glm::vec3 from(8.0f, 2.0f, 8.0f), to(8.1f, -1.0f, 8.0f);
    for (auto _ : state) benchmark::DoNotOptimize(Physics::Raycast(from, to - from, glm::length(to - from), hit));
}
BENCHMARK(BM_CharacterSweep_RayBaseline)->Unit(benchmark::kMicrosecond);

void BM_OptimizeTrees(benchmark::State& state) {
    LevelWorld& w = World();
    for (auto _ : state) w.engine->PhysicsWorlds().OptimizeForBench();
}
BENCHMARK(BM_OptimizeTrees)->Unit(benchmark::kMicrosecond);

// The still world's step once the chunks a long walk leaves behind are stored too: 331 more chunks (the
// most a level keeps beyond the shown 169), each with its ground and resources, all hidden. Against
// BM_StepStillWorld above, the same shown world without them. Runs last: the stored chunks stay.
void BM_StepStillWorldWithStoredChunks(benchmark::State& state) {
    LevelWorld& w = World();
    static const bool stored = [&w] {
        SceneObject* root = w.engine->CreateObject("StoredChunks");
        for (int i = 0; i < 331; ++i) {
            const int cx = 7 + i % 19, cz = -9 + i / 19;
            SceneObject* chunk = w.engine->CreateObject("TerrainChunk", root);
            chunk->SetTag("Ground");
            chunk->localPosition = glm::vec3(float(cx * kChunkSize), 0.0f, float(cz * kChunkSize));
            chunk->Add<MeshCollider>()->SetMesh(TerrainMesh(cx, cz));
            for (int r = 0; r < 30; ++r) {
                SceneObject* res = w.engine->CreateObject("Resource", chunk);
                res->localPosition = glm::vec3(float(r % 6) * 2.5f + 1.0f, 0.0f, float(r / 6) * 2.5f + 1.0f);
                res->Add<BoxCollider>()->size = glm::vec3(0.8f);
            }
            chunk->SetActive(false);
        }
        Physics::SyncTransforms();
        return true;
    }();
    benchmark::DoNotOptimize(stored);
    for (auto _ : state) w.engine->PhysicsWorlds().Step(0.02f);
    state.counters["colliders"] = double(w.engine->PhysicsWorlds().ObjectsInWorlds());
    state.counters["stored_colliders"] = 331.0 * 31.0;
}
BENCHMARK(BM_StepStillWorldWithStoredChunks)->Unit(benchmark::kMicrosecond);
}  // namespace
