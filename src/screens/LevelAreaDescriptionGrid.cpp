/*
 * Puts the level's area text in the label, or removes the whole cell when there is nothing to
 * read.
 */
#include "screens/LevelAreaDescriptionGrid.h"

#include "GameConfig/LevelConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cctype>

ENGINE_REGISTER_COMPONENT(LevelAreaDescriptionGrid);

void LevelAreaDescriptionGrid::InitGrid(const std::shared_ptr<LevelConfig>& level) {
    const std::string text = level ? level->levelAreaDescription : std::string();
    // all_of is true for an empty string, so a null level counts as blank too.
    const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    // Removal waits for the end of the frame, so the label below can still be used.
    if (blank) engine::Engine::Current().DestroyAtEndOfFrame(Owner());
    if (engine::TextLabel* t = levelAreaDescriptionGrid.Get()) t->SetText(text);
}
