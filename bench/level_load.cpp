// The level-world load headless, from LoadWorld through the loading popup to the HUD, with the shipped
// view distance (169 chunks), against the hub load in the same run. Counters give the wall time from the
// start at which each step showed; the game-time waits of the load (two of 0.2 s) run as 1/60 s frames,
// so the total is the work, not the waits. For a machine of 8 cores run it under `taskset -c 0-7`.
#include "GameConfig/LevelConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneManager.h"
#include "game/GameManager.h"
#include "game/LoadingPopupUIView.h"
#include "game/TimeUtility.h"
#include "screens/GameUIView.h"
#include "screens/StartUIView.h"
#include "screens/TowerPopupUIView.h"
#include "ui/UIManager.h"
#include "world/TerrainManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;

struct Game {
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<ArchiveData> archive;
    std::shared_ptr<LevelConfig> level;

    Game() {
        engine::Log::SetConsole(false);
        TimeUtility::ntpServerAddresses.clear();
        engine = std::make_unique<engine::Engine>(engine::CreateHeadlessBackend());
        engine->Scenes().LoadNow("Bootstrap");
        engine->Frame(kDt);
        GameLocalDataManager* data = GameLocalDataManager::Instance();
        data->UseStoreRoot(std::filesystem::temp_directory_path() / "bench-level-load");
        archive = std::make_shared<ArchiveData>();
        archive->_FileName = GameUtility::GenerateUniqueId();
        archive->_ArchiveSeed = 20240601;
        data->currentArchiveData = archive;
        level = engine->GetAssets().Load<LevelConfig>("GameConfig/LocalConfig/Levels/L0_FirstSteps");
        if (UIManager* ui = UIManager::Instance()) ui->CloseUIView<StartUIView>();
        engine->Frame(kDt);
    }

    // Frames until `done`; false after 60 s of wall time.
    template <class F>
    bool FramesUntil(F done) {
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (Clock::now() > until) return false;
            engine->Frame(kDt);
        }
        return true;
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

void BM_LevelLoadToHud(benchmark::State& state) {
    Game& g = TheGame();
    UIManager* ui = UIManager::Instance();
    std::map<std::string, double> stepAt;
    for (auto _ : state) {
        state.PauseTiming();
        ui->CloseUIView<GameUIView>();
        ui->CloseUIView<TowerPopupUIView>();
        g.engine->Frame(kDt);
        stepAt.clear();
        state.ResumeTiming();

        const auto start = Clock::now();
        LoadingPopupUIView* popup = ui->OpenPopupUIView<LoadingPopupUIView>();
        popup->LoadResWorld(g.archive, g.level);
        // The popup shows each step; its text changing tells the step's time.
        engine::Handle<LoadingPopupUIView> shown(popup);
        std::string last;
        const bool ok = g.FramesUntil([&] {
            if (LoadingPopupUIView* p = shown.Get()) {
                const std::string& text = p->currentTask->Text();
                if (text != last) {
                    stepAt[text] = Ms(start);
                    last = text;
                }
            }
            return ui->TryGetUIView<GameUIView>() != nullptr;
        });
        stepAt["HUD"] = Ms(start);
        if (!ok) state.SkipWithError("the level did not load within 60 s");
    }
    for (const auto& [text, ms] : stepAt) state.counters[text + " ms"] = ms;
}

void BM_HubLoadBaseline(benchmark::State& state) {
    Game& g = TheGame();
    UIManager* ui = UIManager::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        ui->CloseUIView<GameUIView>();
        ui->CloseUIView<TowerPopupUIView>();
        g.engine->Frame(kDt);
        state.ResumeTiming();
        LoadingPopupUIView* popup = ui->OpenPopupUIView<LoadingPopupUIView>();
        popup->LoadMainWorld(g.archive);
        if (!g.FramesUntil([&] { return ui->TryGetUIView<TowerPopupUIView>() != nullptr; }))
            state.SkipWithError("the hub did not load");
    }
}

}  // namespace

BENCHMARK(BM_LevelLoadToHud)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_HubLoadBaseline)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
