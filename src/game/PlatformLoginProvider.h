#pragma once
// The platform's account and compliance service as the game sees it. Every asynchronous answer arrives
// later on the main thread; a failure arrives as an error text.
#include "game/PlatformAccount.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class PlatformLoginProvider {
public:
    struct Options {
        std::string clientId;
        std::string clientToken;
        bool enableLog = true;
        std::string region = "CN";
        std::string preferredLanguage = "zh-Hans";
        // Compliance module.
        bool showSwitchAccount = true;
        bool useAgeRange = true;
    };

    struct AccountResult {
        std::optional<PlatformAccount> account;  // none: nobody signed in
        std::string error;                        // empty on success
        bool cancelled = false;                   // the player closed the login
        bool Failed() const { return !error.empty() || cancelled; }
    };
    using AccountAnswer = std::function<void(const AccountResult&)>;
    using ComplianceHandler = std::function<void(int code, const std::string& message)>;

    virtual ~PlatformLoginProvider() = default;

    virtual void Initialise(const Options& options) = 0;
    virtual void RegisterComplianceCallback(ComplianceHandler handler) = 0;
    virtual void GetCurrentAccount(AccountAnswer answer) = 0;
    virtual void LoginWithScopes(const std::vector<std::string>& scopes, AccountAnswer answer) = 0;
    virtual void Logout() = 0;
    // Results come through the compliance handler.
    virtual void ComplianceStartup(const std::string& unionId) = 0;
    virtual void ComplianceExit() = 0;
};
