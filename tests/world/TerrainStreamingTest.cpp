// Terrain streaming: the first pass, re-checks by distance, the drain, eviction, the completion
// test, the origin shift and the chunk lookup.
#include "TerrainFixture.h"

#include "engine/physics/MeshCollider.h"

namespace {

TEST(ChunkLookup, HalvesGoToTheEvenNeighbour) {
    const std::pair<float, int> cases[] = {{0.0f, 0},  {7.9f, 0},   {8.0f, 0},   {8.1f, 1},  {24.0f, 2},
                                           {40.0f, 2}, {-8.0f, 0},  {-24.0f, -2}, {-8.1f, -1}, {1000.0f, 62}};
    for (const auto& [x, c] : cases) {
        EXPECT_EQ(TerrainManager::ChunkCoordOf({x, 0.0f, 0.0f}).x, c) << x;
        EXPECT_EQ(TerrainManager::ChunkCoordOf({0.0f, 5.0f, x}).y, c) << x;
    }
}

TEST_F(TerrainTest, FirstPassCreatesTheSquareRowByRowAndCallsSuccessAtOnce) {
    MoveViewer({40.0f, 0.0f, -20.0f});  // chunk (2, -1)
    bool succeeded = false;
    int passes = 0;
    tm->AddUpdateChunkEvent([&] { ++passes; });
    tm->LoadTerrain(7, biome, [&] { succeeded = true; }, [] { FAIL(); });
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(passes, 1);
    ASSERT_EQ(tm->tempDestoryChunkQueue.size(), 169u);
    EXPECT_EQ(tm->terrainChunkDictionary.size(), 169u);
    size_t k = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx, ++k) {
            const auto& chunk = tm->tempDestoryChunkQueue[k];
            EXPECT_EQ(chunk->coord, glm::ivec2(2 + dx, -1 + dy));
            EXPECT_EQ(chunk->position, chunk->coord * 16);
            ASSERT_TRUE(chunk->chunkMeshObject);
            EXPECT_EQ(chunk->chunkMeshObject->Name(), fmt::format("TerrainChunk {0} {1}", chunk->coord.x, chunk->coord.y));
            EXPECT_EQ(chunk->chunkMeshObject->Tag(), "Ground");
            EXPECT_EQ(chunk->chunkMeshObject->Parent(), tm->terrainChunkRoot.Get());
            EXPECT_EQ(chunk->chunkMeshObject->Position(), chunk->localPosition());
        }
    EXPECT_NE(E().FindObject("TerrainEntityRoot"), nullptr);
    EXPECT_NE(tm->navigationGroup.Get(), nullptr);
    EXPECT_EQ(tm->WorkerPool()->WorkerCount(), ChunkWorkerPool::DefaultWorkerCount());
}

TEST_F(TerrainTest, APassRunsOnlyAfterTheViewerHasMoved32Units) {
    Load();
    int passes = 0;
    tm->AddUpdateChunkEvent([&] { ++passes; });
    const std::pair<glm::vec3, int> moves[] = {
        {{0.0f, 31.9f, 0.0f}, 0},  // the height counts, but not enough
        {{0.0f, 32.0f, 0.0f}, 1},  // exactly 32 does
        {{20.0f, 32.0f, 20.0f}, 1},  // 28.3 since the last pass
        {{20.0f, 32.0f, 52.0f}, 2},
    };
    for (const auto& [at, expected] : moves) {
        MoveViewer(at);
        E().Frame(kDt);
        EXPECT_EQ(passes, expected) << at.x << " " << at.y << " " << at.z;
    }
    EXPECT_EQ(tm->viewerOldPosition, glm::vec3(20.0f, 32.0f, 52.0f));
    EXPECT_EQ(tm->GetCurrentCoord(), glm::ivec2(1, 3));
}

