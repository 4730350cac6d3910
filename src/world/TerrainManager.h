#pragma once
// Streams the level world's terrain around the viewer: decides which chunk coordinates must exist
// and which stored chunks re-check their visibility, creates chunks and has the bounded worker
// pool compute their data, brings finished results back onto the main thread under a per-frame
// budget, evicts hidden chunks above 500 stored, follows the floating-origin shift, and tells the
// level load when every stored chunk is generated.
//
// Leaving the level (destroying the manager) cancels the queued jobs and closes the result queue:
// jobs still running finish into a closed queue and their results are dropped. A job that fails
// posts its error; the drain logs it, keeps it in workerFailures and raises workerFailureEvent,
// and the chunk stays ungenerated.
#include "GameConfig/BiomeConfig.h"
#include "GameConfig/GameRuntimeConfig.h"
#include "world/ChunkResultQueue.h"
#include "world/ChunkWorkerPool.h"
#include "world/TerrainChunk.h"
#include "world/TerrainChunkTempData.h"

#include "engine/scene/Component.h"
#include "engine/ui/Event.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class NavigationGroup;

struct ChunkCoordHash {
    size_t operator()(const glm::ivec2& c) const {
        return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(c.x)) << 32) |
                                     static_cast<uint32_t>(c.y));
    }
};

class TerrainManager : public engine::Component {
public:
    // A finished job: the callback to run on the main thread with its result. `error` is set
    // instead of a result when the job failed; `coord` names the chunk.
    template <class T>
    struct TerrainThreadInfo {
        std::function<void(T)> callback;
        T parameter;
        std::string error;
        glm::ivec2 coord{0};
        TerrainThreadInfo() = default;
        TerrainThreadInfo(std::function<void(T)> callback, T parameter)
            : callback(std::move(callback)), parameter(std::move(parameter)) {}
    };
    using ResultQueue = ChunkResultQueue<TerrainThreadInfo<TerrainChunkTempData>>;

    static constexpr int32_t kChunkSize = 16;
    static constexpr size_t kMaxStoredChunks = 500;
    static constexpr float kRecheckDistance = 32.0f;

    int32_t seed = 0;
    std::shared_ptr<GameRuntimeConfig> gameRuntimeConfig;
    std::shared_ptr<BiomeConfig> currentBiomeConfig;
    engine::Handle<engine::SceneObject> terrainChunkRoot;
    engine::Handle<engine::SceneObject> terrainEntityRoot;
    std::unordered_map<glm::ivec2, std::shared_ptr<TerrainChunk>, ChunkCoordHash> terrainChunkDictionary;
    std::deque<std::shared_ptr<TerrainChunk>> tempDestoryChunkQueue;
    engine::Handle<NavigationGroup> navigationGroup;
    glm::vec3 viewerPosition{0.0f};
    glm::vec3 viewerOldPosition{0.0f};
    int32_t chunksVisibleInViewDst = 6;
    engine::Event<> updateEvent;
    engine::Event<> updateChunkEvent;
    engine::Event<> waitGenTerrainComplete;
    std::shared_ptr<ResultQueue> terrainChunkDataThreadInfoQueue = std::make_shared<ResultQueue>();
    bool isDebug = false;

    // Size of the worker pool made by LoadTerrain; 0: hardware threads less one.
    int workerCount = 0;
    // Main-thread time a frame may spend on streaming work, whichever hook pays it: the navigation
    // grids built at its physics steps, the re-checks and builds of its frame step, and the physics
    // sync of the colliders they moved. A piece of work starts only when its expected cost still fits;
    // a frame that has done none yet always takes one, so the longest single piece is the only
    // overrun. 0 lifts the cap and leaves only the halving rule. The hides of a visible-chunk pass run
    // at once (the pass's despawn check must see them); its shows and collider changes are spread
    // over the next frames, nearest first.
    double maxBuildMillisPerFrame = 3.0;
    // The same cap while a load waits for its first ground (StartWaitGenTerrainComplete until it fires): the
    // loading popup covers the world, and at a slow frame rate the play cap of a few milliseconds would make the
    // load outlast its timeout. The larger of the two holds.
    double loadingBuildMillisPerFrame = 50.0;

