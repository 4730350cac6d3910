// Making a pooled copy of a resource model: building the cached model's tree (shared meshes and
// material), against parsing the file again for each copy and against bare scene objects of the same
// count (the floor any copy pays); and parsing the longest node chain a model may have.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/model/Model.h"
#include "engine/model/ModelInstance.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Sprite.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace {

constexpr int kBatch = 256;

// Copies are destroyed in batches, as a pool would park them, so memory stays flat.
template <class F>
void RunBatches(benchmark::State& state, engine::Engine& e, F&& make) {
    std::vector<engine::SceneObject*> made;
    made.reserve(kBatch);
    for (auto _ : state) {
        made.push_back(make());
        if (made.size() == kBatch) {
            state.PauseTiming();
            for (auto* o : made) e.Destroy(o);
            e.EndOfFrame();
            made.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_InstantiateCachedModel(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    auto oak = engine::LoadModel("Models/Entities/Oak");
    RunBatches(state, e, [&] {
        engine::SceneObject* o = e.CreateObject("Oak");
        engine::InstantiateModel(*oak, o);
        return o;
    });
}
BENCHMARK(BM_InstantiateCachedModel)->Unit(benchmark::kMicrosecond);

// The component path templates use: ModelInstance with its key, through the asset cache.
void BM_ModelInstanceComponent(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    RunBatches(state, e, [&] {
        engine::SceneObject* o = e.CreateObject("Oak");
        o->Add<engine::ModelInstance>()->SetModel("Models/Entities/Oak");
        return o;
    });
}
BENCHMARK(BM_ModelInstanceComponent)->Unit(benchmark::kMicrosecond);

// Baseline: reading and parsing the glTF file for every copy.
void BM_ParseEachCopy(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    const auto file = engine::FindAssetFile(e.GetAssets(), "Models/Entities/Oak", ".glb");
    const std::string bytes = engine::ReadRegularFile(file, engine::ModelAsset::kMaxFileBytes, true).bytes;
    RunBatches(state, e, [&] {
        std::string error;
        auto model = engine::ModelAsset::Parse(bytes, "", error);
        engine::SceneObject* o = e.CreateObject("Oak");
        engine::InstantiateModel(*model, o);
        return o;
    });
}
BENCHMARK(BM_ParseEachCopy)->Unit(benchmark::kMicrosecond);

// Loading a model whose nodes form one chain as long as a model may have: the tree checks stay linear.
void BM_ParseLongestChain(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    nlohmann::json j = {
        {"asset", {{"version", "2.0"}}}, {"scenes", {{{"nodes", {0}}}}}, {"nodes", nlohmann::json::array()}};
    for (size_t i = 0; i < n; ++i) {
        nlohmann::json node = {{"name", "N" + std::to_string(i)}};
        if (i + 1 < n) node["children"] = {i + 1};
        j["nodes"].push_back(node);
    }
    const std::string bytes = j.dump();
    for (auto _ : state) {
        std::string error;
        auto model = engine::ModelAsset::Parse(bytes, "", error);
        if (!model) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(model);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_ParseLongestChain)->Arg(1024)->Arg(engine::ModelAsset::kMaxNodes)->Unit(benchmark::kMillisecond);

// Floor: the same three scene objects with no components.
void BM_BareObjects(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    RunBatches(state, e, [&] {
        engine::SceneObject* o = e.CreateObject("Oak");
        engine::SceneObject* r = e.CreateObject("(model) Oak", o);
        e.CreateObject("Body", r);
        return o;
    });
}
BENCHMARK(BM_BareObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
