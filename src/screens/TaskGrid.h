#pragma once
// One line of the HUD's task list: a target item with its held and needed counts.
#include "GameConfig/LevelConfig.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"

class TaskGrid : public engine::Component {
public:
    engine::Handle<engine::TextLabel> taskDescription;

    void Reflect(engine::Fields& f) override { f("taskDescription", taskDescription); }
    // Held counts the bag and the quick bar of the current archive; the stash does not count.
    void RefreshGrid(const LevelConfig::ItemCell& itemCell);
};
