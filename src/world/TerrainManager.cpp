#include "world/TerrainManager.h"

#include "GameConfig/GameRuntimeConfig.h"
#include "game/GameManager.h"
#include "navigation/NavigationGroup.h"
#include "world/TerrainChunkGenerator.h"
#include "world/WorldFrame.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <unordered_set>
#include <utility>

namespace {
constexpr int kWidestPass = 2 * GameRuntimeConfig::kMaxChunksVisibleInViewDst + 1;
static_assert(kWidestPass * kWidestPass <= static_cast<int>(TerrainManager::kMaxStoredChunks),
              "the widest first pass must fit the stored chunks");
}  // namespace

ENGINE_REGISTER_COMPONENT(TerrainManager);

TerrainManager::~TerrainManager() { StopWorkers(); }

void TerrainManager::OnDestroyed() { StopWorkers(); }

void TerrainManager::StopWorkers() {
    // Queued jobs go unrun; running ones finish into a closed queue.
    if (pool_) pool_->CancelQueued();
    if (terrainChunkDataThreadInfoQueue) terrainChunkDataThreadInfoQueue->Close();
    pool_.reset();
}

void TerrainManager::LoadTerrain(int32_t worldSeed, std::shared_ptr<BiomeConfig> tempBiomeConfig,
                                 std::function<void()> onSuccess, std::function<void()> onFailure) {
    GameManager* gm = GameManager::Instance();
    gameRuntimeConfig = gm ? gm->gameRuntimeConfig : nullptr;
    if (!gameRuntimeConfig) {
        // Nothing to stream from; a worker would only fail on every chunk.
        engine::Log::Error("TerrainManager: GameRuntimeConfig is Null");
        if (onFailure) onFailure();
        return;
    }
    currentBiomeConfig = std::move(tempBiomeConfig);
    chunksVisibleInViewDst = gameRuntimeConfig->chunksVisibleInViewDst;
    navigationGroup = Owner()->GetOrAdd<NavigationGroup>();
    seed = worldSeed;
    viewerPosition = viewerOldPosition = WorldFrame::GetCameraOffsetPosition();

    engine::Engine& engine = engine::Engine::Current();
    terrainChunkRoot = engine.CreateObject("TerrainChunkRoot");
    terrainEntityRoot = engine.CreateObject("TerrainEntityRoot");
    WorldFrame::SetTerrainEntityRoot(terrainEntityRoot.Get());
    WorldFrame::SetNavigationGroup(navigationGroup.Get());
    if (!pool_) pool_ = std::make_unique<ChunkWorkerPool>(workerCount);

    engine::Handle<TerrainManager> self(this);
    updateEvent.AddListener([self] {
        if (self) self->FrameStep();
    });
    WorldFrame::AddWorldOffsetListener(self, [self] {
        if (self) self->TerrainChunkSetOffset();
    });
    loaded_ = true;
    UpdataVisibleChunks();
    if (onSuccess) onSuccess();
}

void TerrainManager::StartWaitGenTerrainComplete(std::function<void()> onComplete) {
    engine::Handle<TerrainManager> self(this);
    waitGenTerrainComplete.AddListener([self, onComplete = std::move(onComplete)] {
        if (!self || !self->IsTerrainGenerated()) return;
        if (onComplete) onComplete();
        self->waitGenTerrainComplete.RemoveAllListeners();
        engine::Log::Info("地形加载完毕，执行一次事件");
    });
}

void TerrainManager::AddUpdateChunkEvent(std::function<void()> action) { updateChunkEvent.AddListener(std::move(action)); }

glm::ivec2 TerrainManager::ChunkCoordOf(const glm::vec3& worldPosition) {
    // nearbyint rounds halves to even in the default rounding mode.
    return glm::ivec2(static_cast<int>(std::nearbyint(worldPosition.x / static_cast<float>(kChunkSize))),
                      static_cast<int>(std::nearbyint(worldPosition.z / static_cast<float>(kChunkSize))));
}

glm::ivec2 TerrainManager::GetCurrentCoord() const { return ChunkCoordOf(viewerPosition); }

std::shared_ptr<TerrainChunk> TerrainManager::GetCurrentCoord(const glm::vec3& pos) const {
    const auto it = terrainChunkDictionary.find(ChunkCoordOf(WorldFrame::ToWorld(pos)));
    return it == terrainChunkDictionary.end() ? nullptr : it->second;
}