    // What streaming cost the main thread so far, in its CPU time: the longest single piece of each kind,
    // the most one frame spent on all of them, and the totals of builds and grids (tools and benchmarks
    // print these).
    struct WorkFigures {
        double longestGridMs = 0, longestBuildMs = 0, longestRecheckMs = 0, longestPassMs = 0, longestSyncMs = 0;
        double longestFrameMs = 0;
        size_t grids = 0, builds = 0, rechecks = 0, passes = 0;
        double gridMs = 0, buildMs = 0;
    };
    const WorkFigures& Figures() const { return figures_; }
    std::vector<std::string> workerFailures;
    engine::Event<std::string> workerFailureEvent;

    void LoadTerrain(int32_t seed, std::shared_ptr<BiomeConfig> tempBiomeConfig, std::function<void()> onSuccess,
                     std::function<void()> onFailure);
    void StartWaitGenTerrainComplete(std::function<void()> onComplete);
    void AddUpdateChunkEvent(std::function<void()> action);

    glm::ivec2 GetCurrentCoord() const;
    // The stored chunk under a scene position, or none.
    std::shared_ptr<TerrainChunk> GetCurrentCoord(const glm::vec3& pos) const;
    // Chunk coordinate of a world position; halves go to the even neighbour (8 -> 0, 24 -> 2).
    static glm::ivec2 ChunkCoordOf(const glm::vec3& worldPosition);

    void UpdataVisibleChunks();
    // A visible-chunk pass from where the viewer is now, its re-checks all run at once, outside the frame
    // budget: for a viewer put somewhere by hand, whose new ground must collide before it next moves.
    void RecheckVisibleChunksNow();
    void UpdateAndAddChunks(glm::ivec2 coord, int32_t size);
    void UpdateChunk(glm::ivec2 coord);
    void AddChunk(glm::ivec2 coord);
    void TerrainChunkSetOffset();
    void RequesTerrainChunkTempData(const std::shared_ptr<TerrainChunk>& chunk,
                                    std::function<void(TerrainChunkTempData)> callback);

    // True when nothing waits in the result queue and every stored chunk is built.
    bool IsTerrainGenerated() const;
    ChunkWorkerPool* WorkerPool() const { return pool_.get(); }
    // A built chunk's grid step: run at a physics step after the build, under the frame budget (a step
    // whose frame has spent it leaves the grid for the next step).
    void QueueGridWork(std::function<void()> gridStep);

    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnDestroyed() override;
    ~TerrainManager() override;

private:
    // Expected cost of one piece of work of a kind: jumps to a new peak at once and decays slowly, so a
    // costly piece is not forgotten after a run of cheap ones.
    struct Estimate {
        double ms = 0.0;
        void Note(double sample) { ms = std::max(sample, ms * 0.9 + sample * 0.1); }
    };

    void FrameStep();
    void RunGridWork();
    void RunPendingRechecks();
    void DrainResults();
    void SettlePhysics();
    void EvictOne();
    void StopWorkers();
    // The budget: true when a piece expected to cost `estimateMs` may start in this frame.
    bool MayRun(double estimateMs);
    void Charge(double wallMs, double cpuMs);
    // Notes a finished piece in its estimate, charges it to the frame and keeps its longest; returns its CPU ms.
    double ChargePiece(double wallMs, double cpuMs, Estimate& cost, double& longestMs);
    void Roll();

    std::unique_ptr<ChunkWorkerPool> pool_;
    std::deque<std::function<void()>> gridWork_;
    std::deque<std::weak_ptr<TerrainChunk>> pendingRechecks_;
    Estimate gridCost_, buildCost_, recheckCost_, syncCost_;
    int64_t budgetFrame_ = -1;
    double spentMs_ = 0.0;
    double spentCpuMs_ = 0.0;
    int piecesThisFrame_ = 0;
    bool collidersMoved_ = false;  // this frame's work moved colliders the physics world has not seen
    WorkFigures figures_;
    bool loaded_ = false;
};
