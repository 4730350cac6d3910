/*
 * Collects the login settings from layered sources and checks their form. Each later source
 * replaces only the values it really holds, so the id and the token may come from different
 * places. Load does not check the form; that is left to whoever uses the values.
 */
#include "game/PlatformLoginSettings.h"

#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"

#include <cctype>
#include <cstdlib>

namespace {

bool AllOf(const std::string& s, size_t length, bool lowercaseOnly) {
    if (s.size() != length) return false;
    for (unsigned char c : s) {
        // The test on 127 keeps out bytes that a locale may count as letters.
        const bool ok = std::isdigit(c) || (lowercaseOnly ? std::islower(c) : std::isalpha(c));
        if (!ok || c > 127) return false;
    }
    return true;
}

// Fills what the file holds; a missing file changes nothing, a damaged one is reported by name only.
void ReadInto(const std::filesystem::path& root, PlatformLoginSettings& settings) {
    engine::SaveStore store(root);
    if (!store.FileExists(PlatformLoginSettings::File)) return;
    // Read into a separate object so that a load failing halfway leaves the earlier values alone.
    PlatformLoginSettings read;
    auto loaded = store.Load(PlatformLoginSettings::File, PlatformLoginSettings::Key, read);
    if (!loaded.Ok()) {
        engine::Log::Warning("平台登录设置无法读取：" + (root / PlatformLoginSettings::File).string());
        return;
    }
    if (!read.clientId.empty()) settings.clientId = read.clientId;
    if (!read.clientToken.empty()) settings.clientToken = read.clientToken;
}

}  // namespace

bool PlatformLoginSettings::ValidClientId(const std::string& id) { return AllOf(id, 18, true); }
bool PlatformLoginSettings::ValidClientToken(const std::string& token) { return AllOf(token, 40, false); }

PlatformLoginSettings PlatformLoginSettings::Load(const std::filesystem::path& assetRoot,
                                                  const std::filesystem::path& userRoot) {
    PlatformLoginSettings settings;
    ReadInto(assetRoot, settings);
    if (!userRoot.empty()) ReadInto(userRoot, settings);
    // An empty variable counts as unset and does not blank a value from the files.
    if (const char* id = std::getenv(ClientIdVariable); id != nullptr && *id != '\0') settings.clientId = id;
    if (const char* token = std::getenv(ClientTokenVariable); token != nullptr && *token != '\0')
        settings.clientToken = token;
    return settings;
}