void TerrainManager::UpdataVisibleChunks() {
    const glm::ivec2 c = GetCurrentCoord();
    viewerOldPosition = viewerPosition;
    UpdateAndAddChunks(c, chunksVisibleInViewDst);
    updateChunkEvent.Invoke();
    if (isDebug) engine::Log::Info("更新可视范围内区块");
}

void TerrainManager::RecheckVisibleChunksNow() {
    if (!loaded_) return;
    viewerPosition = WorldFrame::GetCameraOffsetPosition();
    UpdataVisibleChunks();
    while (!pendingRechecks_.empty()) {
        const std::shared_ptr<TerrainChunk> chunk = pendingRechecks_.front().lock();
        pendingRechecks_.pop_front();
        if (chunk) chunk->UpdateTerrainChunk();
    }
}

void TerrainManager::UpdateAndAddChunks(glm::ivec2 c, int32_t n) {
    for (int32_t dy = -(n + 2); dy <= n + 2; ++dy)
        for (int32_t dx = -(n + 2); dx <= n + 2; ++dx) UpdateChunk({c.x + dx, c.y + dy});
    if (!pendingRechecks_.empty()) {
        // Spread over frames, the nearest go first: the ground the viewer walks onto must collide before
        // the far rim is tidied, however few re-checks a slow frame affords. A chunk still waiting from an
        // earlier pass waits once: slow frames would otherwise pile up every pass's square.
        const engine::SceneObject* viewer = WorldFrame::cameraTarget();
        const glm::vec3 at = viewer ? viewer->Position() : glm::vec3(0.0f);
        const auto distance = [&at](const std::weak_ptr<TerrainChunk>& w) {
            const auto chunk = w.lock();
            const engine::SceneObject* o = chunk ? chunk->chunkMeshObject.Get() : nullptr;
            return o ? glm::length(o->Position() - at) : std::numeric_limits<float>::max();
        };
        std::vector<std::pair<float, std::weak_ptr<TerrainChunk>>> order;
        order.reserve(pendingRechecks_.size());
        for (auto& w : pendingRechecks_) order.emplace_back(distance(w), std::move(w));
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        pendingRechecks_.clear();
        std::unordered_set<const TerrainChunk*> queued;
        for (auto& [d, w] : order) {
            const auto chunk = w.lock();
            if (chunk && queued.insert(chunk.get()).second) pendingRechecks_.push_back(std::move(w));
        }
    }
    for (int32_t dy = -n; dy <= n; ++dy)
        for (int32_t dx = -n; dx <= n; ++dx) AddChunk({c.x + dx, c.y + dy});
}

void TerrainManager::UpdateChunk(glm::ivec2 coord) {
    const auto it = terrainChunkDictionary.find(coord);
    if (it == terrainChunkDictionary.end()) return;
    // Under a frame budget the re-checks of a pass are spread over the next frames: a chunk that
    // shows or hides moves its resources and its grid, and a pass changes two dozen of them.
    if (maxBuildMillisPerFrame > 0.0) pendingRechecks_.push_back(it->second);
    else it->second->UpdateTerrainChunk();
}

void TerrainManager::AddChunk(glm::ivec2 coord) {
    if (terrainChunkDictionary.count(coord) != 0) {
        if (isDebug) engine::Log::Info("该区域已存在");
        return;
    }
    auto chunk = TerrainChunk::Create(kChunkSize, coord, terrainChunkRoot.Get(), gameRuntimeConfig, currentBiomeConfig, this);
    terrainChunkDictionary.emplace(coord, chunk);
    tempDestoryChunkQueue.push_back(std::move(chunk));
}

void TerrainManager::TerrainChunkSetOffset() {
    for (const auto& [coord, chunk] : terrainChunkDictionary) chunk->UpdateChunkOffset();
}

void TerrainManager::RequesTerrainChunkTempData(const std::shared_ptr<TerrainChunk>& chunk,
                                                std::function<void(TerrainChunkTempData)> callback) {
    if (!pool_) pool_ = std::make_unique<ChunkWorkerPool>(workerCount);
    // Values only: the job never sees the chunk or the manager.
    TerrainChunkTempData::Source source;
    source.coord = chunk->coord;
    source.chunkSize = chunk->chunkSize;
    source.biomeScale = chunk->biomeScale;
    source.seed = seed;
    source.gameRuntimeConfig = chunk->gameRuntimeConfig;
    source.biomeConfig = chunk->biomeConfig;
    pool_->Post([queue = terrainChunkDataThreadInfoQueue, source, callback = std::move(callback)]() mutable {
        TerrainThreadInfo<TerrainChunkTempData> info;
        info.callback = std::move(callback);
        info.coord = source.coord;
        try {
            info.parameter = TerrainChunkTempData(source);
        } catch (const std::exception& e) {
            info.error = fmt::format("区块 ({0}, {1}) 数据生成失败: {2}", source.coord.x, source.coord.y, e.what());
        } catch (...) {
            info.error = fmt::format("区块 ({0}, {1}) 数据生成失败", source.coord.x, source.coord.y);
        }
        queue->Push(std::move(info));
    });
}

