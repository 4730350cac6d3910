#pragma once
// The client id and client token the platform issued for the game. They are settings, not code: the
// game's own file assets/Settings/PlatformLogin.json, replaced by Settings/PlatformLogin.json in the
// user's data folder when there is one, and by the environment variables RUNETOWER_LOGIN_CLIENT_ID and
// RUNETOWER_LOGIN_CLIENT_TOKEN over both. Neither value is ever logged.
#include "engine/data/Fields.h"

#include <filesystem>
#include <string>

class PlatformLoginSettings {
public:
    static constexpr const char* File = "Settings/PlatformLogin.json";
    static constexpr const char* Key = "PlatformLogin";
    static constexpr const char* ClientIdVariable = "RUNETOWER_LOGIN_CLIENT_ID";
    static constexpr const char* ClientTokenVariable = "RUNETOWER_LOGIN_CLIENT_TOKEN";

    std::string clientId;
    std::string clientToken;

    void Reflect(engine::Fields& f) {
        f("clientId", clientId);
        f("clientToken", clientToken);
    }

    static PlatformLoginSettings Load(const std::filesystem::path& assetRoot, const std::filesystem::path& userRoot);

    // 18 lowercase letters and digits.
    static bool ValidClientId(const std::string& id);
    // 40 letters and digits.
    static bool ValidClientToken(const std::string& token);
};
