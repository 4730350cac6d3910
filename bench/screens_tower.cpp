// Opening each tower screen over a full archive (100 stash stacks, 40 known blueprints) and the rebuild
// of the stash screen after a drop, against the bare cost of instantiating the same number of cells.
#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneManager.h"
#include "game/TimeUtility.h"
#include "screens/CraftedItemView.h"
#include "screens/ExchangeView.h"
#include "screens/RestoreMoliView.h"
#include "screens/StashView.h"
#include "screens/TowerBagView.h"
#include "screens/TowerPopupUIView.h"
#include "ui/ItemGrid.h"
#include "ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Builds one headless game with a well-stocked archive and times how long the tower's screens take
// to come up on it. TheHub makes the shared Hub once; the screen benchmarks hand one of the
// tower's templates to OpenEach, which times instantiation plus the init call and clears the
// object away untimed. The hub, drag and bare-cell benchmarks run loops of their own. Since the
// engine, the archive and the tower pointer outlast each benchmark, one that changes them must
// leave them usable for the next.
struct Hub {
    std::unique_ptr<engine::Engine> engine;
    TowerPopupUIView* tower = nullptr;

    Hub() {
        engine::Log::SetConsole(false);
        TimeUtility::ntpServerAddresses.clear();
        engine = std::make_unique<engine::Engine>(engine::CreateHeadlessBackend());
        engine->Scenes().LoadNow("Bootstrap");
        engine->Frame(1.0f / 60.0f);
        GameLocalDataManager* data = GameLocalDataManager::Instance();
        // Chosen before the archive is installed, so the made-up archive belongs to a store under
        // the temporary directory.
        data->UseStoreRoot(std::filesystem::temp_directory_path() / "bench-tower");
        auto archive = std::make_shared<ArchiveData>();
        archive->_FileName = GameUtility::GenerateUniqueId();
        std::vector<std::shared_ptr<ItemConfig>> items, blueprints;
        // The map must outlive the loop: iterating through a temporary optional reads freed entries.
        const auto all = GameConfigUtility::GetAllConfig<ItemConfig>();
        for (const auto& [uuid, item] : *all) {
            items.push_back(item);
            if (item->itemType == GameEnum::ItemType::图纸) blueprints.push_back(item);
        }
        auto& world = archive->_ArchiveWorldData;
        auto& player = archive->_ArchivePlayerData;
        // Amounts cycle from 1 to 50: i = 49 gives 50 and i = 50 gives 1 again. The last argument
        // numbers the stacks 0 to 99, and kinds repeat if the config has fewer than 100.
        for (int i = 0; i < 100; ++i) world._StashItem.push_back(HoldItem(items[static_cast<size_t>(i) % items.size()]->configUUID, {}, 1 + i % 50, i));
        for (int i = 0; i < 21; ++i) player._BagItem.push_back(HoldItem(items[static_cast<size_t>(i * 5) % items.size()]->configUUID, {}, 3, i));
        // The remainder needs at least one blueprint in the config. With fewer than 40 the ids
        // come round again, so the list then has 40 entries but not 40 different ones.
        for (int i = 0; i < 40; ++i) player._ItemBlueprint.push_back(blueprints[static_cast<size_t>(i) % blueprints.size()]->configUUID);
        data->currentArchiveData = archive;
        tower = UIManager::Instance()->OpenPopupUIView<TowerPopupUIView>();
        engine->Frame(1.0f / 60.0f);
    }
    // One screen opened as the tower does it, then removed outside the timing.
    template <class T>
    void OpenEach(benchmark::State& state, const std::shared_ptr<engine::Template>& tmpl, const std::function<void(T*)>& init) {
        // Callers name T explicitly, because it cannot be deduced from a lambda passed as a
        // std::function.
        for (auto _ : state) {
            engine::SceneObject* o = engine->Instantiate(*tmpl, tower->Owner());
            init(o->Get<T>());
            benchmark::DoNotOptimize(o);
            // Each screen is removed before the next is made; otherwise they would pile up under
            // the tower and later iterations would run on a larger tree.
            state.PauseTiming();
            engine->Destroy(o);
            engine->EndOfFrame();
            state.ResumeTiming();
        }
    }
};

// The static is built on the first call, which each benchmark makes before its timed loop, so the
// setup is not measured.
Hub& TheHub() {
    static Hub hub;
    return hub;
}

