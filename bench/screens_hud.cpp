// The in-level HUD per frame: a whole headless frame with the HUD open (its tip step, position text,
// layout and draw lists) against the same frame without it, and a pickup (tip queued, task lines
// rebuilt) against a lookup of the same counts alone.
#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneManager.h"
#include "game/TimeUtility.h"
#include "screens/GameUIView.h"
#include "ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Level {
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<LevelConfig> level;
    std::vector<std::shared_ptr<ItemConfig>> items;

    Level() {
        engine::Log::SetConsole(false);
        TimeUtility::ntpServerAddresses.clear();
        engine = std::make_unique<engine::Engine>(engine::CreateHeadlessBackend());
        engine->Scenes().LoadNow("Bootstrap");
        engine->Frame(kDt);
        level = engine->GetAssets().Load<LevelConfig>("GameConfig/LocalConfig/Levels/L0_FirstSteps");
        const auto all = GameConfigUtility::GetAllConfig<ItemConfig>();
        for (const auto& [uuid, item] : *all) items.push_back(item);
        auto archive = std::make_shared<ArchiveData>();
        archive->_FileName = GameUtility::GenerateUniqueId();
        auto& player = archive->_ArchivePlayerData;
        // A full quick bar and bag of mixed kinds, the level's targets among them.
        for (int i = 0; i < player._InventorySlotsCapacity; ++i)
            player._InventorySlots.push_back(HoldItem(items[static_cast<size_t>(i * 7) % items.size()]->configUUID, {}, 5, i));
        for (int i = 0; i < 21; ++i)
            player._BagItem.push_back(HoldItem(items[static_cast<size_t>(i * 3) % items.size()]->configUUID, {}, 9, i));
        for (const auto& target : level->levelTarget.itemTargets)
            player._BagItem.push_back(HoldItem(target.itemConfig->configUUID, {}, 1, 30));
        GameLocalDataManager::Instance()->currentArchiveData = archive;
    }
    GameUIView* OpenHud() {
        GameUIView* hud = UIManager::Instance()->OpenUIView<GameUIView>();
        hud->SetTaskView(level);
        engine->Frame(kDt);
        return hud;
    }
    void CloseHud() {
        UIManager::Instance()->CloseUIView<GameUIView>();
        engine->Frame(kDt);
    }
};

Level& TheLevel() {
    static Level level;
    return level;
}

// One frame with the HUD up; every 6th frame a pickup, so tips come, fade and go as in play.
void BM_FrameWithHud(benchmark::State& state) {
    Level& l = TheLevel();
    GameUIView* hud = l.OpenHud();
    GameAttribute a;
    a.HP = {80, 100};
    a.Satiety = {50, 100};
    a.Moli = {10, 20};
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 6 == 0) hud->AddPopupTipForGettingItemEvent(l.items[static_cast<size_t>(frame / 6) % 3], 1);
        hud->RefreshAttribute(a);
        l.engine->Frame(kDt);
    }
    l.CloseHud();
}
BENCHMARK(BM_FrameWithHud)->Unit(benchmark::kMicrosecond);

// Baseline: the same frame without the HUD.
void BM_FrameWithoutHud(benchmark::State& state) {
    Level& l = TheLevel();
    for (auto _ : state) l.engine->Frame(kDt);
}
BENCHMARK(BM_FrameWithoutHud)->Unit(benchmark::kMicrosecond);

// A pickup: the gain queued and the task lines rebuilt.
void BM_Pickup(benchmark::State& state) {
    Level& l = TheLevel();
    GameUIView* hud = l.OpenHud();
    const auto stone = l.level->levelTarget.itemTargets.back().itemConfig;
    for (auto _ : state) {
        hud->AddPopupTipForGettingItemEvent(stone, 1);
        hud->tempItems.clear();
    }
    l.CloseHud();
}
BENCHMARK(BM_Pickup)->Unit(benchmark::kMicrosecond);

// Baseline: only the held counts of the level's targets, as the task lines read them.
void BM_TargetCountsOnly(benchmark::State& state) {
    Level& l = TheLevel();
    const auto& player = GameLocalDataManager::Instance()->currentArchiveData->_ArchivePlayerData;
    for (auto _ : state) {
        int held = 0;
        for (const auto& target : l.level->levelTarget.itemTargets)
            held += HoldItemUtilities::GetAllHoldItemNumber(player._BagItem, target.itemConfig->configUUID) +
                    HoldItemUtilities::GetAllHoldItemNumber(player._InventorySlots, target.itemConfig->configUUID);
        benchmark::DoNotOptimize(held);
    }
}
BENCHMARK(BM_TargetCountsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
