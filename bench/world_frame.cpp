// One game frame, headless, in a level's streamed world: the viewer walks at 6 units a second over the
// 169 chunks around it (or stands), against an empty engine frame in the same run. Every per-frame hook
// and the physics world's step are timed; the counters give each one's share of a frame in microseconds
// (us_<kind>), and the longest frame of the run (max_frame_us).
#include "LevelWorld.h"

#include "world/TerrainChunk.h"

#include "engine/render/Camera.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

// Hook time by kind: the component's type, "physics world" for the simulation step itself.
class HookSplit {
public:
    void Attach(engine::Engine& e) {
        e.SetHookTimer([this](const engine::Component* c, engine::HookKind, double seconds) {
            if (c == nullptr) {
                physics_ += seconds;
                return;
            }
            const std::type_index type(typeid(*c));
            auto it = byType_.find(type);
            if (it == byType_.end()) it = byType_.emplace(type, Entry{c->TypeName(), 0.0}).first;
            it->second.seconds += seconds;
        });
    }
    void Report(benchmark::State& state, double frames) const {
        std::map<std::string, double> totals;
        for (const auto& [type, entry] : byType_) totals[entry.name] += entry.seconds;
        totals["physics world"] = physics_;
        for (const auto& [name, seconds] : totals) {
            const double us = seconds * 1e6 / frames;
            if (us >= 0.5) state.counters["us_" + name] = us;
        }
    }

private:
    struct Entry {
        std::string name;
        double seconds;
    };
    std::unordered_map<std::type_index, Entry> byType_;
    double physics_ = 0.0;
};

// The level's world as the level load makes it, with a camera, streamed in.
struct LevelWorld {
    engine::Engine engine;
    engine::SceneObject* viewer = nullptr;
    engine::SceneObject* camera = nullptr;
    TerrainManager* terrain = nullptr;
    bool ready = false;

    LevelWorld() {
        const LevelObjects world = MakeLevelObjects(engine);
        viewer = world.viewer;
        terrain = world.terrain;
        if (terrain == nullptr) return;
        camera = engine.CreateObject("MainCamera");
        camera->SetTag("MainCamera");
        camera->Add<engine::Camera>();
        int frames = 0;
        ready = StreamFirstPass(engine, world, 2000, frames);
    }

    void Walk(float speed) {
        const glm::vec3 step(speed * kStep, 0.0f, 0.0f);
        viewer->SetPosition(viewer->Position() + step);
        camera->SetPosition(viewer->Position() + glm::vec3(-9.0f, 7.0f, 0.0f));
    }
};

void RunFrames(benchmark::State& state, float speed) {
    LevelWorld world;
    if (!world.ready) {
        state.SkipWithError("the level world did not stream in");
        return;
    }
    // Settle: the last builds and grids of the first pass.
    for (int f = 0; f < 120; ++f) {
        world.Walk(speed);
        world.engine.Frame(kStep);
    }
    HookSplit split;
    split.Attach(world.engine);
    double longest = 0.0;
    for (auto _ : state) {
        world.Walk(speed);
        const auto t0 = Clock::now();
        world.engine.Frame(kStep);
        longest = std::max(longest, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    world.engine.SetHookTimer({});
    split.Report(state, static_cast<double>(state.iterations()));
    state.counters["max_frame_us"] = longest;
    double shown = 0;
    for (const auto& [coord, chunk] : world.terrain->terrainChunkDictionary)
        if (chunk->chunkMeshObject && chunk->chunkMeshObject->IsActiveLocally()) ++shown;
    state.counters["shown_chunks"] = shown;
    state.counters["hooked_frame"] = static_cast<double>(world.engine.HookedCount(engine::HookKind::Frame));
}

// Baseline: an engine frame with nothing in it.
void BM_EmptyFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    for (auto _ : state) e.Frame(kStep);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameStanding(benchmark::State& state) { RunFrames(state, 0.0f); }
BENCHMARK(BM_LevelFrameStanding)->Unit(benchmark::kMicrosecond)->Iterations(600);

// 3,600 frames: a minute of walking, 360 units, eleven chunk passes.
void BM_LevelFrameWalking(benchmark::State& state) { RunFrames(state, 6.0f); }
BENCHMARK(BM_LevelFrameWalking)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
