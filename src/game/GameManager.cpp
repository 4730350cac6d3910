/*
 * Starts the game from its configuration and moves the player between the start scene, the tower
 * hub and the level worlds. EnterArchive and EnterLevel settle which archive is current, close the
 * start view and leave the load itself to the loading popup. A level load is a chain of callbacks:
 * scene loaded, first terrain built, two short delays, then success. The level can vanish between
 * any two links, so they hold handles and look the objects up again. One LevelLoadState shared by
 * the whole chain decides how the load ended.
 */
#include "game/GameManager.h"

#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"
#include "engine/core/Guid.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Quality.h"
#include "engine/scene/SceneManager.h"
#include "GameConfig/BiomeConfig.h"
#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/LevelConfig.h"
#include "core/Utility.h"
#include "data/ArchiveData.h"
#include "data/GameLocalDataManager.h"
#include "screens/StartUIView.h"
#include "core/ObjectPoolManager.h"
#include "engine/render/FollowCameraRig.h"
#include "world/DistanceTrigger.h"
#include "world/TerrainManager.h"
#include "world/WorldManager.h"
#include "ui/AutoDismiss.h"
#include "ui/UIManager.h"

#include "SourceGlyphs.h"

#include <cmath>
#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(GameManager);

namespace {
// One level-world load: done once it has succeeded or given up; terrainDone once the first pass is built.
struct LevelLoadState {
    // Shared by the timeout, the worker failure listener and the success path. The first to set it
    // decides the outcome; the others then return without calling back.
    bool finished = false;
    bool terrainDone = false;
};
}  // namespace

void GameManager::OnStart() {
    // Each missing reference ends the start-up here, before anything is registered, and leaves
    // started_ false for IsStarted() to report.
    if (!uiConfig) return engine::Log::Error("uiConfig is Null");
    if (!gameRuntimeConfig) return engine::Log::Error("GameRuntimeConfig is Null");
    if (!gameResourcesConfig) return engine::Log::Error("GameResourcesConfig is Null");
    if (!generalConfig) return engine::Log::Error("GeneralConfig is Null");
    if (!localConfigGroup) return engine::Log::Error("localConfigGroup is Null");

    // A duplicate or empty key throws here; the engine logs it and the start-up stops.
    localConfigGroup->InitGroup();
    // The texts written in the code join the configuration's in the font atlas now, at start-up: a
    // character first needed in play would rebuild the whole atlas within a frame.
    engine::ImGuiLayer::RequireGlyphs(kSourceGlyphs);
    // Must happen before the first scene load: delayed actions run on this manager and the load
    // callbacks reach it by handle, so it has to outlive the scene it started in.
    Owner()->KeepAcrossLoads();
    InitUIManager();
    engine::Time::SetTargetFrameRate(targetFrameRate);
    started_ = true;
    const std::string& archiveOption = engine::AppOptions::Current().archive;
    const std::string& levelOption = engine::AppOptions::Current().level;
    // The level option wins; the archive option then just names the archive to play that level
    // with. With neither set, nothing is entered.
    if (!levelOption.empty()) EnterLevel(levelOption, archiveOption);
    else if (!archiveOption.empty()) EnterArchive(archiveOption);
}

void GameManager::InitUIManager() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    ui->uiConfig = uiConfig;
    if (uiRoot) uiRoot->KeepAcrossLoads();
    if (uiWorldRoot) uiWorldRoot->KeepAcrossLoads();
    StartUIView* start = engine::Engine::Current().FindFirst<StartUIView>();
    if (start == nullptr) {
        engine::Log::Warning("StartUIView is not in the first scene; nothing to register");
        return;
    }
    // The start view is already in the scene instead of being opened by the UI manager, so it is
    // registered by hand. EnterArchive and EnterLevel later ask the manager to close it.
    ui->AddOpenView("StartUIView", start->Owner());
}

