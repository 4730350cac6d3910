#pragma once
// Our own account and compliance service, standing in for the phone platform's. It keeps the signed-in
// account in the user's data folder (Platform/Account.sav), asks for a nickname in a login popup of its
// own, and answers the compliance check with "not restricted" (code 500) unless told otherwise. Answers
// come on a later frame, on the main thread, as a networked service's would.
//
// Tests set `outcomes` to get any answer: a failing account read, a cancelled or failed login, any
// compliance code.
#include "engine/save/SaveStore.h"
#include "game/PlatformLoginProvider.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class LocalPlatformLoginProvider : public PlatformLoginProvider,
                                   public std::enable_shared_from_this<LocalPlatformLoginProvider> {
public:
    enum class AccountOutcome { Stored, None, Error };
    enum class LoginOutcome { Prompt, Success, Cancel, Error };
    struct Outcomes {
        AccountOutcome currentAccount = AccountOutcome::Stored;  // Stored: whatever the account file holds
        LoginOutcome login = LoginOutcome::Prompt;               // Prompt: the player answers the popup
        std::string loginNickName = "玩家";                      // the name a Success login signs in with
        std::deque<int> complianceCodes;                         // answers of the next checks, in order
        int complianceCode = 500;                                // answer once the list is used up
        bool exitRaisesCode = true;                              // Exit reports 1000, as the platform does
    };

    static constexpr const char* AccountFile = "Platform/Account.sav";
    static constexpr const char* AccountKey = "PlatformAccount";
    static constexpr const char* Scope = "public_profile";

    // `rootLock`: what the game's own store found when it locked the data folder; a game that does not
    // hold the folder reads the account file but never writes or deletes it.
    explicit LocalPlatformLoginProvider(std::filesystem::path dataRoot,
                                        engine::SaveStore::RootLock rootLock = engine::SaveStore::RootLock::NotTried);

    Outcomes outcomes;
    // What the game asked, in order ("Initialise", "GetCurrentAccount", "LoginWithScopes", ...).
    std::vector<std::string> calls;
    Options options;                       // as last initialised
    std::vector<std::string> lastScopes;
    std::string lastUnionId;

    void Initialise(const Options& options) override;
    void RegisterComplianceCallback(ComplianceHandler handler) override;
    void GetCurrentAccount(AccountAnswer answer) override;
    void LoginWithScopes(const std::vector<std::string>& scopes, AccountAnswer answer) override;
    void Logout() override;
    void ComplianceStartup(const std::string& unionId) override;
    void ComplianceExit() override;

    // True after an Initialise with a well-formed client id and token.
    bool IsInitialised() const { return initialised_; }
    // The account file's account, or none.
    std::optional<PlatformAccount> StoredAccount() const;
    // Signs in under a nickname as the login popup does (the account file is written where it may be).
    PlatformAccount SignIn(const std::string& nickName);

    // The platform's wording of each compliance code.
    static std::string ComplianceMessage(int code);

private:
    // Runs `action` on a later frame on the main thread, unless this provider is gone by then.
    void Later(std::function<void(LocalPlatformLoginProvider&)> action);
    void Raise(int code);
    void OpenPrompt(AccountAnswer answer);

    engine::SaveStore store_;
    // This run's account where the account file could not be written or deleted (a second game on the
    // folder, a failing disk): it answers in place of the file until the run ends; empty inside once
    // logged out.
    std::optional<std::optional<PlatformAccount>> unsaved_;
    ComplianceHandler compliance_;
    bool initialised_ = false;
    AccountAnswer pendingPrompt_;  // the login the open popup will answer
    int promptId_ = 0;
};