bool TerrainManager::IsTerrainGenerated() const {
    if (terrainChunkDataThreadInfoQueue->Count() != 0) return false;
    for (const auto& [coord, chunk] : terrainChunkDictionary) {
        const TerrainChunkGenerator* generator = chunk->chunkGenerator.Get();
        if (generator == nullptr || !generator->isGeneratorComplete) return false;
    }
    return true;
}

void TerrainManager::NoteNavigationMillis(double millis) {
    // A slow average: one stalled build should not starve the next frames.
    navigationMillis_ = navigationMillis_ == 0.0 ? millis : navigationMillis_ * 0.9 + millis * 0.1;
}

void TerrainManager::OnFrame() { updateEvent.Invoke(); }

void TerrainManager::OnPhysicsStep() { waitGenTerrainComplete.Invoke(); }

void TerrainManager::FrameStep() {
    const auto start = std::chrono::steady_clock::now();
    viewerPosition = WorldFrame::GetCameraOffsetPosition();
    if (glm::length(viewerPosition - viewerOldPosition) >= kRecheckDistance) UpdataVisibleChunks();
    RunPendingRechecks(start);
    DrainResults(start);
    EvictOne();
}

double TerrainManager::MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void TerrainManager::RunPendingRechecks(std::chrono::steady_clock::time_point start) {
    bool first = true;
    while (!pendingRechecks_.empty()) {
        if (!first && maxBuildMillisPerFrame > 0.0 && MillisSince(start) >= maxBuildMillisPerFrame) break;
        first = false;
        const std::shared_ptr<TerrainChunk> chunk = pendingRechecks_.front().lock();
        pendingRechecks_.pop_front();
        if (chunk) chunk->UpdateTerrainChunk();
    }
}

void TerrainManager::DrainResults(std::chrono::steady_clock::time_point start) {
    std::erase_if(awaitingGrid_, [](const std::weak_ptr<TerrainChunk>& w) {
        const auto c = w.lock();
        return !c || !c->chunkGenerator || c->chunkGenerator->isGeneratorComplete;
    });
    size_t taken = 0;
    while (taken < terrainChunkDataThreadInfoQueue->Count()) {
        if (maxBuildMillisPerFrame > 0.0 && taken > 0) {
            const double spent = MillisSince(start);
            const double grids = navigationMillis_ * static_cast<double>(awaitingGrid_.size());
            if (spent + grids >= maxBuildMillisPerFrame) break;
        }
        TerrainThreadInfo<TerrainChunkTempData> info;
        if (!terrainChunkDataThreadInfoQueue->TryPop(info)) break;
        ++taken;
        if (!info.error.empty()) {
            engine::Log::Error(info.error);
            workerFailures.push_back(info.error);
            workerFailureEvent.Invoke(info.error);
            continue;
        }
        const glm::ivec2 coord = info.coord;
        if (info.callback) engine::Engine::Guard("chunk build", [&] { info.callback(std::move(info.parameter)); });
        if (auto it = terrainChunkDictionary.find(coord); it != terrainChunkDictionary.end()) awaitingGrid_.push_back(it->second);
    }
}

void TerrainManager::EvictOne() {
    if (tempDestoryChunkQueue.size() <= kMaxStoredChunks) return;
    std::shared_ptr<TerrainChunk> oldest = tempDestoryChunkQueue.front();
    tempDestoryChunkQueue.pop_front();
    engine::SceneObject* object = oldest->chunkMeshObject.Get();
    if (object != nullptr && object->IsActiveLocally()) {
        tempDestoryChunkQueue.push_back(std::move(oldest));
        return;
    }
    terrainChunkDictionary.erase(oldest->coord);
    if (object != nullptr) engine::Engine::Current().Destroy(object);
    if (isDebug) engine::Log::InfoF("删除区块:({0}, {1})", oldest->coord.x, oldest->coord.y);
    // The record goes with the last owner: its meshes, texture and material copy with it.
}
