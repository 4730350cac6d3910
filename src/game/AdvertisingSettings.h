#pragma once
// The ids the advertising service issued for the game. They are settings, not code: the game's own file
// assets/Settings/Advertising.json, replaced field by field by Settings/Advertising.json in the user's
// data folder when there is one, and by the environment variables RUNETOWER_AD_APP_ID,
// RUNETOWER_AD_APP_KEY and RUNETOWER_AD_PLACEMENT_ID over both.
#include <filesystem>
#include <string>

class AdvertisingSettings {
public:
    static constexpr const char* File = "Settings/Advertising.json";
    static constexpr const char* AppIdVariable = "RUNETOWER_AD_APP_ID";
    static constexpr const char* AppKeyVariable = "RUNETOWER_AD_APP_KEY";
    static constexpr const char* PlacementVariable = "RUNETOWER_AD_PLACEMENT_ID";

    std::string appID;
    std::string appKey;
    std::string placementId;
    // False when the game's own file is missing or damaged (logged as an error).
    bool gameFileRead = false;

    static AdvertisingSettings Load(const std::filesystem::path& assetFile, const std::filesystem::path& userRoot);
};
