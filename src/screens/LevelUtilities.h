#pragma once
// The rule that decides when a tower level counts as complete, read from the current archive.
#include <memory>
#include <string>

class LevelConfig;
class ItemConfig;

class LevelUtilities {
public:
    // Claimed, or every target held in the bag plus the quick-bar slots (the stash does not count).
    static bool IsCompleteLevel(const std::shared_ptr<LevelConfig>& levelConfig);
    // True when the level's configUUID is in the current archive's completed list.
    static bool IsClaimedLevel(const std::shared_ptr<LevelConfig>& levelConfig);
    // The registered item of a key, or none (logged) for a key that is not registered.
    static std::shared_ptr<ItemConfig> FindItemConfig(const std::string& uuid);
};
