#pragma once
// A platform login that stays out of the way of tests that are not about it: nobody stored, the login
// cancelled, nothing read from the user's own data folder.
#include "game/LocalPlatformLoginProvider.h"
#include "game/PlatformLoginManager.h"

#include <filesystem>
#include <memory>

inline void InstallQuietLogin(const std::filesystem::path& root) {
    auto login = std::make_shared<LocalPlatformLoginProvider>(root);
    login->outcomes.currentAccount = LocalPlatformLoginProvider::AccountOutcome::None;
    login->outcomes.login = LocalPlatformLoginProvider::LoginOutcome::Cancel;
    PlatformLoginManager::SetProvider(login);
}
