// Rebuilding the stash (100 cells) and bag (21 cells) grids from their item groups, as every drop does,
// against a plain loop that places the same number of rectangles.
#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIRect.h"
#include "ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Prepares two grid parents and two item groups in a headless game, then times UIManager
// rebuilding all the cells from those groups. Unlike a shared fixture, Grids is built anew on each
// call of the benchmark, before the timed loop. The plain loop needs none of it and only writes
// the same number of rectangles to memory, giving a floor to compare with.
struct Grids {
    // Declared first and therefore destroyed last, after the cell template and the item groups
    // have been released.
    std::unique_ptr<engine::Engine> engine;
    engine::SceneObject* stashParent = nullptr;
    engine::SceneObject* bagParent = nullptr;
    std::shared_ptr<engine::Template> cell;
    HoldItemGroup stash, bag;

    Grids() {
        engine::Log::SetConsole(false);
        engine = std::make_unique<engine::Engine>(engine::CreateHeadlessBackend());
        // The scene is loaded and run for a frame before UIManager is asked for its UIRoot, which
        // both grids hang from.
        engine->Scenes().LoadNow("Bootstrap");
        engine->Frame(1.0f / 60.0f);
        UIManager* ui = UIManager::Instance();
        cell = engine->GetAssets().Load<engine::Template>("GameResources/GameUI/Grids/ItemGrid");
        auto make = [&](const char* name, int columns) {
            engine::SceneObject* g = engine->CreateObject(name, ui->UIRoot.Get());
            g->Add<engine::UIRect>()->Stretch();
            auto* l = g->Add<engine::LayoutGroup>();
            l->kind = engine::LayoutKind::Grid;
            l->cellSize = {96, 96};
            l->columns = columns;
            return g;
        };
        // Ten columns lay the 100 stash cells out in 10 rows; seven columns give the 21 bag cells
        // 3 rows.
        stashParent = make("Stash", 10);
        bagParent = make("Bag", 7);
        // Half-full groups of mixed kinds, equipment included.
        auto items = GameConfigUtility::GetAllConfig<ItemConfig>();
        std::vector<std::shared_ptr<ItemConfig>> kinds;
        for (const auto& [uuid, item] : *items) kinds.push_back(item);
        // Doubling i puts the 50 stacks at even positions 0 to 98 and leaves the odd ones empty,
        // while the 12 bag stacks below fill positions 0 to 11 without gaps.
        for (int i = 0; i < 50; ++i) stash.push_back(HoldItem(kinds[static_cast<size_t>(i) % kinds.size()]->configUUID, {}, 1 + i, i * 2));
        for (int i = 0; i < 12; ++i) bag.push_back(HoldItem(kinds[static_cast<size_t>(i * 3) % kinds.size()]->configUUID, {}, 2, i));
    }
};

void BM_RebuildStashAndBagGrids(benchmark::State& state) {
    Grids g;
    UIManager* ui = UIManager::Instance();
    for (auto _ : state) {
        // The first argument is the number of cells, not of stacks: 100 cells for 50 stacks here
        // and 21 for 12 below, so empty cells count in the cost too.
        auto a = ui->RefreshHoldItemGroup(100, &g.stash, g.stashParent, g.cell, nullptr, {}, {});
        auto b = ui->RefreshHoldItemGroup(21, &g.bag, g.bagParent, g.cell, nullptr, {}, {});
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        state.PauseTiming();
        g.engine->EndOfFrame();  // the old cells are freed at the end of the frame, outside the rebuild
        state.ResumeTiming();
    }
    // Counts 100 + 21 cells per iteration, so both benchmarks report a rate per cell or rectangle
    // that can be compared directly.
    state.SetItemsProcessed(state.iterations() * 121);
}
BENCHMARK(BM_RebuildStashAndBagGrids)->Unit(benchmark::kMillisecond);

// Baseline: the same 121 rectangles placed in a plain loop.
void BM_PlainLoop121Rectangles(benchmark::State& state) {
    struct R {
        float x, y, w, h;
    };
    // Sized once before the loop, so no allocation is timed.
    std::vector<R> rects(121);
    for (auto _ : state) {
        // Ten to a row, 96 apart: i = 25 lands at x = 480, y = 192.
        for (int i = 0; i < 121; ++i) rects[static_cast<size_t>(i)] = {static_cast<float>(i % 10) * 96.0f, static_cast<float>(i / 10) * 96.0f, 96, 96};
        benchmark::DoNotOptimize(rects.data());
        // Together with DoNotOptimize on the data pointer, this makes the compiler carry out the
        // writes in every iteration instead of dropping them as unread.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 121);
}
BENCHMARK(BM_PlainLoop121Rectangles)->Unit(benchmark::kMillisecond);

}  // namespace
