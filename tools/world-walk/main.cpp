// Streams a level world around a viewer walking in a straight line, through the game's own terrain
// manager, entity pool and navigation group:
//   world-walk SEED [--level NAME] [--frames N] [--speed S] [--workers N] [--screenshot PATH] [--headless]
//              [--dt S] [--monsters] [--cycle S] [--chase-screenshot PATH] [--attack-screenshot PATH]
//              [--player [--route] [--walk-screenshot PATH]] [--assets DIR]
// NAME is a level's asset name (L0_FirstSteps) or its configUUID; the first level by default. It
// prints the first pass's wall time, then every second of the walk the stored and shown chunks, the
// pooled and placed entities and the longest frame, and at the end the resident memory. Headless, every
// frame is S seconds of game time (--dt, 1/60 by default: a slow machine's frames are longer). With a
// window the world is drawn from a camera behind and above the viewer. With --monsters the viewer is the
// game's player and the real spawner tops up monsters every S seconds of game time (10 by default); the
// lines then count them by state, the camera turns to the nearest hunting monster, and a screenshot is
// saved when a monster first chases the player and when one first strikes (the walk ends once both are).
//
// With --player the viewer is the game's own player, spawned by the world manager from the resource
// configuration, under the follow camera, with the floating origin running. In a window W/A/S/D walk
// (camera-relative), the mouse turns the camera and the left button strikes; headless, or with --route,
// it walks a scripted route: forward, a turn, then to the nearest tree and strikes it. The strike's
// screenshot is --screenshot, the walk's --walk-screenshot.
//
// --assets reads the authored data from another folder (a modified copy); generated models still come
// from the build. A start-up it refuses prints the game's errors before the tool's own line.
#include "MonsterWalk.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/LevelConfig.h"
#include "core/ObjectPoolManager.h"
#include "entities/Entity.h"
#include "game/GameManager.h"
#include "game/PlatformLoginManager.h"
#include "screens/StartUIView.h"
#include "navigation/NavigationGroup.h"
#include "world/TerrainChunkGenerator.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"
#include "world/WorldManager.h"
#include "data/ArchiveData.h"
#include "data/GameLocalDataManager.h"
#include "entities/Plants.h"
#include "player/PlayerControl.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/scene/SceneObject.h"

#include "engine/app/AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/SceneManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int32_t seed = 0;
    std::string level;
    int frames = 600;
    float dt = 1.0f / 60.0f;
    float speed = 6.0f;
    int workers = 0;
    std::string screenshot;
    bool headless = false;
    bool monsters = false;
    float cycle = 10.0f;
    std::string chaseScreenshot, attackScreenshot;
    bool player = false;
    bool route = false;
    std::string walkScreenshot;
    std::string assets = GAME_ASSET_DIR;
};

const char* kUsage =
    "usage: world-walk SEED [--level NAME] [--frames N] [--speed S] [--workers N] [--screenshot PATH] [--headless]\n"
    "                  [--dt S] [--monsters] [--cycle S] [--chase-screenshot PATH] [--attack-screenshot PATH]\n"
    "                  [--player [--route] [--walk-screenshot PATH]] [--assets DIR]";