void GameManager::QuitGame() {
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    // A failed save says so in a toast; the game stays for that second so the player sees it.
    if (data != nullptr && !data->SaveAll())
        return DelayAction([] { engine::Application::Quit(); }, AutoDismiss::kSeconds);
    // Reached when the save succeeded or when there is no data manager to save with.
    engine::Application::Quit();
}

// The frame rate set here replaces the targetFrameRate applied in OnStart. LoadComplete calls this
// near the end of a level load, whenever user data is available.
void GameManager::SetUserConfig(const UserData& userData) {
    engine::RenderQuality::SetLevel(userData._GraphicsQualityPresets);
    engine::Time::SetTargetFrameRate(userData.GetFPS());
}

// `progress` is a fraction: 0.3 is logged as 30, while the display callback receives 0.3 itself.
// An empty progressInfo is allowed and leaves just the log line.
void GameManager::ReportProgress(const ProgressInfo& progressInfo, float progress, const std::string& description) {
    // The log tells how far a load got, also headless.
    engine::Log::Info(fmt::format(fmt::runtime("加载进度 {0}%：{1}"), static_cast<int>(std::lround(progress * 100.0f)),
                                  description));
    if (progressInfo) progressInfo(LoadingPopupUIView::LoadProgressInfo(progress, description));
}

void GameManager::LoadMainScene(ProgressInfo progressInfo, std::function<void()> onSuccess, std::function<void()>) {
    if (GameLocalDataManager* data = GameLocalDataManager::Instance()) data->SaveAll();
    ReportProgress(progressInfo, 0.1f, "加载中...");
    // The callbacks are captured by value because this method has returned by the time the scene
    // is ready. World UI is cleared before onSuccess, so whatever onSuccess opens is not swept
    // away with the old popups.
    engine::Engine::Current().Scenes().LoadAsync("MainScene", [progressInfo, onSuccess] {
        ReportProgress(progressInfo, 0.3f, "加载主场景...");
        ReportProgress(progressInfo, 1.0f, "加载完成！");
        if (UIManager* ui = UIManager::Instance()) ui->ClearAllWorldUI();
        if (onSuccess) onSuccess();
    });
}

// Takes the same steps as LoadMainScene but does not save first; a caller that needs the state
// written must do so itself.
void GameManager::LoadMainWorld(const std::shared_ptr<ArchiveData>&, ProgressInfo progressInfo,
                                std::function<void()> onSuccess, std::function<void()>) {
    ReportProgress(progressInfo, 0.1f, "加载中...");
    engine::Engine::Current().Scenes().LoadAsync("MainWorld", [progressInfo, onSuccess] {
        ReportProgress(progressInfo, 0.3f, "加载主世界...");
        ReportProgress(progressInfo, 1.0f, "加载完成！");
        if (UIManager* ui = UIManager::Instance()) ui->ClearAllWorldUI();
        if (onSuccess) onSuccess();
    });
}

