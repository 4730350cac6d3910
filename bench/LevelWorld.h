#pragma once
// The level's world, headless, as the level load makes it up to the terrain: the start-up scene's managers,
// the level scene, the pool and the terrain manager, with a viewer at the inner edge of the first level's
// ring. Shared by the world benchmarks so that they measure the same world.
#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/LevelConfig.h"
#include "core/ObjectPoolManager.h"
#include "game/GameManager.h"
#include "screens/StartUIView.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

#include <memory>

// One game frame at 60 a second.
constexpr float kStep = 1.0f / 60.0f;

struct LevelObjects {
    std::shared_ptr<LevelConfig> level;  // the first level
    engine::SceneObject* viewer = nullptr;
    TerrainManager* terrain = nullptr;  // null when the world could not be set up
};

// `workers` is the terrain manager's worker count (0: as the game runs it). Nothing streams yet.
inline LevelObjects MakeLevelObjects(engine::Engine& engine, int workers = 0) {
    LevelObjects out;
    engine::Log::SetConsole(false);
    if (!engine.Scenes().LoadNow("Bootstrap")) return out;
    engine.RunFirstSceneHooks();
    engine.Frame(kStep);
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) return out;
    if (StartUIView* start = engine.FindFirst<StartUIView>()) engine.Destroy(start->Owner());
    const auto levels = GameConfigUtility::GetAllConfig<LevelConfig>();
    if (!levels || levels->empty()) return out;
    out.level = levels->begin()->second;
    engine.Scenes().LoadNow("GrassWorld(Test)");
    const glm::vec3 start(out.level->areaType.areaRange.x, 0.0f, 0.0f);
    WorldFrame::SetWorldTerrainOffset(glm::round(start / 512.0f) * 512.0f);
    out.viewer = engine.CreateObject("Player");
    out.viewer->SetTag("Player");
    out.viewer->SetPosition(WorldFrame::ToScene(start));
    WorldFrame::SetCameraTarget(out.viewer);
    auto* pool = engine.CreateObject("ObjectPoolManager")->Add<ObjectPoolManager>();
    out.terrain = engine.CreateObject("TerrainManager")->Add<TerrainManager>();
    out.terrain->workerCount = workers;
    gm->objectPoolManager = pool;
    gm->terrainManager = out.terrain;
    return out;
}

// Streams the level's terrain from seed 42 and runs frames until the completion test fires; false when it
// does not within `maxFrames` or a worker fails. `frames` is how many it ran.
inline bool StreamFirstPass(engine::Engine& engine, const LevelObjects& world, int maxFrames, int& frames) {
    bool complete = false;
    world.terrain->LoadTerrain(42, world.level->areaType.biomeConfig, [] {}, [] {});
    world.terrain->StartWaitGenTerrainComplete([&] { complete = true; });
    for (frames = 0; frames < maxFrames && !complete && world.terrain->workerFailures.empty(); ++frames)
        engine.Frame(kStep);
    return complete;
}
