#include "game/GameManager.h"

#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"
#include "engine/core/Guid.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Quality.h"
#include "engine/scene/SceneManager.h"
#include "GameConfig/BiomeConfig.h"
#include "data/ArchiveData.h"
#include "data/GameLocalDataManager.h"
#include "screens/StartUIView.h"
#include "ui/UIManager.h"

#include <cmath>
#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(GameManager);

void GameManager::OnStart() {
    if (!uiConfig) return engine::Log::Error("uiConfig is Null");
    if (!gameRuntimeConfig) return engine::Log::Error("GameRuntimeConfig is Null");
    if (!gameResourcesConfig) return engine::Log::Error("GameResourcesConfig is Null");
    if (!generalConfig) return engine::Log::Error("GeneralConfig is Null");
    if (!localConfigGroup) return engine::Log::Error("localConfigGroup is Null");

    // A duplicate or empty key throws here; the engine logs it and the start-up stops.
    localConfigGroup->InitGroup();
    Owner()->KeepAcrossLoads();
    InitUIManager();
    engine::Time::SetTargetFrameRate(targetFrameRate);
    started_ = true;
    const std::string& archiveOption = engine::AppOptions::Current().archive;
    if (!archiveOption.empty()) EnterArchive(archiveOption);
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
    ui->AddOpenView("StartUIView", start->Owner());
}

void GameManager::QuitGame() {
    if (GameLocalDataManager* data = GameLocalDataManager::Instance()) data->SaveAll();
    engine::Application::Quit();
}

void GameManager::SetUserConfig(const UserData& userData) {
    engine::RenderQuality::SetLevel(userData._GraphicsQualityPresets);
    engine::Time::SetTargetFrameRate(userData.GetFPS());
}

void GameManager::ReportProgress(const ProgressInfo& progressInfo, float progress, const std::string& description) {
    // The log tells how far a load got, also headless.
    engine::Log::Info(fmt::format(fmt::runtime("加载进度 {0}%：{1}"), static_cast<int>(std::lround(progress * 100.0f)),
                                  description));
    if (progressInfo) progressInfo(LoadingPopupUIView::LoadProgressInfo(progress, description));
}

void GameManager::LoadMainScene(ProgressInfo progressInfo, std::function<void()> onSuccess, std::function<void()>) {
    if (GameLocalDataManager* data = GameLocalDataManager::Instance()) data->SaveAll();
    ReportProgress(progressInfo, 0.1f, "加载中...");
    engine::Engine::Current().Scenes().LoadAsync("MainScene", [progressInfo, onSuccess] {
        ReportProgress(progressInfo, 0.3f, "加载主场景...");
        ReportProgress(progressInfo, 1.0f, "加载完成！");
        if (UIManager* ui = UIManager::Instance()) ui->ClearAllWorldUI();
        if (onSuccess) onSuccess();
    });
}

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
    engine::Engine::Current().Scenes().LoadAsync("GrassWorld(Test)", [self, archiveData, progressInfo, biomeConfig,
                                                                      onSuccess, onFailure] {
        if (self.IsNone()) return;
        // The level world's managers, player and terrain come with the level-world work; until then the
        // load ends with its scene and the popup keeps its first step.
        engine::Log::Warning(fmt::format(fmt::runtime("关卡世界尚未接入：场景 GrassWorld(Test) 已载入，生物群系 {0} 的地形、玩家与界面未创建"),
                                         biomeConfig ? biomeConfig->configUUID : std::string("(无)")));
        (void)archiveData;
        (void)onSuccess;
        (void)onFailure;
    });
}

void GameManager::LoadComplete(const std::shared_ptr<ArchiveData>&, ProgressInfo progressInfo,
                               std::function<void()> onSuccess, std::function<void()>) {
    ReportProgress(progressInfo, 1.0f, "加载完成！");
    if (GameLocalDataManager* data = GameLocalDataManager::Instance())
        if (auto user = data->InitUserData()) SetUserConfig(*user);
    DelayAction([onSuccess] {
        if (onSuccess) onSuccess();
    }, 0.2f);
}

void GameManager::DelayAction(std::function<void()> Complete, float timer) {
    After(timer, [Complete] {
        if (Complete) Complete();
    });
}

void GameManager::EnterArchive(const std::string& archiveName) {
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    UIManager* ui = UIManager::Instance();
    if (data == nullptr || ui == nullptr) return;
    std::shared_ptr<ArchiveData> archive;
    for (const auto& a : data->GetAllArchiveData())
        if (a && a->_ArchiveName == archiveName) {
            archive = a;
            break;
        }
    if (!archive) {
        auto made = std::make_shared<ArchiveData>();
        made->_FileName = engine::NewGuid();
        made->_ArchiveName = archiveName;
        made->_ArchiveSeed = static_cast<int>(engine::Random::NextU32() & 0x7fffffff);
        bool created = false;
        data->CreateArchive(made, [&] { created = true; });
        if (!created) {
            engine::Log::Error("无法创建存档：" + archiveName);
            return;
        }
        archive = made;
    }
    engine::Log::Info("进入存档：" + archive->_ArchiveName);
    data->currentArchiveData = archive;
    ui->CloseUIView<StartUIView>();
    if (auto* loading = ui->OpenPopupUIView<LoadingPopupUIView>()) loading->LoadMainWorld(archive);
}
