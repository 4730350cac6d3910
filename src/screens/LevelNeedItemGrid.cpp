/*
 * Rebuilds the target cells from a level's itemTargets, in their listed order, by instantiating
 * the cell template under one parent.
 */
#include "screens/LevelNeedItemGrid.h"

#include "GameConfig/LevelConfig.h"
#include "core/Utility.h"
#include "engine/core/TypeRegistry.h"
#include "screens/LevelItemGrid.h"

ENGINE_REGISTER_COMPONENT(LevelNeedItemGrid);

void LevelNeedItemGrid::InitGrid(const std::shared_ptr<LevelConfig>& level) {
    // Clearing precedes the checks, so a null level leaves an empty list.
    Utility::SceneObjectRelate::ClearChildren(levelItemGridParent.Get());
    if (!level || !levelItemGrid) return;
    for (const auto& target : level->levelTarget.itemTargets) {
        engine::SceneObject* o = engine::Engine::Current().Instantiate(*levelItemGrid, levelItemGridParent.Get());
        if (o == nullptr) continue;
        // With a null callback a click only plays the cell's sound.
        if (LevelItemGrid* cell = o->Get<LevelItemGrid>()) cell->InitGrid(target.itemConfig, target.number, nullptr);
    }
}
