#pragma once
// Rewarded video: initialises the advertising SDK, keeps one placement loading by itself, logs every event
// of it, and runs the caller's action on the main thread when a shown video grants its reward. One show
// grants at most one reward: a second reward event, or one after the video closed, runs nothing.
#include "engine/data/Fields.h"
#include "core/SingletonObject.h"
#include "engine/ui/Event.h"
#include "game/AdvertisingSdk.h"

#include <functional>
#include <memory>
#include <string>

class ADManager : public SingletonObject<ADManager> {
public:
    // Read from the settings (see AdvertisingSettings) when the manager is made; never written in code.
    std::string appID;
    std::string appKey;
    std::string mPlacementId_rewardvideo_all;
    std::string showingScenario = "1";
    engine::Event<> onRewardEvent;

    static constexpr const char* SettingsKey = "Settings/Advertising";

    void Reflect(engine::Fields& f) override {
        f("appID", appID);
        f("appKey", appKey);
        f("mPlacementId_rewardvideo_all", mPlacementId_rewardvideo_all);
        f("showingScenario", showingScenario);
    }
    void OnCreate() override;
    void OnStart() override;
    // Replaces the singleton base's end-of-life hook: the manager is never refused afterwards.
    void OnDestroyed() override;

    void initializeAd();
    void destroyAd();
    void showAd(std::function<void()> action);

    AdvertisingSdk& Sdk() { return *sdk_; }
    // Replaces the SDK before the manager starts (a platform with a real one).
    void UseSdk(std::shared_ptr<AdvertisingSdk> sdk) { sdk_ = std::move(sdk); }

    // The callback information as the log line shows it.
    static std::string ToJson(const AdvertisingSdk::CallbackInfo& info);

private:
    void RaiseReward();
    std::shared_ptr<AdvertisingSdk> sdk_;
    std::shared_ptr<AdvertisingSdk::RewardedVideoListener> listener_;
    bool showOpen_ = false;  // a show is running and has not granted its reward yet
    bool initialised_ = false;
};
