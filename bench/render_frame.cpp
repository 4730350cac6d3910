// CPU cost of one frame of the level world's 3D scene: 169 terrain chunks (each its own material copy
// and texture) and 3,000 resources of 15 shared meshes. The collector (culling and grouping) runs
// headless; the window frame (collection plus GL submission) runs under a private Xvfb server. Each
// is measured against a simple baseline in the same run: a list with one draw per renderer and no
// culling, and a window frame in which every renderer has its own material, so nothing is instanced.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/GLSceneRenderer.h"
#include "engine/render/Quality.h"
#include "tests/support/RenderDemoScene.h"
#include "tests/support/XvfbServer.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <memory>

using namespace engine;

namespace {

constexpr int kSide = 13;          // 13 x 13 = 169 chunks
constexpr int kResources = 3000;

struct Headless {
    Headless() {
        Log::SetConsole(false);
        engine = std::make_unique<Engine>();
        world = demo::BuildWorld(*engine, kSide, kResources);
        camera = demo::LookFrom(*engine, {0, 7, -30}, {0, 1, 10});
    }
    std::unique_ptr<Engine> engine;
    demo::World world;
    Camera* camera = nullptr;
};

void BM_CollectFrame(benchmark::State& state) {
    Headless scene;
    DrawCollector collector;
    DrawList list;
    const int quality = static_cast<int>(state.range(0));
    for (auto _ : state) {
        collector.Collect(scene.camera, 16.0f / 9.0f, quality, list);
        benchmark::DoNotOptimize(list.instances.data());
    }
    state.counters["renderers"] = list.stats.renderers;
    state.counters["batches"] = list.stats.batches;
    state.counters["instances"] = list.stats.instances;
    state.counters["shadowBatches"] = static_cast<double>(list.shadowCasters.size());
}
BENCHMARK(BM_CollectFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Baseline: one draw per running renderer, everything kept, nothing grouped.
void BM_CollectFrameBaseline(benchmark::State& state) {
    Headless scene;
    struct Draw {
        Mesh* mesh;
        Material* material;
        glm::mat4 world;
    };
    std::vector<Draw> draws;
    for (auto _ : state) {
        draws.clear();
        for (MeshRenderer* r : MeshRenderer::All())
            if (r->IsRunning() && r->DrawnMesh() != nullptr && r->DrawnMaterial() != nullptr)
                draws.push_back({r->DrawnMesh(), r->DrawnMaterial(), r->Owner()->WorldMatrix()});
        benchmark::DoNotOptimize(draws.data());
    }
    state.counters["draws"] = static_cast<double>(draws.size());
}
BENCHMARK(BM_CollectFrameBaseline)->Unit(benchmark::kMicrosecond);

struct Windowed {
    Windowed(bool ownMaterials, bool terrainCasts) {
        Log::SetConsole(false);
        error = server.Start();
        if (!error.empty()) return;
        auto backend = CreateWindowBackend();
        if (!backend || !backend->Init(BackendConfig{"render bench", 1280, 720, false})) {
            error = "no window";
            return;
        }
        engine = std::make_unique<Engine>(std::move(backend));
        world = demo::BuildWorld(*engine, kSide, kResources);
        camera = demo::LookFrom(*engine, {0, 7, -30}, {0, 1, 10});
        for (MeshRenderer* r : MeshRenderer::All()) {
            if (ownMaterials) r->GetOwnMaterial();
            if (!terrainCasts && r->Owner()->Name() == "TerrainChunk") r->castShadows = false;
        }
        if (!renderer.Init()) error = "no shaders";
    }
    ~Windowed() {
        if (engine) renderer.Shutdown();
        engine.reset();
    }
    XvfbServer server;
    std::string error;
    std::unique_ptr<Engine> engine;
    demo::World world;
    Camera* camera = nullptr;
    GLSceneRenderer renderer;
};

// CPU time of Draw alone; the GPU's (llvmpipe's) work is finished outside the measured time.
void WindowFrame(benchmark::State& state, bool ownMaterials, bool terrainCasts = true) {
    Windowed scene(ownMaterials, terrainCasts);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    RenderQuality::SetLevel(static_cast<int>(state.range(0)));
    scene.renderer.Draw({1280, 720}, 0);  // uploads
    glFinish();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.renderer.Draw({1280, 720}, 0);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        glFinish();
    }
    const RenderStats& stats = scene.renderer.LastList().stats;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["shadowDrawCalls"] = stats.shadowDrawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["collectMs"] = stats.collectMilliseconds;
    state.counters["submitMs"] = stats.submitMilliseconds;
}

void BM_WindowFrame(benchmark::State& state) { WindowFrame(state, false); }
void BM_WindowFrameBaselineUnbatched(benchmark::State& state) { WindowFrame(state, true); }
// Shadows with the terrain receiving only: what chunks that leave castShadows off cost.
void BM_WindowFrameTerrainCastsNoShadow(benchmark::State& state) { WindowFrame(state, false, false); }
BENCHMARK(BM_WindowFrame)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameBaselineUnbatched)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameTerrainCastsNoShadow)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