TEST_F(TerrainTest, EachFrameBuildsAboutHalfTheWaitingResults) {
    tm->maxBuildMillisPerFrame = 0;  // the halving rule alone
    Load();
    WaitForWorkers();
    ASSERT_EQ(tm->terrainChunkDataThreadInfoQueue->Count(), 169u);
    for (size_t left : {84u, 42u, 21u, 10u, 5u, 2u, 1u, 0u}) {
        E().Frame(kDt);
        EXPECT_EQ(tm->terrainChunkDataThreadInfoQueue->Count(), left);
    }
    // Under a tight budget a frame still does one piece of streaming work, so every result gets through:
    // after the grids and re-checks that came first, one result per frame.
    tm->maxBuildMillisPerFrame = 1e-6;
    MoveViewer({0.0f, 0.0f, 32.0f});
    E().Frame(kDt);  // the pass adds 26 chunks
    WaitForWorkers();
    const size_t waiting = tm->terrainChunkDataThreadInfoQueue->Count();
    ASSERT_GE(waiting, 24u);
    for (int i = 0; i < 200 && tm->terrainChunkDataThreadInfoQueue->Count() == waiting; ++i) E().Frame(kDt);
    ASSERT_EQ(tm->terrainChunkDataThreadInfoQueue->Count(), waiting - 1);
    E().Frame(kDt);
    E().Frame(kDt);  // its grid, then the next result
    EXPECT_EQ(tm->terrainChunkDataThreadInfoQueue->Count(), waiting - 2);
}

// The budget holds for the whole frame: the grids its physics steps build, its pass, its re-checks and
// its builds are one account. Every piece costs more than this budget, so each frame does exactly one,
// also a slow frame that runs five physics steps.
TEST_F(TerrainTest, UnderATightBudgetAFrameDoesOnePieceOfStreamingWorkWhicheverHookRunsIt) {
    tm->maxBuildMillisPerFrame = 1e-9;
    Load();
    WaitForWorkers();
    const auto pieces = [&] {
        const TerrainManager::WorkFigures& w = tm->Figures();
        return w.grids + w.builds + w.rechecks;
    };
    int frames = 0;
    size_t grids = 0, builds = 0;
    for (const float dt : {kDt, 0.1f}) {
        for (int i = 0; i < 60; ++i, ++frames) {
            const size_t before = pieces();
            const size_t gridsBefore = tm->Figures().grids;
            E().Frame(dt);
            EXPECT_EQ(pieces(), before + 1) << "frame " << frames;
            grids += tm->Figures().grids - gridsBefore;
        }
    }
    builds = tm->Figures().builds;
    // Builds and grids both get their turns.
    EXPECT_GT(builds, 40u);
    EXPECT_GT(grids, 40u);
    // Left alone, the whole first pass completes in single pieces.
    for (int i = 0; i < 2000 && !tm->IsTerrainGenerated(); ++i) E().Frame(kDt);
    EXPECT_TRUE(tm->IsTerrainGenerated());
    EXPECT_EQ(tm->Figures().builds, 169u);
    EXPECT_EQ(tm->Figures().grids, 169u);
}

// While a load waits for its first ground the loading cap holds, not the play budget: at ten frames a
// second one piece a frame would make a level's first pass outlast the load's timeout. Once the load has
// completed the play budget is back.
TEST_F(TerrainTest, ALoadWaitingForItsGroundWorksUnderTheLoadingCap) {
    tm->maxBuildMillisPerFrame = 1e-9;       // every piece over the play budget
    tm->loadingBuildMillisPerFrame = 1e9;    // and none over the loading cap: the halving rule alone
    Load();
    int completed = 0;
    tm->StartWaitGenTerrainComplete([&] { ++completed; });
    WaitForWorkers();
    ASSERT_EQ(tm->terrainChunkDataThreadInfoQueue->Count(), 169u);
    E().Frame(0.1f);
    EXPECT_EQ(tm->terrainChunkDataThreadInfoQueue->Count(), 84u);
    for (int i = 0; i < 200 && completed == 0; ++i) E().Frame(0.1f);
    ASSERT_EQ(completed, 1);

    MoveViewer({0.0f, 0.0f, 32.0f});
    E().Frame(kDt);
    WaitForWorkers();
    const size_t waiting = tm->terrainChunkDataThreadInfoQueue->Count();
    ASSERT_GE(waiting, 24u);
    for (int i = 0; i < 200 && tm->terrainChunkDataThreadInfoQueue->Count() == waiting; ++i) E().Frame(kDt);
    EXPECT_EQ(tm->terrainChunkDataThreadInfoQueue->Count(), waiting - 1) << "one piece a frame again";
}

