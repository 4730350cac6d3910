/*
 * Shows rewarded video ads through an exchangeable SDK object and pays out the caller's action.
 * Creation settles the SDK and ids, start initialises and subscribes, and showAd opens a show.
 * Reward and close events come back through the main thread queue, where showOpen_ decides whether
 * a reward still counts.
 */
#include "game/ADManager.h"

#include "core/MainThreadDispatcher.h"
#include "data/GameLocalDataManager.h"
#include "game/AdvertisingSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "game/LocalAdvertisingSdk.h"

#include <nlohmann/json.hpp>

ENGINE_REGISTER_COMPONENT(ADManager);

std::string ADManager::ToJson(const AdvertisingSdk::CallbackInfo& info) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : info) j[k] = v;
    return j.dump();
}

void ADManager::OnCreate() {
    // An SDK object set beforehand is kept; the local one is only the fallback.
    if (!sdk_) sdk_ = std::make_shared<LocalAdvertisingSdk>();
    // A manager made on first use takes its ids from the settings file; one set up by a test keeps its own.
    if (!appID.empty() || !appKey.empty()) return;
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    const AdvertisingSettings settings = AdvertisingSettings::Load(
        engine::Engine::Current().GetAssets().PathOf(SettingsKey, ".json"), data ? data->Store().Root() : "");
    appID = settings.appID;
    appKey = settings.appKey;
    mPlacementId_rewardvideo_all = settings.placementId;
}

void ADManager::OnStart() {
    Owner()->KeepAcrossLoads();
    if (!sdk_) sdk_ = std::make_shared<LocalAdvertisingSdk>();
    sdk_->Init(appID, appKey);
    initializeAd();
}

void ADManager::initializeAd() {
    using Info = AdvertisingSdk::CallbackInfo;
    // Held as a member because destroyAd must unsubscribe this same object.
    listener_ = std::make_shared<AdvertisingSdk::RewardedVideoListener>();
    listener_->onAdLoad = [](const std::string& id) { engine::Log::Info("Developer callback onAdLoad :" + id); };
    listener_->onAdLoadFail = [](const std::string& id, const std::string& code, const std::string& msg) {
        engine::Log::Info("Developer callback onAdLoadFail : : " + id + "--erg.errorCode:" + code + "--msg:" + msg);
    };
    listener_->onAdVideoStart = [](const std::string&, const Info& info) {
        engine::Log::Info("Developer onAdVideoStart------->" + ToJson(info));
    };
    listener_->onAdVideoEnd = [](const std::string&, const Info& info) {
        engine::Log::Info("Developer onAdVideoEnd------->" + ToJson(info));
    };
    listener_->onAdVideoPlayFail = [](const std::string&, const std::string&, const std::string& msg) {
        engine::Log::Info("Developer onAdVideoPlayFail------->" + nlohmann::json(msg).dump());
    };
    listener_->onAdClick = [](const std::string& id, const Info& info) {
        engine::Log::Info("Developer callback onAdClick :" + id + "->" + ToJson(info));
    };
    // These two run on the SDK's thread and only hand over to the main thread, in event order.
    engine::Handle<ADManager> self(this);
    listener_->onReward = [self](const std::string&, const Info& info) {
        // The handle is resolved when the queued task runs, so a manager destroyed in the meantime
        // is skipped.
        MainThreadDispatcher::Enqueue([self] {
            if (ADManager* ad = self.Get()) ad->RaiseReward();
        });
        engine::Log::Info("Developer onReward------->" + ToJson(info));
    };
    listener_->onAdVideoClosed = [self](const std::string&, const Info& info) {
        // Closing takes the same queue as the reward: a reward queued first is still paid, one
        // queued after the close finds showOpen_ false.
        MainThreadDispatcher::Enqueue([self] {
            if (ADManager* ad = self.Get()) ad->showOpen_ = false;
        });
        engine::Log::Info("Developer onAdVideoClosed------->" + ToJson(info));
    };
    sdk_->Subscribe(listener_);
    sdk_->AddAutoLoadPlacements({mPlacementId_rewardvideo_all});
    initialised_ = true;
}

// Does nothing unless initializeAd has completed, and clearing the flag makes a repeated call
// harmless.
void ADManager::destroyAd() {
    if (!initialised_ || !sdk_) return;
    sdk_->Unsubscribe(listener_);
    sdk_->RemoveAutoLoadPlacements({mPlacementId_rewardvideo_all});
    initialised_ = false;
}

void ADManager::OnDestroyed() { destroyAd(); }

// When no ad is ready this returns without running or storing the action, and the caller gets no
// signal.
void ADManager::showAd(std::function<void()> action) {
    if (!sdk_ || !sdk_->IsAutoLoadReady(mPlacementId_rewardvideo_all)) return;
    showOpen_ = true;
    sdk_->ShowAutoLoad(mPlacementId_rewardvideo_all, {{"Scenario", showingScenario}});
    // Drops the action of an earlier show, which would otherwise run again with this reward.
    onRewardEvent.RemoveAllListeners();
    if (action) onRewardEvent.AddListener([action] { action(); });
}

void ADManager::RaiseReward() {
    // One reward per show, and none once its video has closed.
    if (!showOpen_) return;
    // Cleared before the listeners run, so an action that opens another show does not have its new
    // flag wiped afterwards.
    showOpen_ = false;
    onRewardEvent.Invoke();
}
