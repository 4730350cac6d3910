/*
 * Copies the level's description into the label; without a level or a label nothing is changed.
 */
#include "screens/LevelDescriptionGrid.h"

#include "GameConfig/LevelConfig.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(LevelDescriptionGrid);

void LevelDescriptionGrid::InitGrid(const std::shared_ptr<LevelConfig>& level) {
    if (engine::TextLabel* t = levelDescription.Get(); t && level) t->SetText(level->levelDescription);
}
