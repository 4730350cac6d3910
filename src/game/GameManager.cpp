#include "game/GameManager.h"

#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/render/Quality.h"
#include "data/GameLocalDataManager.h"
#include "screens/StartUIView.h"
#include "ui/UIManager.h"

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
