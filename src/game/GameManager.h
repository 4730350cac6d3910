#pragma once
// The run-wide game-flow manager: checks its configuration references at start, registers every
// configuration asset, keeps the UI roots alive, hands UIConfig to the UI manager and sets the frame rate.
// Every subsystem reaches the configurations and the per-level managers through it.
#include "GameConfig/GameResourcesConfig.h"
#include "GameConfig/GameRuntimeConfig.h"
#include "GameConfig/GeneralConfig.h"
#include "GameConfig/LocalConfigGroup.h"
#include "GameConfig/UIConfig.h"
#include "core/SingletonObject.h"
#include "data/UserData.h"
#include "game/LoadingPopupUIView.h"

#include <functional>

#include <memory>

class WorldManager;
class TerrainManager;
class ObjectPoolManager;
class ArchiveData;
class BiomeConfig;
class LevelConfig;

class GameManager : public SingletonObject<GameManager> {
public:
    engine::Handle<engine::SceneObject> uiRoot;
    engine::Handle<engine::SceneObject> uiWorldRoot;
    std::shared_ptr<UIConfig> uiConfig;
    std::shared_ptr<GameRuntimeConfig> gameRuntimeConfig;
    std::shared_ptr<GameResourcesConfig> gameResourcesConfig;
    std::shared_ptr<GeneralConfig> generalConfig;
    std::shared_ptr<LocalConfigGroup> localConfigGroup;
    int targetFrameRate = -1;
    // A level world whose first terrain is not built by then gives up (onFailure).
    float terrainLoadTimeout = 30.0f;

    // Per-level managers, set by each level-world load. Handles: they read none once the level is gone.
    engine::Handle<WorldManager> worldManager;
    engine::Handle<TerrainManager> terrainManager;
    engine::Handle<ObjectPoolManager> objectPoolManager;

    void Reflect(engine::Fields& f) override {
        f("uiRoot", uiRoot);
        f("uiWorldRoot", uiWorldRoot);
        f("uiConfig", uiConfig);
        f("gameRuntimeConfig", gameRuntimeConfig);
        f("gameResourcesConfig", gameResourcesConfig);
        f("generalConfig", generalConfig);
        f("localConfigGroup", localConfigGroup);
        f("targetFrameRate", targetFrameRate);
    }

    void OnStart() override;
    void InitUIManager();
    // Saves, then asks the application to quit.
    void QuitGame();
    // Applies the device settings: rendering quality level, then the target frame rate.
    void SetUserConfig(const UserData& userData);

    // ---- scene loads: each returns at once, the rest runs when the engine reports the scene loaded ----
    using ProgressInfo = std::function<void(const LoadingPopupUIView::LoadProgressInfo&)>;
    // Saves first, then the start screen's scene; world-space popups are cleared.
    void LoadMainScene(ProgressInfo progressInfo, std::function<void()> onSuccess, std::function<void()> onFailure);
    // The tower hub's scene; world-space popups are cleared. The archive is not used.
    void LoadMainWorld(const std::shared_ptr<ArchiveData>& archiveData, ProgressInfo progressInfo,
                       std::function<void()> onSuccess, std::function<void()> onFailure);
    // A level world from the archive's seed and the level's biome configuration. A chunk worker's failure,
    // terrain not ready within terrainLoadTimeout or no terrain at all calls onFailure, once.
    void LoadWorld(const std::shared_ptr<ArchiveData>& archiveData, ProgressInfo progressInfo,
                   const std::shared_ptr<BiomeConfig>& biomeConfig, std::function<void()> onSuccess,
                   std::function<void()> onFailure);
    // The last steps of a level-world load.
    void LoadComplete(const std::shared_ptr<ArchiveData>& archiveData, ProgressInfo progressInfo,
                      std::function<void()> onSuccess, std::function<void()> onFailure);
    // Runs `Complete` after `timer` seconds, on this manager (it survives scene loads).
    void DelayAction(std::function<void()> Complete, float timer);
    // One load step: logged, then shown when there is a display.
    static void ReportProgress(const ProgressInfo& progressInfo, float progress, const std::string& description);

    // The tower hub of the archive named `archiveName`, made through the archive manager when none has
    // that name: the start view closes and the loading popup takes the player in, as the archive list does.
    void EnterArchive(const std::string& archiveName);
    // The level named by its asset name (L0_FirstSteps), key or configUUID, entered through the loading
    // popup as the tower's teleport does, without its Moli: with the archive named `archiveName` (made
    // when there is none), else the current one, else a new one. False (logged) when nothing is entered.
    bool EnterLevel(const std::string& levelName, const std::string& archiveName);
    static std::shared_ptr<LevelConfig> FindLevelConfig(const std::string& name);

    // True once the start-up ran through (all five references present, registry built).
    bool IsStarted() const { return started_; }

private:
    // The archive with that name, made through the archive manager when there is none; none when it fails.
    std::shared_ptr<ArchiveData> FindOrMakeArchive(const std::string& archiveName);
    bool started_ = false;
};
