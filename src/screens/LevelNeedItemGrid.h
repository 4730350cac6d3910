/*
 * Pairs a cell template with the parent its copies are placed under; InitGrid uses both to rebuild
 * the cells for a level.
 */
#pragma once
// The selected level's targets, one item cell each.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

#include <memory>

class LevelConfig;

class LevelNeedItemGrid : public engine::Component {
public:
    engine::Handle<engine::SceneObject> levelItemGridParent;
    // When null, InitGrid removes the old cells and adds none.
    std::shared_ptr<engine::Template> levelItemGrid;

    void Reflect(engine::Fields& f) override {
        f("levelItemGridParent", levelItemGridParent);
        f("levelItemGrid", levelItemGrid);
    }
    void InitGrid(const std::shared_ptr<LevelConfig>& level);
};
