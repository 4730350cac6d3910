// The level-world load: its steps with their texts and progress, what exists at each step, the waits, the
// popup's flow into the HUD, and the ways it gives up (worker failure, timeout, no terrain, level gone).
#include "TowerFixture.h"

#include "core/ObjectPoolManager.h"
#include "game/LoadingPopupUIView.h"
#include "player/PlayerControlUIView.h"
#include "screens/GameUIView.h"
#include "ui/AutoDismiss.h"
#include "world/DistanceTrigger.h"
#include "world/TerrainManager.h"
#include "world/WorldManager.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/scene/SceneManager.h"

#include <glm/geometric.hpp>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Step {
    int percent;
    std::string text;
    double time;
    // What the level holds when the step is shown.
    bool world, pool, terrain, player, generated, camera, started;
};

class LevelLoadTest : public TowerTest {
protected:
    LevelLoadTest() {
        level = Level("L0_FirstSteps");
        // A smaller view keeps the first pass short; the load does not depend on its size.
        GameManager::Instance()->gameRuntimeConfig->chunksVisibleInViewDst = 2;
    }

    GameManager::ProgressInfo Recorder() {
        return [this](const LoadingPopupUIView::LoadProgressInfo& info) {
            GameManager* gm = GameManager::Instance();
            WorldManager* wm = gm->worldManager.Get();
            TerrainManager* tm = gm->terrainManager.Get();
            steps.push_back({static_cast<int>(info.progress * 100.0f + 0.5f), info.description, E().Time().time,
                             wm != nullptr, gm->objectPoolManager.Get() != nullptr, tm != nullptr,
                             wm && wm->cameraTarget, tm && tm->IsTerrainGenerated(), wm && wm->playerFollowCamera,
                             wm && wm->updateEvent.ListenerCount() > 0});
        };
    }