template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool Parse(int argc, char** argv, Options& o, std::string& error) {
    bool haveSeed = false;
    for (int k = 1; k < argc; ++k) {
        const std::string_view a = argv[k];
        const auto value = [&](std::string_view& out) {
            if (k + 1 >= argc) return false;
            out = argv[++k];
            return true;
        };
        std::string_view v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--player") {
            o.player = true;
        } else if (a == "--route") {
            o.route = true;
        } else if (a == "--walk-screenshot") {
            if (!value(v) || v.empty()) return error = "--walk-screenshot needs a path", false;
            o.walkScreenshot = v;
        } else if (a == "--level") {
            if (!value(v) || v.empty()) return error = "--level needs a name", false;
            o.level = v;
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0) return error = "--frames needs a count", false;
        } else if (a == "--dt") {
            if (!value(v) || !ParseNumber(v, o.dt) || !std::isfinite(o.dt) || o.dt <= 0 || o.dt > 1)
                return error = "--dt needs seconds above 0, at most 1", false;
        } else if (a == "--speed") {
            if (!value(v) || !ParseNumber(v, o.speed) || !std::isfinite(o.speed) || o.speed < 0)
                return error = "--speed needs units per second", false;
        } else if (a == "--workers") {
            if (!value(v) || !ParseNumber(v, o.workers) || o.workers < 1 || o.workers > 256)
                return error = "--workers needs a count from 1 to 256", false;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return error = "--screenshot needs a path", false;
            o.screenshot = v;
        } else if (a == "--monsters") {
            o.monsters = true;
        } else if (a == "--cycle") {
            if (!value(v) || !ParseNumber(v, o.cycle) || !std::isfinite(o.cycle) || o.cycle <= 0)
                return error = "--cycle needs seconds above 0", false;
        } else if (a == "--chase-screenshot" || a == "--attack-screenshot") {
            if (!value(v) || v.empty()) return error = std::string(a) + " needs a path", false;
            (a == "--chase-screenshot" ? o.chaseScreenshot : o.attackScreenshot) = v;
        } else if (a == "--assets") {
            if (!value(v) || v.empty()) return error = "--assets needs a folder", false;
            o.assets = v;
        } else if (!haveSeed && ParseNumber(a, o.seed)) {
            haveSeed = true;
        } else {
            return error = "unknown argument: " + std::string(a), false;
        }
    }
    if (!haveSeed) return error = "SEED is missing", false;
    if ((o.route || !o.walkScreenshot.empty()) && !o.player) return error = "--route and --walk-screenshot go with --player", false;
    if (o.player && o.monsters) return error = "--player and --monsters are separate walks", false;
    return true;
}

std::shared_ptr<LevelConfig> FindLevel(const std::string& name) {
    const auto levels = GameConfigUtility::GetAllConfig<LevelConfig>();
    if (!levels || levels->empty()) return nullptr;
    if (name.empty()) return levels->begin()->second;
    for (const auto& [uuid, level] : *levels) {
        const std::string& key = level->Key();
        const size_t slash = key.find_last_of('/');
        if (uuid == name || key == name || key.substr(slash == std::string::npos ? 0 : slash + 1) == name) return level;
    }
    return nullptr;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double ThreadCpuMillis() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Bytes handed out by malloc over every arena, mapped blocks included.
size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void PrintStreamingWork(const TerrainManager& tm) {
    const TerrainManager::WorkFigures& w = tm.Figures();
    std::printf("streaming work in main-thread CPU, longest piece: grid %.2f ms, build %.2f ms, re-check %.2f ms, pass %.2f ms, "
                "physics sync %.2f ms; most in one frame %.2f ms (budget %.1f ms)\n",
                w.longestGridMs, w.longestBuildMs, w.longestRecheckMs, w.longestPassMs, w.longestSyncMs,
                w.longestFrameMs, tm.maxBuildMillisPerFrame);
}

struct Counts {
    size_t stored = 0, shown = 0, placed = 0, pooled = 0;
};

Counts Count(const TerrainManager& tm) {
    Counts c;
    c.stored = tm.terrainChunkDictionary.size();
    for (const auto& [coord, chunk] : tm.terrainChunkDictionary) {
        if (chunk->chunkMeshObject && chunk->chunkMeshObject->IsActiveLocally()) ++c.shown;
        c.placed += chunk->entityObjects.size();
    }
    if (const engine::SceneObject* root = tm.terrainEntityRoot.Get())
        for (const engine::SceneObject* child : root->Children())
            if (child->IsAlive() && !child->IsActiveLocally() && child->Get<Entity>() != nullptr) ++c.pooled;
    return c;
}

// Behind and above the viewer, looking ahead of it.
void PlaceCamera(engine::SceneObject& camera, const engine::SceneObject& viewer, const glm::vec3& heading) {
    const glm::vec3 target = viewer.Position() + glm::vec3(0.0f, 1.5f, 0.0f) + heading * 8.0f;
    const glm::vec3 eye = viewer.Position() - heading * 9.0f + glm::vec3(0.0f, 7.0f, 0.0f);
    camera.SetPosition(eye);
    camera.SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0.0f, 1.0f, 0.0f)));
}