void GameManager::LoadWorld(const std::shared_ptr<ArchiveData>& archiveData, ProgressInfo progressInfo,
                            const std::shared_ptr<BiomeConfig>& biomeConfig, std::function<void()> onSuccess,
                            std::function<void()> onFailure) {
    ReportProgress(progressInfo, 0.1f, "加载中...");
    engine::Handle<GameManager> self(this);
    // Called at most once, whichever way the load gives up; the success path checks it too.
    auto state = std::make_shared<LevelLoadState>();
    auto fail = [state, onFailure](const std::string& why) {
        if (state->finished) return;
        // Set before onFailure runs, so a further failure raised from inside that callback finds
        // the load already over.
        state->finished = true;
        engine::Log::Error("关卡世界加载失败：" + why);
        if (onFailure) onFailure();
    };
    // The level went away under the load (another scene came): nothing left to finish or to report.
    auto abandon = [state](const std::string& why) {
        if (state->finished) return;
        state->finished = true;
        engine::Log::Warning("关卡世界加载中止：" + why);
    };
    engine::Engine::Current().Scenes().LoadAsync("GrassWorld(Test)", [self, archiveData, progressInfo, biomeConfig,
                                                                      onSuccess, fail, abandon, state] {
        GameManager* gm = self.Get();
        if (gm == nullptr) return;
        engine::Engine& engine = engine::Engine::Current();
        // The per-level managers are created once the new scene is in place and stored in the
        // handles before LoadTerrain begins, so code running during generation can already reach
        // them through GameManager.
        WorldManager* wm = engine.CreateObject("WorldManager")->Add<WorldManager>();
        gm->worldManager = wm;
        ObjectPoolManager* pool = engine.CreateObject("ObjectPoolManager")->Add<ObjectPoolManager>();
        gm->objectPoolManager = pool;
        ReportProgress(progressInfo, 0.3f, "加载星辉平原场景...");
        TerrainManager* tm = engine.CreateObject("TerrainManager")->Add<TerrainManager>();
        gm->terrainManager = tm;
        ReportProgress(progressInfo, 0.7f, "加载地形...");
        wm->InitCameraPos();

        const engine::Handle<WorldManager> world(wm);
        const engine::Handle<TerrainManager> terrain(tm);
        // Added before LoadTerrain so that an early worker failure is heard. The listener belongs
        // to this load's new TerrainManager and is not carried into the next load.
        tm->workerFailureEvent.AddListener([fail](const std::string& error) { fail("地形生成失败：" + error); });
        const float timeout = gm->terrainLoadTimeout;
        // The clock starts once the scene is loaded, not when LoadWorld is called, and the timer
        // is not cancelled on success. With the default 30 seconds, terrain finished at 29.9 sets
        // terrainDone, so the timer does nothing at 30 although success is reported about 0.4
        // seconds after the terrain.
        gm->DelayAction([fail, state, timeout] {
            if (!state->terrainDone) fail(fmt::format(fmt::runtime("地形在 {0} 秒内未完成"), timeout));
        }, timeout);
        // Without an archive the seed is 0, so such loads all ask for the same seed.
        const int32_t seed = archiveData ? archiveData->_ArchiveSeed : 0;
        auto onTerrainComplete = [self, world, terrain, archiveData, progressInfo, onSuccess, abandon, state] {
            // Terrain can still complete after a timeout or a worker failure has ended the load;
            // going on would report success after onFailure.
            if (state->finished) return;
            state->terrainDone = true;
            GameManager* gm = self.Get();
            WorldManager* wm = world.Get();
            if (gm == nullptr || wm == nullptr || terrain.IsNone()) return abandon("地形完成时关卡已不在");
            // A stale saved height would start the player inside the ground it now stands over.
            wm->PlacePlayerOnGround();
            ReportProgress(progressInfo, 0.9f, "加载游戏资源...");
            engine::SceneObject* player = wm->cameraTarget.Get();
            // Null passes down these three steps, so a missing configuration, template or rig ends
            // in the one error below. That error does not fail the load: the level goes on without
            // a follow camera.
            const auto& cameraTemplate = gm->gameResourcesConfig ? gm->gameResourcesConfig->playerFollowCamera : nullptr;
            engine::SceneObject* cameraObject = cameraTemplate ? engine::Engine::Current().Instantiate(*cameraTemplate) : nullptr;
            engine::FollowCameraRig* rig = cameraObject ? cameraObject->GetInChildren<engine::FollowCameraRig>(true) : nullptr;
            if (rig == nullptr) {
                engine::Log::Error("GameResourcesConfig.playerFollowCamera 没有跟随相机");
            } else {
                wm->playerFollowCamera = rig;
                rig->followTarget = player;
                rig->lookAtTarget = player;
                // Comes last, once the player stands on the ground and both targets are set, so
                // the rig starts from the final position.
                rig->Snap();
            }
            gm->DelayAction([self, world, archiveData, progressInfo, onSuccess, abandon, state] {
                GameManager* gm = self.Get();
                if (gm == nullptr || world.IsNone()) return abandon("加载完成前关卡已不在");
                gm->LoadComplete(archiveData, progressInfo, [onSuccess, state] {
                    // Checked again because a worker failure can still arrive during the two 0.2
                    // second delays. Setting the flag here makes the success final: later failures
                    // are ignored.
                    if (state->finished) return;
                    state->finished = true;
                    if (onSuccess) onSuccess();
                }, {});
            }, 0.2f);
        };
        // The first visible-chunk pass starts the workers; then every physics step tests for completion.
        tm->LoadTerrain(seed, biomeConfig, [terrain, onTerrainComplete] {
            if (TerrainManager* t = terrain.Get()) t->StartWaitGenTerrainComplete(onTerrainComplete);
        }, [fail] { fail("地形无法开始加载"); });
    });
}

