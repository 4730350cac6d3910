/*
 * Shows a level's area text, treating a missing level as blank.
 */
#include "screens/LevelAreaDescriptionGrid.h"

#include "GameConfig/LevelConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(LevelAreaDescriptionGrid);

void LevelAreaDescriptionGrid::InitGrid(const std::shared_ptr<LevelConfig>& level) {
    const std::string text = level ? level->levelAreaDescription : std::string();
    // Removal waits for the end of the frame, so the label can still be written below.
    if (engine::IsBlankText(text)) engine::Engine::Current().DestroyAtEndOfFrame(Owner());
    if (engine::TextLabel* t = levelAreaDescriptionGrid.Get()) t->SetText(text);
}
