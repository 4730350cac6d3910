/*
 * Separates the game from the advertising provider behind an abstract class. A user calls Init,
 * subscribes a listener, registers placements for automatic loading, and checks IsAutoLoadReady
 * before showing one. Results come back through the listener, not as return values.
 */
#pragma once
// What the game asks of a rewarded-video advertising SDK. Events may arrive on any thread.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AdvertisingSdk {
public:
    using CallbackInfo = std::map<std::string, std::string>;
    using ExtraData = std::map<std::string, std::string>;

    // One handler per rewarded-video event; any may be empty.
    struct RewardedVideoListener {
        std::function<void(const std::string& placementId)> onAdLoad;
        std::function<void(const std::string& placementId, const std::string& code, const std::string& message)> onAdLoadFail;
        std::function<void(const std::string& placementId, const CallbackInfo&)> onAdVideoStart;
        std::function<void(const std::string& placementId, const CallbackInfo&)> onAdVideoEnd;
        std::function<void(const std::string& placementId, const std::string& code, const std::string& message)> onAdVideoPlayFail;
        std::function<void(const std::string& placementId, const CallbackInfo&)> onAdClick;
        // Separate from the end and close events, so a listener should grant the reward here and
        // not infer it from either.
        std::function<void(const std::string& placementId, const CallbackInfo&)> onReward;
        std::function<void(const std::string& placementId, const CallbackInfo&)> onAdVideoClosed;
    };

    // Virtual, so an implementation can be destroyed through a pointer to this interface.
    virtual ~AdvertisingSdk() = default;
    virtual void Init(const std::string& appId, const std::string& appKey) = 0;
    virtual void Subscribe(const std::shared_ptr<RewardedVideoListener>& listener) = 0;
    // Takes the same shared pointer that was given to Subscribe, so the subscriber has to keep it.
    virtual void Unsubscribe(const std::shared_ptr<RewardedVideoListener>& listener) = 0;
    virtual void AddAutoLoadPlacements(const std::vector<std::string>& placementIds) = 0;
    virtual void RemoveAutoLoadPlacements(const std::vector<std::string>& placementIds) = 0;
    virtual bool IsAutoLoadReady(const std::string& placementId) = 0;
    // Main thread.
    virtual void ShowAutoLoad(const std::string& placementId, const ExtraData& extra) = 0;
};
