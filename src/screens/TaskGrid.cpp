/*
 * Writes one task line by comparing the needed count with what the player holds at the time of the
 * call; later changes show only after another call.
 */
#include "screens/TaskGrid.h"

#include "GameConfig/ItemConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(TaskGrid);

void TaskGrid::RefreshGrid(const LevelConfig::ItemCell& itemCell) {
    engine::TextLabel* label = taskDescription.Get();
    if (label == nullptr) return;
    if (!itemCell.itemConfig) {
        engine::Log::Warning("任务目标缺少物品配置");
        // Blanking the label keeps a reused line from showing its previous task.
        label->SetText("");
        return;
    }
    int held = 0;
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    // With no archive loaded the held count stays 0.
    if (data != nullptr && data->currentArchiveData) {
        const auto& player = data->currentArchiveData->_ArchivePlayerData;
        const std::string& id = itemCell.itemConfig->configUUID;
        held = HoldItemUtilities::GetAllHoldItemNumber(player._BagItem, id) +
               HoldItemUtilities::GetAllHoldItemNumber(player._InventorySlots, id);
    }
    std::string text = fmt::format("需要{0} {1}/{2}", itemCell.itemConfig->itemName, held, itemCell.number);
    // The held count isn't capped: 5 held of 3 needed reads "5/3" and is marked complete.
    if (held >= itemCell.number) text += "（完成）";
    label->SetText(std::move(text));
}
