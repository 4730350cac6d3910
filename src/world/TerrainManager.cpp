#include "world/TerrainManager.h"

#include "GameConfig/GameRuntimeConfig.h"
#include "game/GameManager.h"
#include "navigation/NavigationGroup.h"
#include "world/TerrainChunkGenerator.h"
#include "world/WorldFrame.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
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

namespace {

// A piece of streaming work, timed twice: wall time is what the frame budget counts, the main thread's
// CPU time what the figures report (a loaded machine preempts, which is no cost of the work).
class PieceClock {
public:
    PieceClock() : wall_(std::chrono::steady_clock::now()), cpu_(CpuMillis()) {}
    double WallMs() const { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_).count(); }
    double CpuMs() const { return CpuMillis() - cpu_; }

private:
    static double CpuMillis() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

}  // namespace

TerrainManager::~TerrainManager() { StopWorkers(); }

void TerrainManager::OnDestroyed() { StopWorkers(); }

// Reached from both OnDestroyed and the destructor, so pool_ may already be null here. The queue
// is closed before the pool goes, so a job that ends during the teardown finds it closed.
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
    // Equal positions make the 32-unit count in FrameStep start from here, since the first pass is
    // made below.
    viewerPosition = viewerOldPosition = WorldFrame::GetCameraOffsetPosition();

    engine::Engine& engine = engine::Engine::Current();
    terrainChunkRoot = engine.CreateObject("TerrainChunkRoot");
    terrainEntityRoot = engine.CreateObject("TerrainEntityRoot");
    WorldFrame::SetTerrainEntityRoot(terrainEntityRoot.Get());
    WorldFrame::SetNavigationGroup(navigationGroup.Get());
    if (!pool_) pool_ = std::make_unique<ChunkWorkerPool>(workerCount);

    // The listeners hold a handle rather than this, so a call that arrives after the manager is
    // gone does nothing.
    engine::Handle<TerrainManager> self(this);
    updateEvent.AddListener([self] {
        if (self) self->FrameStep();
    });
    WorldFrame::AddWorldOffsetListener(self, [self] {
        if (self) self->TerrainChunkSetOffset();
    });
    loaded_ = true;
    // Needs the config, the view distance, the roots and the viewer position set above, because
    // AddChunk hands them on to new chunks. onSuccess then means that streaming has begun: worker
    // results are delivered only by later FrameStep calls.
    UpdataVisibleChunks();
    if (onSuccess) onSuccess();
}

