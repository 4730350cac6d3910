#pragma once
// The selected level's area text; a level without one shows no such cell.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"

#include <memory>

class LevelConfig;

class LevelAreaDescriptionGrid : public engine::Component {
public:
    engine::Handle<engine::TextLabel> levelAreaDescriptionGrid;

    void Reflect(engine::Fields& f) override { f("levelAreaDescriptionGrid", levelAreaDescriptionGrid); }
    void InitGrid(const std::shared_ptr<LevelConfig>& level);
};
