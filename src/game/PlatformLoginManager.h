#pragma once
// Signs the player in to the platform account service and runs its compliance check (real-name
// verification, age and play-time limits). Play starts only once the check reported "not restricted".
//
// One login flow runs at a time: a login asked for while one is under way does nothing, and a logout
// abandons the running flow (its late answers are dropped). The code 1000 that our own compliance exit
// raises ends nothing and starts no login; a stored account that keeps being refused with 1000 goes to
// the interactive login instead of being retried for ever.
#include "engine/scene/Component.h"
#include "game/PlatformLoginProvider.h"

#include <functional>
#include <memory>
#include <string>

class PlatformLoginManager : public engine::Component {
public:
    // True only after the platform reported compliance code 500 for the current account.
    static inline bool hasCheckedCompliance = false;

    // Refusals of a stored account (code 1000) after which the player is asked to log in instead.
    static constexpr int StoredAccountRetries = 2;

    // The one compliance handler, registered with the platform service.
    static PlatformLoginProvider::ComplianceHandler& ComplianceCallback();

    // Initialises the platform service with the client id and token of the settings, registers the
    // compliance handler, then logs in.
    void OnStart() override;

    static void toLogin();
    static void OnLoginButtonClick();
    static void startAnti();
    static void loginOut();
    static void SwitchLogin();

    // The service in use: our own provider unless one was set (tests set theirs before the start).
    static PlatformLoginProvider* Provider() { return provider_.get(); }
    static void SetProvider(std::shared_ptr<PlatformLoginProvider> provider) { provider_ = std::move(provider); }
    static bool IsLoginRunning() { return flowRunning_; }
    // Runs that skip the start screen (the --archive and --level options, tools) sign a stored account in
    // at the start but open no login prompt, which would wait unseen behind the tower or the level.
    static void SetPromptAtStart(bool prompt) { promptAtStart_ = prompt; }

private:
    static void ToLogin(bool mayPrompt);
    static void Login(int flow);
    static void StartAnti(int flow);
    static int BeginFlow();
    static void EndFlow(int flow);
    static void OnCompliance(int code, const std::string& message);

    static inline std::shared_ptr<PlatformLoginProvider> provider_;
    static inline bool flowRunning_ = false;
    static inline bool promptAtStart_ = true;
    static inline bool complianceRunning_ = false;  // between a check's start and the logout
    static inline int flow_ = 0;               // the running flow; answers of any other are stale
    static inline int ownExitsPending_ = 0;    // codes 1000 still to come from our own exits
    static inline int storedAccountRefusals_ = 0;
};