// Initialises the world, applies the user's settings, then waits 0.2 seconds before adding the
// area trigger and calling onSuccess. If the level is unloaded during that wait, onSuccess is not
// called.
void GameManager::LoadComplete(const std::shared_ptr<ArchiveData>&, ProgressInfo progressInfo,
                               std::function<void()> onSuccess, std::function<void()>) {
    ReportProgress(progressInfo, 1.0f, "加载完成！");
    WorldManager* wm = worldManager.Get();
    if (wm != nullptr) wm->InitWorld();
    if (GameLocalDataManager* data = GameLocalDataManager::Instance())
        if (auto user = data->InitUserData()) SetUserConfig(*user);
    const engine::Handle<WorldManager> world(wm);
    const engine::Handle<TerrainManager> terrain(terrainManager);
    DelayAction([world, terrain, onSuccess] {
        WorldManager* wm = world.Get();
        if (wm == nullptr) {
            engine::Log::Warning("关卡已卸载，不再添加区域提示");
            return;
        }
        const TerrainManager* tm = terrain.Get();
        // A missing biome configuration costs just the area prompts; the load still counts as
        // successful.
        if (tm && tm->currentBiomeConfig) wm->Owner()->Add<DistanceTrigger>()->InitTrigger(*tm->currentBiomeConfig);
        else engine::Log::Warning("没有生物群系配置，不添加区域提示");
        if (onSuccess) onSuccess();
    }, 0.2f);
}

// An empty `Complete` is accepted: the timer runs out and nothing happens.
void GameManager::DelayAction(std::function<void()> Complete, float timer) {
    After(timer, [Complete] {
        if (Complete) Complete();
    });
}

std::shared_ptr<ArchiveData> GameManager::FindOrMakeArchive(const std::string& archiveName) {
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    if (data == nullptr) return nullptr;
    // Checked before the search, so a blank or malformed name neither opens an archive nor creates
    // one.
    if (!engine::IsValidUtf8(archiveName) || engine::IsBlankText(archiveName)) {
        engine::Log::Error("存档名称必须是非空的 UTF-8 文字，未打开也未创建存档");
        return nullptr;
    }
    std::vector<GameLocalDataManager::UnreadableArchive> unreadable;
    for (const auto& a : data->GetAllArchiveData(&unreadable))
        if (a && a->_ArchiveName == archiveName) return a;
    // An archive that did not read may be this one: a namesake made now would hide it for good.
    for (const auto& u : unreadable)
        if (!u.name || *u.name == archiveName) {
            // An unreadable archive whose name is unknown could be any archive, so it blocks
            // creation whatever name was asked for. A readable archive with the right name has
            // already been returned above.
            engine::Log::Error(fmt::format(fmt::runtime("存档 {0} 无法读取，可能就是“{1}”，未创建同名存档：{2}"), u.folder,
                                           archiveName, u.error));
            return nullptr;
        }
    auto made = std::make_shared<ArchiveData>();
    made->_FileName = engine::NewGuid();
    made->_ArchiveName = archiveName;
    // The mask clears the top bit to keep the seed from being negative: 0xFFFFFFFF becomes
    // 2147483647.
    made->_ArchiveSeed = static_cast<int>(engine::Random::NextU32() & 0x7fffffff);
    // Success is known just from the callback, which must run before CreateArchive returns: the
    // flag is captured by reference and tested straight afterwards.
    bool created = false;
    data->CreateArchive(made, [&] { created = true; });
    if (!created) {
        engine::Log::Error("无法创建存档：" + archiveName);
        return nullptr;
    }
    return made;
}