void TerrainManager::StartWaitGenTerrainComplete(std::function<void()> onComplete) {
    engine::Handle<TerrainManager> self(this);
    // Polled on each physics step through OnPhysicsStep. Clearing the event after onComplete is
    // what makes the notice fire once.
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

// The dictionary is keyed by world coordinates, so the scene position gets the offset added before
// the lookup.
std::shared_ptr<TerrainChunk> TerrainManager::GetCurrentCoord(const glm::vec3& pos) const {
    const auto it = terrainChunkDictionary.find(ChunkCoordOf(WorldFrame::ToWorld(pos)));
    return it == terrainChunkDictionary.end() ? nullptr : it->second;
}

void TerrainManager::UpdataVisibleChunks() {
    const PieceClock clock;
    const glm::ivec2 c = GetCurrentCoord();
    viewerOldPosition = viewerPosition;
    UpdateAndAddChunks(c, chunksVisibleInViewDst);
    const double cpu = clock.CpuMs();
    Charge(clock.WallMs(), cpu);
    figures_.longestPassMs = std::max(figures_.longestPassMs, cpu);
    ++figures_.passes;
    // After the pass's hides: a monster on a chunk this pass hid despawns in this pass.
    updateChunkEvent.Invoke();
    if (isDebug) engine::Log::Info("更新可视范围内区块");
}

void TerrainManager::RecheckVisibleChunksNow() {
    if (!loaded_) return;
    viewerPosition = WorldFrame::GetCameraOffsetPosition();
    UpdataVisibleChunks();
    // Empties the whole queue, including re-checks left over from earlier passes. Each entry is
    // popped before its chunk runs, and the locked pointer keeps the chunk alive during the call.
    while (!pendingRechecks_.empty()) {
        const std::shared_ptr<TerrainChunk> chunk = pendingRechecks_.front().lock();
        pendingRechecks_.pop_front();
        if (chunk) chunk->UpdateTerrainChunk();
    }
}

// Re-checks a square two chunks wider than the one it fills, so chunks just left behind are
// visited too; two chunks are the 32 units of kRecheckDistance. With n = 6 that is 17 x 17
// coordinates re-checked and 13 x 13 filled. Re-checks come first, so chunks added by this pass
// are not among them.
void TerrainManager::UpdateAndAddChunks(glm::ivec2 c, int32_t n) {
    for (int32_t dy = -(n + 2); dy <= n + 2; ++dy)
        for (int32_t dx = -(n + 2); dx <= n + 2; ++dx) UpdateChunk({c.x + dx, c.y + dy});
    if (!pendingRechecks_.empty()) {
        // Spread over frames, the nearest go first: the ground the viewer walks onto must collide before
        // the far rim is tidied, however few re-checks a slow frame affords. A chunk still waiting from an
        // earlier pass waits once: slow frames would otherwise pile up every pass's square.
        const engine::SceneObject* viewer = WorldFrame::cameraTarget();
        const glm::vec3 at = viewer ? viewer->Position() : glm::vec3(0.0f);
        // Both positions are scene positions, so the world offset plays no part. A chunk that is
        // gone or has no mesh object gets the largest float and sorts last.
        const auto distance = [&at](const std::weak_ptr<TerrainChunk>& w) {
            const auto chunk = w.lock();
            const engine::SceneObject* o = chunk ? chunk->chunkMeshObject.Get() : nullptr;
            return o ? glm::length(o->Position() - at) : std::numeric_limits<float>::max();
        };
        std::vector<std::pair<float, std::weak_ptr<TerrainChunk>>> order;
        order.reserve(pendingRechecks_.size());
        // The move inside the call is only a cast; w is emptied within emplace_back, after
        // distance(w) has read it.
        for (auto& w : pendingRechecks_) order.emplace_back(distance(w), std::move(w));
        // Compares distances only, as weak pointers have no order of their own. Stability keeps
        // equally distant chunks in queue order.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        pendingRechecks_.clear();
        std::unordered_set<const TerrainChunk*> queued;
        // Keeps the first entry for each chunk and drops expired ones.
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
    if (maxBuildMillisPerFrame <= 0.0) {
        it->second->UpdateTerrainChunk();
        return;
    }
    // Under a frame budget only the shows and collider switches wait for later frames, nearest first:
    // a chunk that shows places its resources and its grid, and a pass shows a dozen. Hides run now,
    // before the pass's despawn check, and a re-check that would change nothing is nothing to wait for.
    switch (it->second->WhatARecheckWouldDo()) {
        case TerrainChunk::Recheck::Hides:
            it->second->UpdateTerrainChunk();
            collidersMoved_ = true;
            break;
        case TerrainChunk::Recheck::Changes:
            pendingRechecks_.push_back(it->second);
            break;
        case TerrainChunk::Recheck::Nothing:
            break;
    }
}

// Does nothing for a stored coordinate, so overlapping passes can call it freely. The dictionary
// takes a copy of the pointer before the eviction queue takes the original, which leaves the queue
// in creation order.
void TerrainManager::AddChunk(glm::ivec2 coord) {
    if (terrainChunkDictionary.count(coord) != 0) {
        if (isDebug) engine::Log::Info("该区域已存在");
        return;
    }
    auto chunk = TerrainChunk::Create(kChunkSize, coord, terrainChunkRoot.Get(), gameRuntimeConfig, currentBiomeConfig, this);
    terrainChunkDictionary.emplace(coord, chunk);
    tempDestoryChunkQueue.push_back(std::move(chunk));
}

// Covers hidden stored chunks as well, so they are in the right place when shown again.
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
    // The job shares ownership of the queue, so it can still push after the manager is gone. The
    // callback only travels with the job and is called in DrainResults. Success or exception, an
    // entry with the coordinate is pushed, carrying either a result or an error text.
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
    // An empty queue does not rule out jobs still running; the per-chunk flags below cover those.
    if (terrainChunkDataThreadInfoQueue->Count() != 0) return false;
    for (const auto& [coord, chunk] : terrainChunkDictionary) {
        const TerrainChunkGenerator* generator = chunk->chunkGenerator.Get();
        if (generator == nullptr || !generator->isGeneratorComplete) return false;
    }
    return true;
}

void TerrainManager::QueueGridWork(std::function<void()> gridStep) { gridWork_.push_back(std::move(gridStep)); }

void TerrainManager::OnFrame() { updateEvent.Invoke(); }

void TerrainManager::OnPhysicsStep() {
    waitGenTerrainComplete.Invoke();
    RunGridWork();
}

void TerrainManager::Roll() {
    const int64_t frame = engine::Engine::HasCurrent() ? engine::Engine::Current().Time().frameCount : 0;
    if (frame == budgetFrame_) return;
    budgetFrame_ = frame;
    spentMs_ = 0.0;
    spentCpuMs_ = 0.0;
    piecesThisFrame_ = 0;
}

bool TerrainManager::MayRun(double estimateMs) {
    Roll();
    if (maxBuildMillisPerFrame <= 0.0 || piecesThisFrame_ == 0) return true;
    // A load's completion is awaited while its listener is there.
    const bool loading = waitGenTerrainComplete.ListenerCount() != 0;
    const double cap = loading ? std::max(maxBuildMillisPerFrame, loadingBuildMillisPerFrame) : maxBuildMillisPerFrame;
    // Every piece moves colliders, so the sync they bring is reserved too.
    return spentMs_ + estimateMs + syncCost_.ms <= cap;
}

void TerrainManager::Charge(double wallMs, double cpuMs) {
    Roll();
    spentMs_ += wallMs;
    spentCpuMs_ += cpuMs;
    ++piecesThisFrame_;
    figures_.longestFrameMs = std::max(figures_.longestFrameMs, spentCpuMs_);
}

double TerrainManager::ChargePiece(double wallMs, double cpuMs, Estimate& cost, double& longestMs) {
    cost.Note(wallMs);
    Charge(wallMs, cpuMs);
    longestMs = std::max(longestMs, cpuMs);
    return cpuMs;
}

void TerrainManager::SettlePhysics() {
    // The colliders this frame's work woke reach the physics world now, on this frame's account, not in
    // the next frame's physics step.
    if (!collidersMoved_) return;
    collidersMoved_ = false;
    const PieceClock clock;
    engine::Physics::SyncWoken();
    ChargePiece(clock.WallMs(), clock.CpuMs(), syncCost_, figures_.longestSyncMs);
}

void TerrainManager::RunGridWork() {
    // Only the grids of builds before this step; a grid left over waits for the next step.
    size_t due = gridWork_.size();
    while (due > 0 && !gridWork_.empty() && MayRun(gridCost_.ms)) {
        std::function<void()> step = std::move(gridWork_.front());
        gridWork_.pop_front();
        --due;
        const PieceClock clock;
        engine::Engine::Guard("chunk grid", step);
        const double cpu = ChargePiece(clock.WallMs(), clock.CpuMs(), gridCost_, figures_.longestGridMs);
        figures_.gridMs += cpu;
        ++figures_.grids;
        collidersMoved_ = true;  // the first decision hides or shows the chunk
    }
    SettlePhysics();
}

void TerrainManager::FrameStep() {
    viewerPosition = WorldFrame::GetCameraOffsetPosition();
    if (glm::length(viewerPosition - viewerOldPosition) >= kRecheckDistance) UpdataVisibleChunks();
    RunPendingRechecks();
    DrainResults();
    SettlePhysics();
    EvictOne();
}

void TerrainManager::RunPendingRechecks() {
    while (!pendingRechecks_.empty() && MayRun(recheckCost_.ms)) {
        const std::shared_ptr<TerrainChunk> chunk = pendingRechecks_.front().lock();
        pendingRechecks_.pop_front();
        if (!chunk) continue;
        const PieceClock clock;
        chunk->UpdateTerrainChunk();
        ChargePiece(clock.WallMs(), clock.CpuMs(), recheckCost_, figures_.longestRecheckMs);
        ++figures_.rechecks;
        collidersMoved_ = true;
    }
}

void TerrainManager::DrainResults() {
    size_t taken = 0;
    while (taken < terrainChunkDataThreadInfoQueue->Count() && MayRun(buildCost_.ms)) {
        TerrainThreadInfo<TerrainChunkTempData> info;
        if (!terrainChunkDataThreadInfoQueue->TryPop(info)) break;
        ++taken;
        if (!info.error.empty()) {
            engine::Log::Error(info.error);
            workerFailures.push_back(info.error);
            workerFailureEvent.Invoke(info.error);
            continue;
        }
        const PieceClock clock;
        if (info.callback) engine::Engine::Guard("chunk build", [&] { info.callback(std::move(info.parameter)); });
        const double cpu = ChargePiece(clock.WallMs(), clock.CpuMs(), buildCost_, figures_.longestBuildMs);
        figures_.buildMs += cpu;
        ++figures_.builds;
        collidersMoved_ = true;
    }
}

// Looks at one candidate per call, and only from 501 stored chunks on. An active chunk moves to
// the back, so several frames may pass before a hidden one comes up.
void TerrainManager::EvictOne() {
    if (tempDestoryChunkQueue.size() <= kMaxStoredChunks) return;
    std::shared_ptr<TerrainChunk> oldest = tempDestoryChunkQueue.front();
    tempDestoryChunkQueue.pop_front();
    engine::SceneObject* object = oldest->chunkMeshObject.Get();
    if (object != nullptr && object->IsActiveLocally()) {
        tempDestoryChunkQueue.push_back(std::move(oldest));
        return;
    }
    // The local pointer keeps the record alive past this erase, so its coordinate can still be
    // read below.
    terrainChunkDictionary.erase(oldest->coord);
    if (object != nullptr) engine::Engine::Current().Destroy(object);
    if (isDebug) engine::Log::InfoF("删除区块:({0}, {1})", oldest->coord.x, oldest->coord.y);
    // The record goes with the last owner: its meshes, texture and material copy with it.
}
