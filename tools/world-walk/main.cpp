// Streams a level world around a viewer walking in a straight line, through the game's own terrain
// manager, entity pool and navigation group:
//   world-walk SEED [--level NAME] [--frames N] [--speed S] [--workers N] [--screenshot PATH] [--headless]
//              [--monsters] [--cycle S] [--chase-screenshot PATH] [--attack-screenshot PATH]
// NAME is a level's asset name (L0_FirstSteps) or its configUUID; the first level by default. It
// prints the first pass's wall time, then every second of the walk the stored and shown chunks, the
// pooled and placed entities and the longest frame, and at the end the resident memory. With a
// window the world is drawn from a camera behind and above the viewer. With --monsters the viewer is the
// game's player and the real spawner tops up monsters every S seconds of game time (10 by default); the
// lines then count them by state, the camera turns to the nearest hunting monster, and a screenshot is
// saved when a monster first chases the player and when one first strikes (the walk ends once both are).
#include "MonsterWalk.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/LevelConfig.h"
#include "core/ObjectPoolManager.h"
#include "entities/Entity.h"
#include "game/GameManager.h"
#include "screens/StartUIView.h"
#include "world/TerrainChunkGenerator.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/SceneManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int32_t seed = 0;
    std::string level;
    int frames = 600;
    float speed = 6.0f;
    int workers = 0;
    std::string screenshot;
    bool headless = false;
    bool monsters = false;
    float cycle = 10.0f;
    std::string chaseScreenshot, attackScreenshot;
};

const char* kUsage =
    "usage: world-walk SEED [--level NAME] [--frames N] [--speed S] [--workers N] [--screenshot PATH] [--headless]\n"
    "                  [--monsters] [--cycle S] [--chase-screenshot PATH] [--attack-screenshot PATH]";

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
        } else if (a == "--level") {
            if (!value(v) || v.empty()) return error = "--level needs a name", false;
            o.level = v;
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0) return error = "--frames needs a count", false;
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
        } else if (!haveSeed && ParseNumber(a, o.seed)) {
            haveSeed = true;
        } else {
            return error = "unknown argument: " + std::string(a), false;
        }
    }
    if (!haveSeed) return error = "SEED is missing", false;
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
    int exitCode = 0;
    {
        engine::Engine engine(std::move(backend));
        const bool headless = engine.GetBackend().IsHeadless();
        if (!engine.Scenes().LoadNow("Bootstrap")) {
            std::fprintf(stderr, "world-walk: the start-up scene could not be loaded\n");
            return 1;
        }
        engine.RunFirstSceneHooks();
        engine.Frame(1.0f / 60.0f);
        GameManager* gm = GameManager::Instance();
        if (gm == nullptr || !gm->IsStarted()) {
            std::fprintf(stderr, "world-walk: the game manager did not start\n");
            return 1;
        }
        if (StartUIView* start = engine.FindFirst<StartUIView>()) engine.Destroy(start->Owner());  // the world, not the menu
        const std::shared_ptr<LevelConfig> level = FindLevel(options.level);
        if (!level || !level->areaType.biomeConfig) {
            std::fprintf(stderr, "world-walk: no level '%s' with a biome configuration\n", options.level.c_str());
            return 1;
        }

        // The level's objects, as the level load makes them. The viewer starts at the inner edge
        // of the level's ring and walks outwards along +x.
        engine.Scenes().LoadNow("GrassWorld(Test)");
        const glm::vec3 heading(1.0f, 0.0f, 0.0f);
        const glm::vec3 start = heading * level->areaType.areaRange.x;
        WorldFrame::SetWorldTerrainOffset(glm::round(start / 512.0f) * 512.0f);
        engine::SceneObject* viewer = options.monsters ? MonsterWalk::MakePlayer(engine, WorldFrame::ToScene(start)) : nullptr;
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
        engine::SceneObject* camera = engine.CreateObject("MainCamera");
        camera->SetTag("MainCamera");
        camera->Add<engine::Camera>();
        PlaceCamera(*camera, *viewer, heading);

        std::printf("world-walk: seed %d, level %s (%s), %d workers\n", options.seed, level->levelName.c_str(),
                    level->Key().c_str(), options.workers > 0 ? options.workers : ChunkWorkerPool::DefaultWorkerCount());
        const double residentAtStart = ResidentMegabytes();

        auto frame = [&](float dt) {
            const auto t0 = Clock::now();
            engine.GetBackend().PumpEvents(engine.Input());
            engine.Frame(dt);
            return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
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
        }
        double attackSeen = -1.0;
        bool chaseSaved = options.chaseScreenshot.empty(), attackSaved = options.attackScreenshot.empty();
        auto shoot = [&](const std::string& path, const char* what) {
            if (engine.GetBackend().SaveScreenshot(path)) std::printf("%s screenshot: %s\n", what, path.c_str());
            else std::fprintf(stderr, "world-walk: no %s screenshot written (%s)\n", what, headless ? "headless" : "error");
        };

        // The walk: one line per second of game time.
        double longest = 0.0, longestOverall = 0.0;
        size_t mostStored = 0;
        auto last = Clock::now();
        double sinceReport = 0.0, walked = 0.0;
        for (int f = 0; f < options.frames; ++f) {
            float dt = 1.0f / 60.0f;
            if (!headless) {
                const auto now = Clock::now();
                dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
                last = now;
            }
            viewer->SetPosition(viewer->Position() + heading * (options.speed * dt));
            walked += options.speed * dt;
            if (!monsters || !monsters->FaceFight(*camera, *viewer)) PlaceCamera(*camera, *viewer, heading);
            if (monsters) monsters->Step(dt);
            const double ms = frame(dt);
            if (monsters) {
                const MonsterWalk::Counts m = monsters->Count();
                if (!chaseSaved && m.chasing > 0) {
                    shoot(options.chaseScreenshot, "chase");
                    chaseSaved = true;
                }
                if (m.attacking > 0 && attackSeen < 0.0) attackSeen = engine.Time().time;
                // A little after the wind-up, with the strike under way.
                if (!attackSaved && attackSeen >= 0.0 && engine.Time().time - attackSeen >= 0.3) {
                    shoot(options.attackScreenshot, "attack");
                    attackSaved = true;
                }
            }
            longest = std::max(longest, ms);
            longestOverall = std::max(longestOverall, ms);
            sinceReport += dt;
            if (sinceReport >= 1.0 || f + 1 == options.frames) {
                const Counts c = Count(*tm);
                mostStored = std::max(mostStored, c.stored);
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
        std::printf("walked %.0f units; longest frame %.2f ms; most stored %zu; resident %.1f MB at start, %.1f MB at end\n",
                    walked, longestOverall, mostStored, residentAtStart, ResidentMegabytes());
        if (!tm->workerFailures.empty()) exitCode = 1;
        if (!options.screenshot.empty()) {
            if (engine.GetBackend().SaveScreenshot(options.screenshot))
                std::printf("screenshot: %s\n", options.screenshot.c_str());
            else
                std::fprintf(stderr, "world-walk: no screenshot written (%s)\n", headless ? "headless" : "error");
        }
        engine.Shutdown();
    }
    return exitCode;
}
