#pragma once
// Our own rewarded-video provider, for platforms without an advertising SDK. It behaves like one: it
// refuses ids that are not well formed, loads a registered placement by itself (and again after each
// show), plays a "video" popup with a countdown that can be closed only at its end, and raises every
// event on a thread of its own. Tests set the outcomes.
#include "game/AdvertisingSdk.h"

#include <memory>

class LocalAdvertisingSdk : public AdvertisingSdk {
public:
    struct Outcomes {
        bool loadFails = false;     // every load reports a failure (and is retried)
        bool playFails = false;     // a show reports a play failure instead of a video
        bool grantsReward = true;   // a video watched to its end grants the reward
        float loadSeconds = 0.5f;   // time a load takes
        float retrySeconds = 5.0f;  // wait before a failed load is tried again
        float videoSeconds = 5.0f;  // length of the video (game time)
        int rewardEvents = 1;       // reward events per watched video (a faulty SDK sends more)
        bool rewardAfterClose = false;  // the reward event comes late, after the close event
    };

    LocalAdvertisingSdk();
    ~LocalAdvertisingSdk() override;

    Outcomes& outcomes();

    void Init(const std::string& appId, const std::string& appKey) override;
    void Subscribe(const std::shared_ptr<RewardedVideoListener>& listener) override;
    void Unsubscribe(const std::shared_ptr<RewardedVideoListener>& listener) override;
    void AddAutoLoadPlacements(const std::vector<std::string>& placementIds) override;
    void RemoveAutoLoadPlacements(const std::vector<std::string>& placementIds) override;
    bool IsAutoLoadReady(const std::string& placementId) override;
    void ShowAutoLoad(const std::string& placementId, const ExtraData& extra) override;

    // True when the id is `length` lowercase hexadecimal characters.
    static bool IsHexId(const std::string& id, size_t length);
    // Blocks until every event raised so far has been delivered (tests).
    void Flush();

    struct State;

private:
    std::shared_ptr<State> state_;
};