void GameManager::EnterArchive(const std::string& archiveName) {
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    UIManager* ui = UIManager::Instance();
    if (data == nullptr || ui == nullptr) return;
    // Resolved before any view is touched, so when no archive can be had the start view stays
    // open.
    const std::shared_ptr<ArchiveData> archive = FindOrMakeArchive(archiveName);
    if (!archive) return;
    engine::Log::Info("进入存档：" + archive->_ArchiveName);
    data->currentArchiveData = archive;
    ui->CloseUIView<StartUIView>();
    if (auto* loading = ui->OpenPopupUIView<LoadingPopupUIView>()) loading->LoadMainWorld(archive);
}

std::shared_ptr<LevelConfig> GameManager::FindLevelConfig(const std::string& name) {
    const auto levels = GameConfigUtility::GetAllConfig<LevelConfig>();
    if (!levels) return nullptr;
    for (const auto& [uuid, level] : *levels) {
        if (!level) continue;
        const std::string& key = level->Key();
        const size_t slash = key.find_last_of('/');
        // For a key such as Levels/L0_FirstSteps, the uuid, the whole key and L0_FirstSteps all
        // match. A key without a slash is compared whole. If two folders hold the same asset name,
        // the first one met in the iteration is returned.
        if (uuid == name || key == name || key.substr(slash == std::string::npos ? 0 : slash + 1) == name) return level;
    }
    return nullptr;
}

bool GameManager::EnterLevel(const std::string& levelName, const std::string& archiveName) {
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    UIManager* ui = UIManager::Instance();
    if (data == nullptr || ui == nullptr) return false;
    const std::shared_ptr<LevelConfig> level = FindLevelConfig(levelName);
    if (!level || !level->areaType.biomeConfig) {
        engine::Log::Error("没有这个关卡，或它没有生物群系配置：" + levelName);
        return false;
    }
    // A given name that cannot be found or made ends the attempt; it does not fall back to the
    // current archive. The trial archive is also looked up by name, so playing the same level
    // again reuses it.
    std::shared_ptr<ArchiveData> archive;
    if (!archiveName.empty()) archive = FindOrMakeArchive(archiveName);
    else if (data->currentArchiveData) archive = data->currentArchiveData;
    else archive = FindOrMakeArchive("试玩 " + level->levelName);
    if (!archive) return false;
    // The archive is shared, not copied: the position written next is the one LoadResWorld builds
    // the level around, and it overwrites the place saved before. Its height is corrected later by
    // PlacePlayerOnGround.
    data->currentArchiveData = archive;
    // Where the tower's teleport would put the player: a random spot in the level's ring.
    archive->_ArchivePlayerData._PlayerPosition = Utility::RandomValue::GetRandomPositionInCircle(level->areaType.areaRange);
    engine::Log::Info("进入关卡：" + level->levelName + "（存档：" + archive->_ArchiveName + "）");
    ui->CloseUIView<StartUIView>();
    LoadingPopupUIView* loading = ui->OpenPopupUIView<LoadingPopupUIView>();
    if (loading == nullptr) return false;
    loading->LoadResWorld(archive, level);
    // True means that the load was handed to the popup; it can still fail afterwards, which the
    // popup deals with.
    return true;
}