// The nearest shown tree (a plant whose name ends in 树) to a scene position, or none.
engine::SceneObject* NearestTree(engine::Engine& engine, const glm::vec3& from) {
    engine::SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (Plants* plant : engine.FindAll<Plants>()) {
        engine::SceneObject* o = plant->Owner();
        const std::string& name = o->Name();
        if (name.size() < 3 || name.compare(name.size() - 3, 3, "树") != 0) continue;
        const float d = glm::length(o->Position() - from);
        if (best == nullptr || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

// The camera yaw that looks from `from` towards `to` (0 along +z, 90 along +x).
float YawTowards(const glm::vec3& from, const glm::vec3& to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

// The scripted route of the player: forward, a turn, then to the nearest tree and a strike.
struct Route {
    enum class Phase { Forward, Turn, ToTree, Strike, Done } phase = Phase::Forward;
    float phaseTime = 0.0f;
    engine::Handle<engine::SceneObject> tree;
    bool walkShotDue = false;
    bool strikeShotDue = false;
    int strikes = 0;

    void Step(float dt, engine::Engine& engine, PlayerControl& player, engine::FollowCameraRig& rig) {
        phaseTime += dt;
        const glm::vec3 at = player.Owner()->Position();
        switch (phase) {
            case Phase::Forward:
                player.GetInput(0.0f, 1.0f);
                if (phaseTime >= 3.0f) Next(Phase::Turn), walkShotDue = true;
                break;
            case Phase::Turn:
                rig.horizontalAxisValue += 90.0f * dt;  // a quarter turn in a second, walking on
                player.GetInput(0.0f, 1.0f);
                if (phaseTime >= 1.0f) {
                    tree = NearestTree(engine, at);
                    Next(tree ? Phase::ToTree : Phase::Done);
                    if (!tree) std::printf("route: no tree in sight\n");
                }
                break;
            case Phase::ToTree: {
                engine::SceneObject* t = tree.Get();
                if (t == nullptr || phaseTime > 20.0f) {
                    std::printf("route: the tree could not be reached\n");
                    Next(Phase::Done);
                    break;
                }
                rig.horizontalAxisValue = YawTowards(at, t->Position());
                const float d = glm::length(glm::vec2(t->Position().x - at.x, t->Position().z - at.z));
                if (d > 0.8f) {  // within a fist's reach of the trunk
                    player.GetInput(0.0f, 1.0f);
                } else {
                    player.GetInput(0.0f, 0.0f);
                    Next(Phase::Strike);
                }
                break;
            }
            case Phase::Strike:
                // Square to the trunk, the camera behind.
                if (engine::SceneObject* t = tree.Get()) {
                    const float yaw = YawTowards(at, t->Position());
                    player.Owner()->SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
                    rig.horizontalAxisValue = yaw;
                }
                player.GetInput(0.0f, 0.0f);
                if (strikes == 0 || (phaseTime > 0.9f * static_cast<float>(strikes) && strikes < 3)) {
                    player.Interactor();
                    ++strikes;
                    std::printf("route: strike %d at the tree %s\n", strikes, tree ? tree->Name().c_str() : "(gone)");
                }
                if (strikes == 1 && phaseTime >= 0.35f && phaseTime - dt < 0.35f) strikeShotDue = true;
                if (phaseTime >= 3.0f) {
                    if (engine::SceneObject* t = tree.Get())
                        if (const auto* h = t->Get<HarvestableEntity>())
                            std::printf("route: the tree's gathering progress is %.2f\n", h->captureProgress);
                    Next(Phase::Done);
                }
                break;
            case Phase::Done:
                player.GetInput(0.0f, 0.0f);
                break;
        }
    }
    void Next(Phase p) {
        phase = p;
        phaseTime = 0.0f;
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "world-walk: %s\n%s\n", error.c_str(), kUsage);
        return 2;
    }
    std::unique_ptr<engine::Backend> backend;
    if (options.headless) {
        backend = engine::CreateHeadlessBackend();
    } else {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == 0) {
            std::fprintf(stderr, "world-walk: no display; run it under Xvfb (xvfb-run -a) or with --headless\n");
            return 1;
        }
        backend = engine::CreateWindowBackend();
        if (!backend) {
            std::fprintf(stderr, "world-walk: the window could not be opened; try --headless\n");
            return 1;
        }
    }
    engine::BackendConfig bc;
    bc.title = "world-walk";
    bc.vsync = false;
    if (!backend->Init(bc)) {
        std::fprintf(stderr, "world-walk: the platform backend failed to start\n");
        return 1;
    }
    engine::Log::SetConsole(false);
    // The console stays quiet for the walk's report, but a start-up that fails shows the game's reasons.
    auto startup = std::make_unique<engine::LogCapture>();
    auto startupErrors = [&startup] {
        for (const auto& e : startup->Texts(engine::LogLevel::Error)) std::fprintf(stderr, "%s\n", e.c_str());
    };
    int exitCode = 0;
    {
        // The walk saves nothing: a save folder of its own (removed at the end) keeps the user's untouched,
        // and no login prompt opens over the middle of the world.
        struct OwnSaveRoot {
            std::filesystem::path path = std::filesystem::temp_directory_path() / ("world-walk-" + std::to_string(::getpid()));
            OwnSaveRoot() {
                engine::AppOptions options;
                options.saveRoot = path.string();
                engine::AppOptions::SetCurrent(options);
            }
            ~OwnSaveRoot() {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        } saveRoot;
        engine::Engine engine(std::move(backend), options.assets);
        const bool headless = engine.GetBackend().IsHeadless();
        PlatformLoginManager::SetPromptAtStart(false);  // see above
        if (!engine.Scenes().LoadNow("Bootstrap")) {
            startupErrors();
            std::fprintf(stderr, "world-walk: the start-up scene could not be loaded\n");
            return 1;
        }
        engine.RunFirstSceneHooks();
        engine.Frame(1.0f / 60.0f);
        GameManager* gm = GameManager::Instance();
        if (gm == nullptr || !gm->IsStarted()) {
            startupErrors();
            std::fprintf(stderr, "world-walk: the game manager did not start\n");
            return 1;
        }
        startup.reset();
        if (StartUIView* start = engine.FindFirst<StartUIView>()) engine.Destroy(start->Owner());  // the world, not the menu
        const std::shared_ptr<LevelConfig> level = FindLevel(options.level);
        if (!level || !level->areaType.biomeConfig) {
            std::fprintf(stderr, "world-walk: no level '%s' with a biome configuration\n", options.level.c_str());
            return 1;
        }

        // The level's objects, as the level load makes them. The viewer starts at the inner edge
        // of the level's ring and walks outwards along +x.
        engine.Scenes().LoadNow("GrassWorld(Test)");
        // The same seed, the same walk: the free spot the player spawns on, and below the monsters.
        engine::Random::Seed(static_cast<uint64_t>(static_cast<uint32_t>(options.seed)));
        const glm::vec3 heading(1.0f, 0.0f, 0.0f);
        const glm::vec3 start = heading * level->areaType.areaRange.x;
        engine::SceneObject* viewer = nullptr;
        WorldManager* world = nullptr;
        if (options.player) {
            // As the level load does it: the world manager spawns the player near the archive's position.
            auto archive = std::make_shared<ArchiveData>();
            archive->_ArchiveName = "world-walk";
            archive->_ArchiveSeed = options.seed;
            archive->_ArchivePlayerData._PlayerPosition = start;
            GameLocalDataManager::Instance()->currentArchiveData = archive;
            world = engine.CreateObject("WorldManager")->Add<WorldManager>();
            gm->worldManager = world;
            world->InitCameraPos();
            viewer = world->cameraTarget.Get();
            if (viewer == nullptr || viewer->Get<PlayerControl>() == nullptr) {
                std::fprintf(stderr, "world-walk: the resource configuration has no player with a PlayerControl\n");
                return 1;
            }
        } else {
            WorldFrame::SetWorldTerrainOffset(glm::round(start / 512.0f) * 512.0f);
            viewer = options.monsters ? MonsterWalk::MakePlayer(engine, WorldFrame::ToScene(start)) : nullptr;
        }
        if (viewer == nullptr) {
            viewer = engine.CreateObject("Player");
            viewer->SetTag("Player");
            viewer->SetPosition(WorldFrame::ToScene(start));
        }
        WorldFrame::SetCameraTarget(viewer);
        auto* pool = engine.CreateObject("ObjectPoolManager")->Add<ObjectPoolManager>();
        auto* tm = engine.CreateObject("TerrainManager")->Add<TerrainManager>();
        tm->workerCount = options.workers;
        gm->objectPoolManager = pool;
        gm->terrainManager = tm;
        engine::SceneObject* camera = nullptr;
        if (!options.player) {
            camera = engine.CreateObject("MainCamera");
            camera->SetTag("MainCamera");
            camera->Add<engine::Camera>();
            PlaceCamera(*camera, *viewer, heading);
        }

        std::printf("world-walk: seed %d, level %s (%s), %d workers\n", options.seed, level->levelName.c_str(),
                    level->Key().c_str(), options.workers > 0 ? options.workers : ChunkWorkerPool::DefaultWorkerCount());
        const double residentAtStart = ResidentMegabytes();

        double frameCpuMs = 0.0;  // the main thread's CPU time of the last frame: what preemption leaves out
        // Where a slow frame went: hook time by component type ("physics world" for the simulation step).
        // Keyed by the type itself and named only when a slow frame is printed: a name and a map lookup on
        // each of the thousands of hook calls a frame makes cost the walk more than what it measures.
        std::unordered_map<std::type_index, double> frameHooks;
        std::unordered_map<std::type_index, std::string> hookNames;
        const std::type_index physicsWorld = typeid(void);
        hookNames.emplace(physicsWorld, "physics world");
        engine.SetHookTimer([&](const engine::Component* c, engine::HookKind, double seconds) {
            const std::type_index type = c != nullptr ? std::type_index(typeid(*c)) : physicsWorld;
            frameHooks[type] += seconds * 1e3;
            if (c != nullptr && hookNames.find(type) == hookNames.end()) hookNames.emplace(type, c->TypeName());
        });
        auto frame = [&](float dt) {
            for (auto& [type, ms] : frameHooks) ms = 0.0;
            const double cpu0 = ThreadCpuMillis();
            const auto t0 = Clock::now();
            engine.GetBackend().PumpEvents(engine.Input());
            engine.Frame(dt);
            frameCpuMs = ThreadCpuMillis() - cpu0;
            return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        };
        const auto reportSlowFrame = [&](double ms) {
            std::vector<std::pair<double, std::string>> top;
            for (const auto& [type, hookMs] : frameHooks)
                if (hookMs > 0.0) top.emplace_back(hookMs, hookNames[type]);
            std::sort(top.rbegin(), top.rend());
            double hooked = 0.0;
            for (const auto& [hookMs, name] : top) hooked += hookMs;
            std::printf("slow frame at t=%.2fs: %.2f ms (main-thread CPU %.2f ms), %.2f ms outside the hooks:",
                        engine.Time().time, ms, frameCpuMs, std::max(0.0, ms - hooked));
            for (size_t k = 0; k < top.size() && k < 4; ++k) std::printf(" %s %.2f ms", top[k].second.c_str(), top[k].first);
            std::printf("\n");
        };

        bool complete = false;
        const auto passStart = Clock::now();
        tm->LoadTerrain(options.seed, level->areaType.biomeConfig, [] {}, [&] { exitCode = 1; });
        tm->StartWaitGenTerrainComplete([&] { complete = true; });
        double longestPassFrame = 0.0;
        int passFrames = 0;
        while (!complete && exitCode == 0 && tm->workerFailures.empty()) {
            longestPassFrame = std::max(longestPassFrame, frame(1.0f / 60.0f));
            ++passFrames;
        }
        const double passMs = std::chrono::duration<double, std::milli>(Clock::now() - passStart).count();
        if (!complete) {
            std::fprintf(stderr, "world-walk: the first pass failed: %s\n",
                         tm->workerFailures.empty() ? "no terrain" : tm->workerFailures.front().c_str());
            return 1;
        }
        std::printf("first pass: %zu chunks in %.0f ms (%d frames, longest %.2f ms)\n", tm->terrainChunkDictionary.size(),
                    passMs, passFrames, longestPassFrame);
        {
            const TerrainManager::WorkFigures& w = tm->Figures();
            const double chunks = static_cast<double>(std::max<size_t>(1, tm->terrainChunkDictionary.size()));
            std::printf("first pass on the main thread: builds %.1f ms, grids %.1f ms, %.3f ms per chunk\n", w.buildMs,
                        w.gridMs, (w.buildMs + w.gridMs) / chunks);
        }
        // A slow machine takes more frames over the pass: what draws afterwards must not see how many.
        engine::Random::Seed(static_cast<uint64_t>(static_cast<uint32_t>(options.seed)) + 1u);

        PlayerControl* player = nullptr;
        engine::FollowCameraRig* rig = nullptr;
        if (options.player) {
            world->PlacePlayerOnGround();
            if (const auto& tmpl = gm->gameResourcesConfig ? gm->gameResourcesConfig->playerFollowCamera : nullptr)
                if (engine::SceneObject* cam = engine.Instantiate(*tmpl)) rig = cam->GetInChildren<engine::FollowCameraRig>(true);
            if (rig == nullptr) {
                std::fprintf(stderr, "world-walk: the resource configuration has no follow camera\n");
                return 1;
            }
            rig->followTarget = viewer;
            rig->lookAtTarget = viewer;
            rig->horizontalAxisValue = 90.0f;  // along +x, outwards
            rig->Snap();
            world->InitWorld();
            player = viewer->Get<PlayerControl>();
        }
        const bool scripted = options.player && (headless || options.route);
        Route route;
        if (options.player && !scripted) engine.GetBackend().SetCursorLocked(true);

        std::unique_ptr<MonsterWalk> monsters;
        if (options.monsters) {
            monsters = std::make_unique<MonsterWalk>(engine, *tm, options.cycle);
            // Stand the player on the ground the first pass has built.
            engine::RaycastHit hits[8];
            const int n = engine::Physics::Raycast(viewer->Position() + glm::vec3(0, 100, 0), glm::vec3(0, -1, 0), 200,
                                                   hits, 8, engine::kAllLayers, engine::TriggerPolicy::Ignore);
            for (int i = 0; i < n; ++i)
                if (hits[i].collider->Owner()->CompareTag("Ground")) {
                    viewer->SetPosition(hits[i].point + glm::vec3(0, 0.05f, 0));
                    break;
                }
            if (auto* mover = viewer->Get<engine::CharacterMover>()) mover->Hold(false);
        }
        double attackSeen = -1.0;
        bool chaseSaved = options.chaseScreenshot.empty(), attackSaved = options.attackScreenshot.empty();
        // A requested fight screenshot that is not on disk at the end fails the walk.
        bool chaseWritten = false, attackWritten = false;
        auto shoot = [&](const std::string& path, const char* what) {
            if (engine.GetBackend().SaveScreenshot(path)) {
                std::printf("%s screenshot: %s\n", what, path.c_str());
                return true;
            }
            std::fprintf(stderr, "world-walk: no %s screenshot written (%s)\n", what, headless ? "headless" : "error");
            return false;
        };

        // The walk: one line per second of game time.
        constexpr double kSlowFrameMs = 8.0;
        size_t slowFrames = 0, slowCpuFrames = 0, walkFrames = 0;
        double longest = 0.0, longestOverall = 0.0, longestCpu = 0.0;
        size_t mostStored = 0;
        auto last = Clock::now();
        double sinceReport = 0.0, walked = 0.0;
        for (int f = 0; f < options.frames; ++f) {
            float dt = options.dt;
            if (!headless) {
                const auto now = Clock::now();
                dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
                last = now;
            }
            const glm::vec3 before = WorldFrame::GetCameraOffsetPosition();
            if (!options.player) {
                const glm::vec3 step = monsters ? monsters->WalkStep(*viewer, heading, options.speed, dt)
                                                : heading * (options.speed * dt);
                viewer->SetPosition(viewer->Position() + step);
                if (!monsters || !monsters->FaceFight(*camera, *viewer)) PlaceCamera(*camera, *viewer, heading);
                if (monsters) monsters->Step(dt);
            } else if (scripted) {
                route.Step(dt, engine, *player, *rig);
            } else {
                // The tool's own input path: keys walk relative to the camera, the mouse turns it.
                const engine::InputState& in = engine.Input();
                const float h = (in.KeyDown(engine::Key::D) ? 1.0f : 0.0f) - (in.KeyDown(engine::Key::A) ? 1.0f : 0.0f);
                const float v = (in.KeyDown(engine::Key::W) ? 1.0f : 0.0f) - (in.KeyDown(engine::Key::S) ? 1.0f : 0.0f);
                player->GetInput(h, v);
                rig->horizontalAxisValue += in.mouseDelta.x * 0.2f;
                rig->verticalAxisValue -= in.mouseDelta.y * 0.002f;
                if (in.mousePressed[0]) player->Interactor();
                if (in.KeyPressed(engine::Key::Escape)) break;
            }
            const double ms = frame(dt);
            walked += glm::length(glm::vec2(WorldFrame::GetCameraOffsetPosition().x - before.x,
                                            WorldFrame::GetCameraOffsetPosition().z - before.z));
            if (route.walkShotDue) {
                route.walkShotDue = false;
                if (!options.walkScreenshot.empty() && engine.GetBackend().SaveScreenshot(options.walkScreenshot))
                    std::printf("screenshot: %s\n", options.walkScreenshot.c_str());
            }
            if (route.strikeShotDue) {
                route.strikeShotDue = false;
                if (!options.screenshot.empty() && engine.GetBackend().SaveScreenshot(options.screenshot))
                    std::printf("screenshot: %s\n", options.screenshot.c_str());
                options.screenshot.clear();  // taken at the strike, not at the end
            }
            if (monsters) {
                const MonsterWalk::Counts m = monsters->Count();
                if (!chaseSaved && m.chasing > 0) {
                    chaseWritten = shoot(options.chaseScreenshot, "chase");
                    chaseSaved = true;
                }
                if (m.attacking > 0 && attackSeen < 0.0) attackSeen = engine.Time().time;
                // A little after the wind-up, with the strike under way.
                if (!attackSaved && attackSeen >= 0.0 && engine.Time().time - attackSeen >= 0.3) {
                    attackWritten = shoot(options.attackScreenshot, "attack");
                    attackSaved = true;
                }
            }
            longest = std::max(longest, ms);
            longestOverall = std::max(longestOverall, ms);
            ++walkFrames;
            if (ms > kSlowFrameMs) {
                ++slowFrames;
                reportSlowFrame(ms);
            }
            if (frameCpuMs > kSlowFrameMs) ++slowCpuFrames;
            longestCpu = std::max(longestCpu, frameCpuMs);
            sinceReport += dt;
            if (sinceReport >= 1.0 || f + 1 == options.frames) {
                const Counts c = Count(*tm);
                mostStored = std::max(mostStored, c.stored);
                if (options.player)
                    std::printf("t=%5.1fs player (%.1f, %.1f, %.1f) offset (%.0f, %.0f) ", engine.Time().time,
                                WorldFrame::GetCameraOffsetPosition().x, WorldFrame::GetCameraOffsetPosition().y,
                                WorldFrame::GetCameraOffsetPosition().z, WorldFrame::worldTerrainOffset().x + 0.0f,
                                WorldFrame::worldTerrainOffset().z + 0.0f);
                std::printf("t=%5.1fs x=%7.1f stored %3zu shown %3zu pooled %5zu placed %5zu longest frame %.2f ms",
                            engine.Time().time, WorldFrame::GetCameraOffsetPosition().x, c.stored, c.shown, c.pooled,
                            c.placed, longest);
                if (monsters) {
                    const MonsterWalk::Counts m = monsters->Count();
                    std::printf(" | monsters %d (patrol %d, chase %d, attack %d), dying %d", m.alive, m.patrolling,
                                m.chasing, m.attacking, m.dead);
                }
                if (!headless) {
                    const engine::RenderStats& r = engine::RenderStats::Last();
                    std::printf(" | draw calls %d, cpu %.2f ms", r.drawCalls, r.CpuMilliseconds());
                }
                std::printf("\n");
                std::fflush(stdout);
                sinceReport = 0.0;
                longest = 0.0;
            }
            if (engine.QuitRequested()) break;
            // Both fight screenshots asked for and saved: the walk has shown what it was run for.
            if (monsters && chaseSaved && attackSaved &&
                !(options.chaseScreenshot.empty() && options.attackScreenshot.empty()))
                break;
        }
        std::printf("walked %.0f units; longest frame %.2f ms; %zu of %zu frames over %.0f ms; most stored %zu; resident %.1f MB "
                    "at start, %.1f MB at end\n",
                    walked, longestOverall, slowFrames, walkFrames, kSlowFrameMs, mostStored, residentAtStart,
                    ResidentMegabytes());
        std::printf("main-thread CPU per frame: longest %.2f ms; %zu frames over %.0f ms\n", longestCpu, slowCpuFrames,
                    kSlowFrameMs);
        PrintStreamingWork(*tm);
        if (!tm->workerFailures.empty()) exitCode = 1;
        if (!options.chaseScreenshot.empty() && !chaseWritten) {
            if (!chaseSaved) std::fprintf(stderr, "world-walk: no chase screenshot: no monster chased the player\n");
            exitCode = 1;
        }
        if (!options.attackScreenshot.empty() && !attackWritten) {
            if (!attackSaved) std::fprintf(stderr, "world-walk: no attack screenshot: no monster struck the player\n");
            exitCode = 1;
        }
        if (!options.screenshot.empty()) {
            if (engine.GetBackend().SaveScreenshot(options.screenshot))
                std::printf("screenshot: %s\n", options.screenshot.c_str());
            else
                std::fprintf(stderr, "world-walk: no screenshot written (%s)\n", headless ? "headless" : "error");
        }
        {
            // Heap per stored chunk: every stored chunk built, then dropped (its resources back to the
            // pool first, which is not the chunks'); what malloc gets back is what the chunks held.
            if (tm->WorkerPool()) tm->WorkerPool()->WaitIdle();
            for (int k = 0; k < 600 && !tm->IsTerrainGenerated(); ++k) frame(options.dt);
            const size_t stored = tm->terrainChunkDictionary.size();
            const size_t heapBefore = HeapInUse();
            for (const auto& [coord, chunk] : tm->terrainChunkDictionary) {
                chunk->ReturnAllObjectsToPool();
                if (NavigationGroup* group = tm->navigationGroup.Get()) group->RemoveChunkNavigationGrid(coord);
                if (engine::SceneObject* o = chunk->chunkMeshObject.Get()) engine.Destroy(o);
            }
            tm->terrainChunkDictionary.clear();
            tm->tempDestoryChunkQueue.clear();
            frame(options.dt);
            const size_t heapAfter = HeapInUse();
            const double held = heapBefore > heapAfter ? static_cast<double>(heapBefore - heapAfter) : 0.0;
            std::printf("heap: %.1f MB in use with %zu stored chunks, %.1f MB freed when they are dropped: %.1f KB per "
                        "stored chunk\n",
                        static_cast<double>(heapBefore) / (1024.0 * 1024.0), stored, held / (1024.0 * 1024.0),
                        stored > 0 ? held / 1024.0 / static_cast<double>(stored) : 0.0);
        }
        engine.Shutdown();
    }
    return exitCode;
}