// A pass hides its far chunks at once, so the despawn check that follows it sees them hidden; shows
// and collider switches may wait for later frames of the budget, nearest first.
TEST_F(TerrainTest, APassHidesItsFarChunksBeforeItsDespawnCheck) {
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    const auto leaving = ChunkAt(-5, 0);   // corner 80 units behind, 120 after the move
    const auto arriving = ChunkAt(6, 1);   // corner 97.3 units ahead, 58.2 after the move
    ASSERT_TRUE(leaving->chunkMeshObject->IsActiveLocally());
    ASSERT_FALSE(arriving->chunkMeshObject->IsActiveLocally());
    int checks = 0;
    tm->AddUpdateChunkEvent([&] {
        ++checks;
        EXPECT_FALSE(leaving->chunkMeshObject->IsActiveLocally());
        EXPECT_TRUE(leaving->entityObjects.empty());
        EXPECT_FALSE(leaving->navigationGenerator->isAddNavigationMap);
        EXPECT_FALSE(leaving->chunkMeshCollider->IsEnabled());
    });
    MoveViewer({40.0f, 0.0f, 0.0f});
    E().Frame(kDt);
    EXPECT_EQ(checks, 1);
    for (int i = 0; i < 30 && !arriving->chunkMeshObject->IsActiveLocally(); ++i) E().Frame(kDt);
    EXPECT_TRUE(arriving->chunkMeshObject->IsActiveLocally());
    EXPECT_EQ(arriving->entityObjects.size(), arriving->terrainChunkTempData->biomeResTempDatas.size());
    EXPECT_TRUE(arriving->navigationGenerator->isAddNavigationMap);
    ExpectPoolInvariant();
}

TEST_F(TerrainTest, CompletionFiresOnceAtThePhysicsStepAfterTheLastBuild) {
    Load();
    int completed = 0;
    tm->StartWaitGenTerrainComplete([&] { ++completed; });
    E().PhysicsStep();
    EXPECT_EQ(completed, 0);
    ASSERT_TRUE(FramesUntilGenerated());
    // The frame that finished the last build ran its physics step before the build's own step.
    for (int k = 0; k < 10 && completed == 0; ++k) E().PhysicsStep();
    EXPECT_EQ(completed, 1);
    E().PhysicsStep();
    Frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(log_.Count("地形加载完毕，执行一次事件"), 1);
    EXPECT_EQ(tm->waitGenTerrainComplete.ListenerCount(), 0u);
}

TEST_F(TerrainTest, AFailedJobIsReportedAndKeepsTheTerrainIncomplete) {
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    std::vector<std::string> reported;
    tm->workerFailureEvent.AddListener([&](std::string e) { reported.push_back(e); });
    int completed = 0;
    tm->StartWaitGenTerrainComplete([&] { ++completed; });
    const auto runtime = tm->gameRuntimeConfig;
    tm->gameRuntimeConfig = nullptr;  // the job of the next chunk cannot compute
    tm->AddChunk({40, 40});
    tm->gameRuntimeConfig = runtime;
    WaitForWorkers();
    Frames(3);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(tm->workerFailures, reported);
    EXPECT_NE(reported[0].find("区块 (40, 40) 数据生成失败"), std::string::npos);
    EXPECT_EQ(log_.Texts(engine::LogLevel::Error), reported);
    EXPECT_EQ(tm->terrainChunkDataThreadInfoQueue->Count(), 0u);
    EXPECT_FALSE(tm->IsTerrainGenerated());
    EXPECT_EQ(completed, 0);
}

TEST_F(TerrainTest, OriginShiftMovesEveryStoredChunkAndTheLookupFollows) {
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    const auto far = ChunkAt(6, 6);  // hidden at its first decision
    ASSERT_FALSE(far->chunkMeshObject->IsActiveLocally());
    WorldFrame::SetWorldTerrainOffset({512.0f, 0.0f, -512.0f});
    WorldFrame::RaiseWorldOffset();
    for (const auto& [coord, chunk] : tm->terrainChunkDictionary)
        EXPECT_EQ(chunk->chunkMeshObject->Position(), chunk->localPosition() - glm::vec3(512.0f, 0.0f, -512.0f));
    for (const auto& h : ChunkAt(0, 0)->entityObjects) EXPECT_LT(h->Position().x, -400.0f);  // resources move along
    // A scene position maps to the chunk under its world position.
    EXPECT_EQ(tm->GetCurrentCoord(glm::vec3(-512.0f + 24.0f, 0.0f, 512.0f - 8.0f)), ChunkAt(2, 0));
    EXPECT_EQ(tm->GetCurrentCoord(glm::vec3(0.0f)), nullptr);  // world (512, 0, -512) is not stored
}

