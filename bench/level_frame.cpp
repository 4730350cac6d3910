// One whole game frame, headless, in a level loaded as the game loads it: LoadWorld through the loading
// popup to the HUD, the player from its template under the follow camera, the world manager, the terrain
// streamed around the player, and 21 monsters from the level's own spawner hunting the player.
//
// Steady state: the terrain is complete before timing, no chunk pass runs in the timed frames (counted:
// chunk_passes), the monster count stays 21 (the world cycle is held so none spawns, the player cannot die,
// and none is killed), and every monster has already attacked, so first-use loads are behind us. Frames
// step 1/60 s against the 1/50 s physics step, so five frames in six run one physics step; the mean covers
// both kinds and the counters split them.
//
// Figures: CPU time is the main thread's CPU per frame; process_cpu_us adds the worker threads (the path
// searches); max_frame_cpu_us is the longest frame of a repetition in main-thread CPU, max_frame_us the
// same in wall time (a loaded machine preempts); step_/plain_frame_us split frames with and without a
// physics step; the "max" aggregate is the worst repetition. Baselines in the same run: an empty engine frame, and the same level with no monster.
// The last case runs through chunk passes and reports them instead of excluding them.
//
// One level per process: the game's managers are process-wide, so every case shares the one load, and
// the cases run in the order they are registered.
#include "GameConfig/LevelConfig.h"
#include "core/StateMachine.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "entities/MonsterManager.h"
#include "entities/Monsters.h"
#include "game/GameManager.h"
#include "game/LoadingPopupUIView.h"
#include "game/TimeUtility.h"
#include "navigation/AsyncPathfinding.h"
#include "navigation/PathfindingAgent.h"
#include "player/PlayerControl.h"
#include "screens/GameUIView.h"
#include "screens/StartUIView.h"
#include "ui/UIManager.h"
#include "world/TerrainManager.h"
#include "world/WorldManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Counts the physics steps, so frames with one and frames without are told apart.
class StepProbe : public engine::Component {
public:
    int64_t count = 0;
    void OnPhysicsStep() override { ++count; }
};

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;

double CpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Level {
    std::unique_ptr<engine::Engine> engine;
    WorldManager* world = nullptr;
    PlayerControl* player = nullptr;
    TerrainManager* terrain = nullptr;
    int chunkPasses = 0;
    StepProbe* steps = nullptr;
    std::optional<glm::vec3> carryCentre;  // the carried case's circle
    float carryAngle = 0.0f;
    bool ready = false;

    Level() {
        engine::Log::SetConsole(false);
        engine::Random::Seed(20240601);  // the same spawns and patrols in every run
        TimeUtility::ntpServerAddresses.clear();
        engine = std::make_unique<engine::Engine>(engine::CreateHeadlessBackend());
        engine->Scenes().LoadNow("Bootstrap");
        engine->RunFirstSceneHooks();  // as the game starts: the main-thread dispatcher, among others
        engine->Frame(kDt);
        GameLocalDataManager* data = GameLocalDataManager::Instance();
        UIManager* ui = UIManager::Instance();
        if (data == nullptr || ui == nullptr) return;
        data->UseStoreRoot(std::filesystem::temp_directory_path() / "bench-level-frame");
        auto archive = std::make_shared<ArchiveData>();
        archive->_FileName = GameUtility::GenerateUniqueId();
        archive->_ArchiveSeed = 20240601;
        data->currentArchiveData = archive;
        auto level = engine->GetAssets().Load<LevelConfig>("GameConfig/LocalConfig/Levels/L0_FirstSteps");
        ui->CloseUIView<StartUIView>();
        engine->Frame(kDt);
        LoadingPopupUIView* popup = ui->OpenPopupUIView<LoadingPopupUIView>();
        popup->LoadResWorld(archive, level);
        const auto until = Clock::now() + std::chrono::seconds(90);
        while (ui->TryGetUIView<GameUIView>() == nullptr && Clock::now() < until) engine->Frame(kDt);
        GameManager* gm = GameManager::Instance();
        if (ui->TryGetUIView<GameUIView>() == nullptr || gm == nullptr) return;
        world = gm->worldManager.Get();
        terrain = gm->terrainManager.Get();
        engine::SceneObject* body = world != nullptr ? world->cameraTarget.Get() : nullptr;
        player = body != nullptr ? body->Get<PlayerControl>() : nullptr;
        if (player == nullptr || terrain == nullptr || !world->monsterManager) return;
        // The world cycle is held: the cases decide how many monsters there are.
        world->worldUpdateInterval = 1e9f;
        for (const auto& h : world->monsterManager->monsterEntities)
            if (engine::SceneObject* o = h.Get()) engine->Destroy(o);
        terrain->AddUpdateChunkEvent([this] { ++chunkPasses; });
        steps = engine->CreateObject("StepProbe")->Add<StepProbe>();
        KeepPlayerAlive();
        Settle(120);
        ready = terrain->IsTerrainGenerated() && LiveMonsters() == 0;

    }

    // The player is the monsters' target for the whole run: it neither dies nor starves.
    void KeepPlayerAlive() {
        for (GameAttribute::Value* v : {&player->playerAttribute.HP, &player->playerAttribute.Satiety}) {
            v->maximumValue = 1e6f;  // small enough for a float to still tell each hit
            v->currentValue = 1e6f;
        }
    }

    void Settle(int frames) {
        for (int f = 0; f < frames; ++f) engine->Frame(kDt);
    }

    std::vector<Monsters*> LiveMonsterList() const {
        std::vector<Monsters*> out;
        for (const auto& h : world->monsterManager->monsterEntities)
            if (engine::SceneObject* o = h.Get())
                if (Monsters* m = o->Get<Monsters>(); m && !m->isDie && !m->IsRemoving()) out.push_back(m);
        return out;
    }
    size_t LiveMonsters() const { return LiveMonsterList().size(); }

    int InState(Monsters::MonsterStateEnum s) const {
        int n = 0;
        for (Monsters* m : LiveMonsterList())
            if (m->stateMachine && m->stateMachine->GetCurrentState() == static_cast<int>(s)) ++n;
        return n;
    }

    // Up to 21 monsters from the level's spawner, 6 to 14 units out (its own ring lies beyond the hunt's
    // leash), each told where the player is, as its detection would; then long enough for every new one to
    // have reached the player and struck, so no first-use cost is timed.
    bool SpawnMonsters() {
        MonsterManager* spawner = world->monsterManager.Get();
        engine::Random::Seed(7 + LiveMonsters());
        spawner->minRadius = 6.0f;
        spawner->maxRadius = 14.0f;
        const size_t before = LiveMonsters();
        for (int i = 0; i < 60 && LiveMonsters() < 21; ++i) spawner->RefreshMonsterEntity();
        engine->RunPendingStarts();
        for (Monsters* m : LiveMonsterList()) {
            m->isPlayerDetected = true;
            m->playerTarget = player->Owner();
        }
        if (LiveMonsters() != before) Settle(before == 0 ? 900 : 300);
        return LiveMonsters() == 21;
    }
};