void BM_OpenSmelting(benchmark::State& state) {
    Hub& h = TheHub();
    h.OpenEach<RestoreMoliView>(state, h.tower->restoreMoliView, [](RestoreMoliView* v) { v->InitView(nullptr); });
}
void BM_OpenCrafting(benchmark::State& state) {
    Hub& h = TheHub();
    h.OpenEach<CraftedItemView>(state, h.tower->craftedItemView, [](CraftedItemView* v) { v->InitView(); });
}
void BM_OpenExchange(benchmark::State& state) {
    Hub& h = TheHub();
    h.OpenEach<ExchangeView>(state, h.tower->exchangeView, [](ExchangeView* v) { v->InitView(); });
}
// The same with no blueprint known: every buyable one gets a cell.
void BM_OpenExchangeNothingKnown(benchmark::State& state) {
    // TheHub has to come first: its constructor installs the archive that the next line
    // dereferences.
    Hub& h = TheHub();
    auto& known = GameLocalDataManager::Instance()->currentArchiveData->_ArchivePlayerData._ItemBlueprint;
    // A real copy is needed here, since known refers to the archive's own list and is emptied
    // next. Putting it back afterwards keeps the 40 blueprints for the benchmarks that follow and
    // for repeated calls of this one.
    const std::vector<std::string> kept = known;
    known.clear();
    h.OpenEach<ExchangeView>(state, h.tower->exchangeView, [](ExchangeView* v) { v->InitView(); });
    known = kept;
}
void BM_OpenStash(benchmark::State& state) {
    Hub& h = TheHub();
    h.OpenEach<StashView>(state, h.tower->stashView, [](StashView* v) { v->InitView(); });
}
void BM_OpenTowerBag(benchmark::State& state) {
    Hub& h = TheHub();
    h.OpenEach<TowerBagView>(state, h.tower->towerBagView, [](TowerBagView* v) { v->InitView(); });
}
void BM_OpenTowerHub(benchmark::State& state) {
    Hub& h = TheHub();
    UIManager* ui = UIManager::Instance();
    for (auto _ : state) {
        // Closing and freeing the previous popup is part of the measured time here, unlike in
        // OpenEach. From the first close until the assignment after the loop, h.tower must not be
        // used, as it still points to the closed popup.
        ui->CloseUIView<TowerPopupUIView>();
        h.engine->EndOfFrame();
        auto* tower = ui->OpenPopupUIView<TowerPopupUIView>();
        tower->StartInitView();  // what the engine's start runs
        benchmark::DoNotOptimize(tower);
    }
    h.tower = ui->TryGetUIView<TowerPopupUIView>();  // the last one opened stays for the other benchmarks
}

// A drop in the stash screen, as the pointer ends a drag: a stack moves to the next cell, and the screen
// rebuilds both grids (100 + 21 cells) from the data.
void BM_StashRebuildAfterDrag(benchmark::State& state) {
    Hub& h = TheHub();
    engine::SceneObject* o = h.engine->Instantiate(*h.tower->stashView, h.tower->Owner());
    StashView* stash = o->Get<StashView>();
    stash->InitView();
    // Looks the cell up afresh on each call, because every drop rebuilds the grids and a kept cell
    // pointer would go stale.
    auto cellAt = [&](int i) { return stash->stashGridsParent->Children()[static_cast<size_t>(i)]->Get<ItemGrid>(); };
    int from = 0, moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ItemGrid* dragged = cellAt(from);
        // Copied by value so the id can still be compared after the drop has replaced the cells.
        const std::string id = dragged->itemID;
        engine::PointerEvent e;
        dragged->OnBeginDrag(e);
        // The hit object tells the drop where it lands; finding the cells and beginning the drag
        // stay outside the timing, so only OnEndDrag is measured.
        e.hit = cellAt(from + 1)->Owner();
        state.ResumeTiming();
        dragged->OnEndDrag(e);
        state.PauseTiming();
        // Adds 1 if the target cell now shows the dragged id, otherwise 0.
        moved += cellAt(from + 1)->itemID == id;
        h.engine->EndOfFrame();
        // Keeps from within 0 to 97: after 97 it returns to 0, so the target from + 1 reaches 98
        // at most and stays inside the 100 cells.
        from = (from + 1) % 98;
        state.ResumeTiming();
    }
    // Divided by the iteration count, so 500 moves in 500 drops report 1, and a lower value means
    // some drops did not move their stack.
    state.counters["drops that moved"] = benchmark::Counter(moved, benchmark::Counter::kAvgIterations);
    h.engine->Destroy(o);
    h.engine->EndOfFrame();
}

// Baseline: the stash screen's 121 empty cells instantiated from their template, nothing else.
void BM_Baseline121BareCells(benchmark::State& state) {
    Hub& h = TheHub();
    auto cell = h.engine->GetAssets().Load<engine::Template>("GameResources/GameUI/Grids/ItemGrid");
    engine::SceneObject* parent = h.engine->CreateObject("Cells", UIManager::Instance()->UIRoot.Get());
    for (auto _ : state) {
        for (int i = 0; i < 121; ++i) benchmark::DoNotOptimize(h.engine->Instantiate(*cell, parent));
        state.PauseTiming();
        // Walks a copy of the child list, so destroying cells cannot disturb the iteration.
        for (engine::SceneObject* c : std::vector<engine::SceneObject*>(parent->Children())) h.engine->Destroy(c);
        h.engine->EndOfFrame();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_OpenTowerHub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSmelting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCrafting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenExchange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenExchangeNothingKnown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTowerBag)->Unit(benchmark::kMillisecond);
// Registered after the screen openings, so in the default order its drops rearrange the shared
// stash only once those have been measured.
BENCHMARK(BM_StashRebuildAfterDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline121BareCells)->Unit(benchmark::kMillisecond);
