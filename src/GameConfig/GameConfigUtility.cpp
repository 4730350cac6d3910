/*
 * Looks the registry up through the game manager on each call, so no pointer is cached here that
 * could outlive a change of manager.
 */
#include "GameConfig/GameConfigUtility.h"

#include "engine/core/Log.h"
#include "game/GameManager.h"

// The result is borrowed, not owned, and null without a manager or a group.
const LocalConfigGroup* GameConfigUtility::Group() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->localConfigGroup.get() : nullptr;
}

bool GameConfigUtility::ConfisIsNull() {
    const LocalConfigGroup* group = Group();
    if (group == nullptr || group->localConfigGroup.Count() == 0) {
        engine::Log::Error("物品配置表组为空");
        return true;
    }
    return false;
}