Level& TheLevel() {
    static Level level;
    return level;
}

enum class Drive { Stand, Pace, Carry };


// Keys as the player presses them: W and S when pacing, a second each way, which stays inside one chunk;
// the camera and its follow rig are left to the game. Carried, the player is placed on a circle of 40 units
// around its start at 6 units a second, set down on the ground at each place: the monsters' crowd and the trees
// would stop a walk by keys, and the chunk passes are to come on time.
void Press(Level& level, Drive drive, int frame) {
    engine::Engine& e = *level.engine;
    engine::InputState& in = e.Input();
    const auto hold = [&in](engine::Key k, bool down) {
        if (down && !in.KeyDown(k)) in.PressKey(k);
        if (!down && in.KeyDown(k)) in.ReleaseKey(k);
    };
    const bool forward = drive == Drive::Pace && (frame / 60) % 2 == 0;
    hold(engine::Key::W, forward);
    hold(engine::Key::S, drive == Drive::Pace && !forward);
    if (drive == Drive::Carry) {
        constexpr float kRadius = 40.0f;
        engine::SceneObject* body = level.player->Owner();
        const glm::vec3 at = body->Position();
        // The centre is in scene space: an origin shift moves it along with everything else.
        if (!level.carryCentre) level.carryCentre = at - glm::vec3(kRadius, 0.0f, 0.0f);
        level.carryAngle += 6.0f * kDt / kRadius;
        const glm::vec3 c = *level.carryCentre;
        glm::vec3 to(c.x + kRadius * std::cos(level.carryAngle), at.y, c.z + kRadius * std::sin(level.carryAngle));
        // Set down on the ground there: uphill, the old height would put the feet inside the hill.
        engine::RaycastHit hits[16];
        const int n = engine::Physics::Raycast(to + glm::vec3(0.0f, 50.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 100.0f, hits,
                                               16, engine::kAllLayers, engine::TriggerPolicy::Ignore);
        for (int i = 0; i < n; ++i)
            if (hits[i].collider != nullptr && hits[i].collider->Owner()->CompareTag("Ground")) {
                to.y = hits[i].point.y;
                break;
            }
        body->SetPosition(to);
    }
}

void RunFrames(benchmark::State& state, bool monsters, Drive drive) {
    Level& level = TheLevel();
    if (!level.ready) {
        state.SkipWithError("the level did not load");
        return;
    }
    // Topped up before each repetition; the count at its end is a counter (running leaves them behind).
    if (monsters) level.SpawnMonsters();
    engine::Engine& e = *level.engine;
    const int passesBefore = level.chunkPasses;
    glm::vec3 last = level.world->GetCameraOffsetPosition();
    double walked = 0.0;
    const double hpBefore = level.player->playerAttribute.HP.currentValue;
    double longest = 0.0, longestCpu = 0.0, longestWithStep = 0.0, longestWithoutStep = 0.0;
    double stepFrames = 0.0, stepFrameSeconds = 0.0, plainFrameSeconds = 0.0;
    int frame = 0;
    const double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (auto _ : state) {
        state.PauseTiming();  // the driving (keys, the carried player's ground ray) is not the frame's
        Press(level, drive, frame++);
        state.ResumeTiming();
        const int64_t stepsBefore = level.steps->count;
        const double c0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto t0 = Clock::now();
        e.Frame(kDt);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        longestCpu = std::max(longestCpu, CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - c0);
        const glm::vec3 now = level.world->GetCameraOffsetPosition();
        walked += glm::length(now - last);
        last = now;
        const bool stepped = level.steps->count != stepsBefore;
        longest = std::max(longest, s);
        if (stepped) {
            stepFrames += 1.0;
            stepFrameSeconds += s;
            longestWithStep = std::max(longestWithStep, s);
        } else {
            plainFrameSeconds += s;
            longestWithoutStep = std::max(longestWithoutStep, s);
        }
    }
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    Press(level, Drive::Stand, 0);
    const double frames = static_cast<double>(state.iterations());
    state.counters["process_cpu_us"] = cpu * 1e6 / frames;
    state.counters["max_frame_us"] = longest * 1e6;
    state.counters["max_frame_cpu_us"] = longestCpu * 1e6;
    state.counters["step_frame_us"] = stepFrames > 0 ? stepFrameSeconds * 1e6 / stepFrames : 0.0;
    state.counters["plain_frame_us"] = frames > stepFrames ? plainFrameSeconds * 1e6 / (frames - stepFrames) : 0.0;
    state.counters["max_step_frame_us"] = longestWithStep * 1e6;
    state.counters["max_plain_frame_us"] = longestWithoutStep * 1e6;
    state.counters["chunk_passes"] = level.chunkPasses - passesBefore;
    state.counters["monsters"] = static_cast<double>(level.LiveMonsters());
    state.counters["following"] = level.InState(Monsters::MonsterStateEnum::跟随);
    state.counters["attacking"] = level.InState(Monsters::MonsterStateEnum::攻击);
    state.counters["player_hp_lost"] = hpBefore - level.player->playerAttribute.HP.currentValue;
    state.counters["walked"] = walked;
    // Colliders the physics step visits, against all there are (pooled and hidden ones included).
    state.counters["colliders_awake"] = static_cast<double>(e.PhysicsWorlds().AwakeCount());
    state.counters["colliders"] = static_cast<double>(e.FindAll<engine::Collider>(true).size());
    level.KeepPlayerAlive();
}

double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// Baseline: an engine frame with nothing in it (its own engine, made before the level's).
void BM_EmptyFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e(engine::CreateHeadlessBackend());
    for (auto _ : state) e.Frame(kDt);
}

