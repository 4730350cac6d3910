// Frame overhead of per-frame hooks, handle dereference against a raw pointer, and the dispatcher's
// throughput from several threads, each against a plain baseline in the same run.
#include "core/MainThreadDispatcher.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Counter : engine::Component {
    int value = 0;
    void OnFrame() override { ++value; }
};

constexpr int kComponents = 10000;

// The engine's frame over 10,000 live components with a per-frame hook.
void BM_FrameHooks10k(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    for (int i = 0; i < kComponents; ++i) e.CreateObject("c")->Add<Counter>();
    e.Time().fixedStep = 1e9f;  // frame hooks only
    e.Frame(0.016f);
    for (auto _ : state) {
        e.RunPendingStarts();
        // The hook pass of a frame, without drawing: what 10,000 hooks cost.
        e.Frame(0.016f);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FrameHooks10k)->Unit(benchmark::kMicrosecond);

struct Idle : engine::Component {};

// A frame of a level-sized scene (60,000 objects) in which one object loses a component and gets a new
// one: the end of the frame compacts that object's list, not every object's.
void BM_FrameShedsOneComponentOf60k(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    e.Time().fixedStep = 1e9f;
    for (int i = 0; i < 60000; ++i) e.CreateObject("o")->Add<Idle>();
    engine::SceneObject* target = e.CreateObject("target");
    target->Add<Idle>();
    e.Frame(0.016f);
    for (auto _ : state) {
        e.Destroy(target->Get<Idle>());
        target->Add<Idle>();
        e.Frame(0.016f);
    }
}
BENCHMARK(BM_FrameShedsOneComponentOf60k)->Unit(benchmark::kMicrosecond);

// Baseline: a plain loop calling the same virtual hooks through a vector of pointers.
void BM_PlainLoop10k(benchmark::State& state) {
    std::vector<std::unique_ptr<Counter>> owned;
    std::vector<engine::Component*> list;
    engine::Log::SetConsole(false);
    engine::Engine e;  // components need a live engine for their slots
    for (int i = 0; i < kComponents; ++i) {
        owned.push_back(std::make_unique<Counter>());
        list.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (auto* c : list) c->OnFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainLoop10k)->Unit(benchmark::kMicrosecond);

// Liveness check and dereference of handles, against raw pointers, over objects spread in memory.
void BM_HandleDeref(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    std::vector<engine::Handle<Counter>> handles;
    for (int i = 0; i < 4096; ++i) handles.emplace_back(e.CreateObject("c")->Add<Counter>());
    for (auto _ : state) {
        int sum = 0;
        for (const auto& h : handles)
            if (Counter* c = h.Get()) sum += c->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_HandleDeref);

void BM_RawDeref(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    std::vector<Counter*> raw;
    for (int i = 0; i < 4096; ++i) raw.push_back(e.CreateObject("c")->Add<Counter>());
    for (auto _ : state) {
        int sum = 0;
        for (Counter* c : raw)
            if (c) sum += c->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_RawDeref);

// 4 threads post 250,000 actions in all; the main thread drains as they come.
void BM_Dispatcher4Threads(benchmark::State& state) {
    constexpr int kThreads = 4, kPerThread = 62500;
    for (auto _ : state) {
        std::atomic<int> ran{0};
        std::vector<std::thread> producers;
        for (int t = 0; t < kThreads; ++t)
            producers.emplace_back([&ran] {
                for (int i = 0; i < kPerThread; ++i) MainThreadDispatcher::Enqueue([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
            });
        while (ran.load(std::memory_order_relaxed) < kThreads * kPerThread) MainThreadDispatcher::Drain();
        for (auto& p : producers) p.join();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kPerThread);
}
BENCHMARK(BM_Dispatcher4Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same posting into a plain mutex-guarded vector, no draining.
void BM_PlainLockedPush4Threads(benchmark::State& state) {
    constexpr int kThreads = 4, kPerThread = 62500;
    for (auto _ : state) {
        std::mutex m;
        std::vector<std::function<void()>> v;
        v.reserve(kThreads * kPerThread);
        std::vector<std::thread> producers;
        for (int t = 0; t < kThreads; ++t)
            producers.emplace_back([&] {
                for (int i = 0; i < kPerThread; ++i) {
                    std::lock_guard lock(m);
                    v.emplace_back([] {});
                }
            });
        for (auto& p : producers) p.join();
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kPerThread);
}
BENCHMARK(BM_PlainLockedPush4Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