    // Frames until `done` holds or two minutes of wall time have passed (the chunk workers are real threads;
    // a slow machine needs many times ours).
    bool FramesUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            engine_->Frame(kDt);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    bool Logged(const std::string& part) const {
        for (const auto& line : log_.Lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    void LoadWorld() {
        GameManager::Instance()->LoadWorld(archive_, Recorder(), level->areaType.biomeConfig, [this] {
            ++successes;
            successTime = E().Time().time;
        }, [this] { ++failures; });
    }

    std::shared_ptr<LevelConfig> level;
    std::vector<Step> steps;
    int successes = 0, failures = 0;
    double successTime = 0.0;
};

TEST_F(LevelLoadTest, StepsComeInOrderWithTheirTextsAndTheLevelIsBuiltBetweenThem) {
    archive_->_ArchivePlayerData._PlayerPosition = {700, 0, -300};
    LoadWorld();
    ASSERT_TRUE(FramesUntil([&] { return successes > 0; }));
    EXPECT_EQ(failures, 0);
    ASSERT_EQ(steps.size(), 5u);
    const std::vector<std::pair<int, std::string>> expected = {
        {10, "加载中..."}, {30, "加载星辉平原场景..."}, {70, "加载地形..."}, {90, "加载游戏资源..."}, {100, "加载完成！"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(steps[i].percent, expected[i].first);
        EXPECT_EQ(steps[i].text, expected[i].second);
        EXPECT_TRUE(log_.Contains("加载进度 " + std::to_string(expected[i].first) + "%：" + expected[i].second));
    }
    // Managers before the scene step, terrain before its step, the player after it; the camera after
    // the terrain is complete; the world starts at the last step.
    EXPECT_FALSE(steps[0].world);
    EXPECT_TRUE(steps[1].world && steps[1].pool && !steps[1].terrain);
    EXPECT_TRUE(steps[2].terrain && !steps[2].player);
    EXPECT_TRUE(steps[3].player && steps[3].generated && !steps[3].camera);
    EXPECT_TRUE(steps[4].camera && !steps[4].started);
    EXPECT_GE(steps[4].time - steps[3].time, 0.2 - 1e-6);
    EXPECT_GE(successTime - steps[4].time, 0.2 - 1e-6);

    GameManager* gm = GameManager::Instance();
    WorldManager* wm = gm->worldManager.Get();
    ASSERT_NE(wm, nullptr);
    EXPECT_EQ(wm->updateEvent.ListenerCount(), 2u);  // started with the last step
    EXPECT_EQ(E().Scenes().ActiveSceneName(), "GrassWorld(Test)");
    EXPECT_EQ(wm->Owner()->Name(), "WorldManager");
    EXPECT_EQ(gm->objectPoolManager->Owner()->Name(), "ObjectPoolManager");
    EXPECT_EQ(gm->terrainManager->Owner()->Name(), "TerrainManager");
    EXPECT_EQ(gm->terrainManager->seed, archive_->_ArchiveSeed);
    EXPECT_EQ(wm->worldTerrainOffset, glm::vec3(512, 0, -512));
    ASSERT_TRUE(wm->playerFollowCamera);
    EXPECT_EQ(wm->playerFollowCamera->followTarget.Get(), wm->cameraTarget.Get());
    EXPECT_EQ(wm->playerFollowCamera->lookAtTarget.Get(), wm->cameraTarget.Get());
    DistanceTrigger* rings = wm->Owner()->Get<DistanceTrigger>();
    ASSERT_NE(rings, nullptr);
    EXPECT_EQ(rings->regions.size(), 7u);
    EXPECT_EQ(rings->regions[0].regionName, level->areaType.biomeConfig->_BiomeName + "（LV0区域）");
    EXPECT_EQ(engine::Time::TargetFrameRate(), data_->InitUserData()->GetFPS());

    // The timeout long after success changes nothing.
    for (int i = 0; i < 40; ++i) E().Frame(1.0f);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(successes, 1);
}

TEST_F(LevelLoadTest, APlayerSavedBelowTheGroundStartsOnIt) {
    archive_->_ArchivePlayerData._PlayerPosition = {40, -60, 40};
    // Chunks collide within half the view distance of their corner: 3 keeps the one underfoot colliding.
    GameManager::Instance()->gameRuntimeConfig->chunksVisibleInViewDst = 3;
    LoadWorld();
    ASSERT_TRUE(FramesUntil([&] { return successes > 0; }));
    engine::SceneObject* player = GameManager::Instance()->worldManager->cameraTarget.Get();
    ASSERT_NE(player, nullptr);
    // The ground underfoot, once the chunks around the moved player have been re-checked.
    const engine::RaycastHit* ground = nullptr;
    engine::RaycastHit hits[8];
    ASSERT_TRUE(FramesUntil([&] {
        const int n = engine::Physics::Raycast(player->Position() + glm::vec3(0, 500, 0), {0, -1, 0}, 1000.0f, hits, 8);
        ground = nullptr;
        for (int i = 0; i < n && ground == nullptr; ++i)
            if (hits[i].collider->Owner()->CompareTag("Ground")) ground = &hits[i];
        return ground != nullptr;
    }));
    EXPECT_NEAR(player->Position().y, ground->point.y, 0.05f);
    EXPECT_TRUE(Logged("已放到地面上"));
}

TEST_F(LevelLoadTest, PopupOpensTheHudWithTheLevelsTasksAndTheInputView) {
    auto* popup = UI().OpenPopupUIView<LoadingPopupUIView>();
    ASSERT_NE(popup, nullptr);
    popup->LoadResWorld(archive_, level);
    EXPECT_EQ(popup->currentTask->Text(), "加载中...");
    ASSERT_TRUE(FramesUntil([&] { return UI().TryGetUIView<LoadingPopupUIView>() == nullptr; }));
    Frames(1);
    EXPECT_NE(UI().TryGetUIView<GameUIView>(), nullptr);
    EXPECT_NE(UI().TryGetUIView<PlayerControlUIView>(), nullptr);
    EXPECT_TRUE(log_.Contains("关卡已载入：" + level->levelName));
}

// Each way the load gives up calls onFailure once and never succeeds afterwards.
TEST_F(LevelLoadTest, GivesUpOnWorkerFailureTimeoutOrNoTerrain) {
    enum class Cause { Worker, Timeout, NoTerrain };
    for (Cause cause : {Cause::Worker, Cause::Timeout, Cause::NoTerrain}) {
        SCOPED_TRACE(static_cast<int>(cause));
        steps.clear();
        successes = failures = 0;
        GameManager* gm = GameManager::Instance();
        auto runtime = gm->gameRuntimeConfig;
        if (cause == Cause::Timeout) gm->terrainLoadTimeout = 0.05f;
        if (cause == Cause::NoTerrain) gm->gameRuntimeConfig = nullptr;
        LoadWorld();
        ASSERT_TRUE(FramesUntil([&] { return steps.size() >= 3; }));
        if (cause == Cause::Worker) gm->terrainManager->workerFailureEvent.Invoke("chunk (0, 0): out of memory");
        ASSERT_TRUE(FramesUntil([&] { return failures > 0; }));
        gm->gameRuntimeConfig = runtime;
        gm->terrainLoadTimeout = 30.0f;
        for (int i = 0; i < 60; ++i) E().Frame(0.5f);  // terrain finishing or the timeout later: no second call
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(steps.back().text, "加载地形...");
        EXPECT_TRUE(Logged("关卡世界加载失败"));
    }
}

TEST_F(LevelLoadTest, FailedLoadThroughThePopupShowsAToastAndReturnsToTheHub) {
    GameManager::Instance()->terrainLoadTimeout = 0.05f;
    auto* popup = UI().OpenPopupUIView<LoadingPopupUIView>();
    popup->LoadResWorld(archive_, level);
    ASSERT_TRUE(FramesUntil([&] { return Logged("关卡世界加载失败"); }));
    AutoDismiss* toast = E().FindFirst<AutoDismiss>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->description->Text(), LoadingPopupUIView::kLoadFailedText);
    ASSERT_TRUE(FramesUntil([&] { return UI().TryGetUIView<TowerPopupUIView>() != nullptr; }));
    EXPECT_EQ(E().Scenes().ActiveSceneName(), "MainWorld");
    EXPECT_EQ(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
    EXPECT_EQ(UI().TryGetUIView<GameUIView>(), nullptr);
}

TEST_F(LevelLoadTest, ALevelGoneBeforeItsContinuationEndsTheLoadQuietly) {
    LoadWorld();
    ASSERT_TRUE(FramesUntil([&] { return steps.size() >= 4; }));  // terrain done, the 0.2 s wait under way
    E().Scenes().LoadNow("MainWorld");
    for (int i = 0; i < 30; ++i) E().Frame(0.1f);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(steps.size(), 4u);
    EXPECT_TRUE(Logged("关卡世界加载中止"));
}

}  // namespace

namespace {

TEST_F(LevelLoadTest, LevelOptionEntersByNameOrIdWithTheNamedCurrentOrANewArchive) {
    GameManager* gm = GameManager::Instance();
    EXPECT_EQ(GameManager::FindLevelConfig("L0_FirstSteps"), level);
    EXPECT_EQ(GameManager::FindLevelConfig(level->configUUID), level);
    EXPECT_EQ(GameManager::FindLevelConfig("NoSuchLevel"), nullptr);
    EXPECT_FALSE(gm->EnterLevel("NoSuchLevel", ""));
    EXPECT_TRUE(Logged("没有这个关卡"));

    // No current archive and none named: a new one is made and entered.
    data_->currentArchiveData = nullptr;
    const size_t before = data_->GetAllArchiveData().size();
    ASSERT_TRUE(gm->EnterLevel("L0_FirstSteps", ""));
    ASSERT_NE(data_->currentArchiveData, nullptr);
    EXPECT_EQ(data_->currentArchiveData->_ArchiveName, "试玩 " + level->levelName);
    EXPECT_EQ(data_->GetAllArchiveData().size(), before + 1);
    const glm::vec3 p = data_->currentArchiveData->_ArchivePlayerData._PlayerPosition;
    const float r = glm::length(glm::vec2(p.x, p.z));
    EXPECT_GE(r, level->areaType.areaRange.x - 1e-3f);
    EXPECT_LE(r, level->areaType.areaRange.y + 1e-3f);
    ASSERT_TRUE(FramesUntil([&] { return UI().TryGetUIView<GameUIView>() != nullptr; }));
    EXPECT_EQ(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);

    // A named archive that exists is the one entered.
    UI().CloseUIView<GameUIView>();
    Frames(1);
    ASSERT_TRUE(gm->EnterLevel(level->configUUID, archive_->_ArchiveName));
    EXPECT_EQ(data_->currentArchiveData->_FileName, archive_->_FileName);
}

}  // namespace
