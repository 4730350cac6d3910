/*
 * Answers whether a level is claimed or complete, and looks items up by key. Both level tests
 * fetch the current archive on each call, so their answers follow the bag and quick bar as they
 * change. Without a level or an archive both are false.
 */
#include "screens/LevelUtilities.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Log.h"

#include <algorithm>

bool LevelUtilities::IsClaimedLevel(const std::shared_ptr<LevelConfig>& levelConfig) {
    auto archive = GameLocalDataManager::CurrentArchive();
    if (!levelConfig || !archive) return false;
    const auto& done = archive->_ArchivePlayerData._CompletedTasks;
    return std::find(done.begin(), done.end(), levelConfig->configUUID) != done.end();
}

bool LevelUtilities::IsCompleteLevel(const std::shared_ptr<LevelConfig>& levelConfig) {
    auto archive = GameLocalDataManager::CurrentArchive();
    if (!levelConfig || !archive) return false;
    // Once claimed, a level stays complete even if its target items are used up later.
    if (IsClaimedLevel(levelConfig)) return true;
    const auto& targets = levelConfig->levelTarget.itemTargets;
    // Without this a level with no targets would pass the loop and count as complete.
    if (targets.empty()) return false;
    const auto& player = archive->_ArchivePlayerData;
    for (const auto& target : targets) {
        if (!target.itemConfig) return false;
        const std::string& id = target.itemConfig->configUUID;
        // For a target of 5, 3 in the bag and 2 in the slots are enough; 3 and 1 are not.
        const int held = HoldItemUtilities::GetAllHoldItemNumber(player._BagItem, id) +
                         HoldItemUtilities::GetAllHoldItemNumber(player._InventorySlots, id);
        if (held < target.number) return false;
    }
    return true;
}

// Turns the lookup's exception into a logged null, so callers only need a null check.
std::shared_ptr<ItemConfig> LevelUtilities::FindItemConfig(const std::string& uuid) {
    try {
        return GameConfigUtility::GetConfig<ItemConfig>(uuid);
    } catch (const std::exception&) {
        engine::Log::Error("物品配置不存在：" + uuid);
        return nullptr;
    }
}