TEST_F(TerrainTest, EvictionAbove500TakesHiddenChunksFromTheFrontOnePerFrame) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Building over 500 chunks with their grids takes the unoptimised sanitizer build more than ten
    // minutes; the eviction runs in the default build, and the other streaming tests run here.
    GTEST_SKIP() << "over 500 chunks are too slow to build under the sanitizers";
#endif
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    // Walk east in 32-unit steps: every pass adds two columns.
    float x = 0.0f;
    while (tm->tempDestoryChunkQueue.size() <= 500) {
        x += 32.0f;
        MoveViewer({x, 0.0f, 0.0f});
        ASSERT_TRUE(FramesUntilGenerated());
    }
    // Hold still and let the eviction work down to 500.
    const size_t stored = tm->tempDestoryChunkQueue.size();
    ASSERT_GT(stored, 500u);
    for (int k = 0; k < 300; ++k) E().Frame(kDt);
    EXPECT_EQ(tm->tempDestoryChunkQueue.size(), 500u);
    EXPECT_EQ(tm->terrainChunkDictionary.size(), 500u);
    for (const auto& chunk : tm->tempDestoryChunkQueue) EXPECT_EQ(tm->terrainChunkDictionary.at(chunk->coord), chunk);
    EXPECT_EQ(ChunkAt(-6, -6), nullptr);  // the oldest went first

    // 501 stored with a shown chunk at the front: it goes to the back and nothing is destroyed
    // that frame; the next frame evicts the hidden chunk behind it, with its engine resources.
    tm->AddChunk({1000, 1000});
    const auto shown = tm->tempDestoryChunkQueue[0];
    auto next = tm->tempDestoryChunkQueue[1];
    shown->chunkMeshObject->SetActive(true);
    ASSERT_FALSE(next->chunkMeshObject->IsActiveLocally());
    std::weak_ptr<TerrainChunk> nextRecord = next;
    std::weak_ptr<engine::Mesh> nextMesh = next->terrainChunkTempData->terrainMesh;
    std::weak_ptr<engine::Texture> nextTexture = next->terrainChunkTempData->biomeTexture2D;
    const auto nextObject = next->chunkMeshObject;
    E().Frame(kDt);
    EXPECT_EQ(tm->tempDestoryChunkQueue.size(), 501u);
    EXPECT_EQ(tm->tempDestoryChunkQueue.back(), shown);
    EXPECT_TRUE(nextObject);
    E().Frame(kDt);
    EXPECT_EQ(tm->tempDestoryChunkQueue.size(), 500u);
    EXPECT_EQ(tm->terrainChunkDictionary.count(next->coord), 0u);
    EXPECT_TRUE(nextObject.IsNone());
    EXPECT_EQ(next.use_count(), 1);  // only this test's copy is left
    ASSERT_FALSE(nextRecord.expired());
    next.reset();
    Frames(1);  // end of frame frees the object's components
    EXPECT_TRUE(nextRecord.expired());
    EXPECT_TRUE(nextMesh.expired());
    EXPECT_TRUE(nextTexture.expired());
    ExpectPoolInvariant();
}

TEST_F(TerrainTest, LeavingTheLevelCancelsQueuedJobsAndDropsLateResults) {
    tm->workerCount = 1;
    Load();
    auto queue = tm->terrainChunkDataThreadInfoQueue;
    E().Destroy(tm->Owner());
    Frames(1);
    EXPECT_TRUE(queue->IsClosed());
    EXPECT_EQ(queue->Count(), 0u);
    EXPECT_LT(queue.use_count(), 3);  // no job is left holding it, at most the one that was running
}

}  // namespace
