/*
 * Builds the advertising ids by laying three sources over one object, so the value read last wins.
 * Each source changes only the fields it really supplies, and neither a missing nor a damaged file
 * stops the load; ids that no source supplies come back empty.
 */
#include "game/AdvertisingSettings.h"

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

enum class Read { Missing, Damaged, Ok };

// Fills the fields the file holds as texts.
Read ReadInto(const std::filesystem::path& file, AdvertisingSettings& settings) {
    engine::FileRead read = engine::ReadRegularFile(file, 1u << 16, true);
    if (read.status == engine::FileReadStatus::Missing) return Read::Missing;
    nlohmann::json j;
    std::string why;
    // Returns before the first field is taken, so a damaged file changes nothing that an earlier
    // source set.
    if (!read.Ok() || !engine::ParseJsonLimited(read.bytes, 8, j, why) || !j.is_object()) return Read::Damaged;
    // An absent, non-text or empty value leaves `into` alone: a user file with just appKey keeps
    // the asset file's appID.
    auto take = [&j](const char* key, std::string& into) {
        auto it = j.find(key);
        if (it != j.end() && it->is_string() && !it->get<std::string>().empty()) into = it->get<std::string>();
    };
    take("appID", settings.appID);
    take("appKey", settings.appKey);
    take("mPlacementId_rewardvideo_all", settings.placementId);
    return Read::Ok;
}

void FromEnvironment(const char* variable, std::string& into) {
    if (const char* v = std::getenv(variable); v != nullptr && *v != '\0') into = v;
}

}  // namespace

AdvertisingSettings AdvertisingSettings::Load(const std::filesystem::path& assetFile,
                                              const std::filesystem::path& userRoot) {
    AdvertisingSettings settings;
    switch (ReadInto(assetFile, settings)) {
        case Read::Missing: engine::Log::Error("广告设置文件缺失：" + assetFile.string()); break;
        case Read::Damaged: engine::Log::Error("广告设置文件无法读取：" + assetFile.string()); break;
        case Read::Ok: settings.gameFileRead = true; break;
    }
    // The user's file is optional, so Missing stays silent here. An empty root is skipped, as the
    // joined path would otherwise be relative to the working directory.
    if (!userRoot.empty() && ReadInto(userRoot / File, settings) == Read::Damaged)
        engine::Log::Warning("广告设置无法读取：" + (userRoot / File).string());
    FromEnvironment(AppIdVariable, settings.appID);
    FromEnvironment(AppKeyVariable, settings.appKey);
    FromEnvironment(PlacementVariable, settings.placementId);
    return settings;
}
