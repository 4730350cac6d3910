#pragma once
// One row of the tower's level list: name with difficulty, state, and the button that shows its details.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"

#include <functional>
#include <memory>

class LevelConfig;

class LevelGrid : public engine::Component {
public:
    std::shared_ptr<LevelConfig> levelConfig;
    engine::Handle<engine::TextLabel> levelName;
    engine::Handle<engine::TextLabel> levelState;
    engine::Handle<engine::Button> check;

    void Reflect(engine::Fields& f) override {
        f("levelName", levelName);
        f("levelState", levelState);
        f("check", check);
    }
    void InitGrid(const std::shared_ptr<LevelConfig>& level,
                  std::function<void(const std::shared_ptr<LevelConfig>&)> checkAction);
};
