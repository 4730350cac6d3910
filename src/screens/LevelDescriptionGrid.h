/*
 * Declares a cell with a single label: Reflect exposes its handle by name, and InitGrid fills it.
 */
#pragma once
// The selected level's description.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"

#include <memory>

// Forward declared, since the header only passes a shared_ptr to it.
class LevelConfig;

class LevelDescriptionGrid : public engine::Component {
public:
    engine::Handle<engine::TextLabel> levelDescription;

    void Reflect(engine::Fields& f) override { f("levelDescription", levelDescription); }
    void InitGrid(const std::shared_ptr<LevelConfig>& level);
};