// Baseline: the same level, HUD and player, without a monster.
void BM_LevelNoMonsters(benchmark::State& state) { RunFrames(state, false, Drive::Stand); }
// The target: 21 monsters hunting a standing player (paths, strikes, HP bars, damage texts).
void BM_Level21MonstersStanding(benchmark::State& state) { RunFrames(state, true, Drive::Stand); }
// The player walks a second forward and a second back, so every monster keeps re-aiming its path.
void BM_Level21MonstersPacing(benchmark::State& state) { RunFrames(state, true, Drive::Pace); }
// The player is carried straight on: chunk passes included; the monsters fall behind, and those whose
// chunks are hidden despawn (topped up again before each repetition).
void BM_Level21MonstersCarriedThroughChunkPasses(benchmark::State& state) { RunFrames(state, true, Drive::Carry); }

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelNoMonsters)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(5)->ComputeStatistics("max", Max);
BENCHMARK(BM_Level21MonstersStanding)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(5)->ComputeStatistics("max", Max);
BENCHMARK(BM_Level21MonstersPacing)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(5)->ComputeStatistics("max", Max);
BENCHMARK(BM_Level21MonstersCarriedThroughChunkPasses)->Unit(benchmark::kMicrosecond)->Iterations(1800)->Repetitions(3)->ComputeStatistics("max", Max);
