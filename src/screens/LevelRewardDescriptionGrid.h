#pragma once
// The selected level's rewards and, while the level is claimable, the button that claims them.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"

#include <functional>
#include <memory>

class ArchiveData;
class ItemConfig;
class LevelConfig;

class LevelRewardDescriptionGrid : public engine::Component {
public:
    std::shared_ptr<engine::Template> rewardGrid;
    engine::Handle<engine::SceneObject> rewardGridParent;
    engine::Handle<engine::Button> get;

    void Reflect(engine::Fields& f) override {
        f("rewardGrid", rewardGrid);
        f("rewardGridParent", rewardGridParent);
        f("get", get);
    }
    // `getReward` runs when the reward popup is confirmed.
    void InitGrid(const std::shared_ptr<LevelConfig>& level, std::function<void()> getReward);

    // The claim's two grants, on the archive current when the cell was built.
    void AddBlueprint(const std::shared_ptr<ItemConfig>& itemConfig);
    void AddItem(const std::shared_ptr<ItemConfig>& itemConfig, int number);
    // Grants every reward and lists the level as completed; false (nothing granted) when it was already
    // claimed or the item rewards fit neither the bag nor the stash.
    bool Claim();

private:
    std::shared_ptr<LevelConfig> level_;
    std::shared_ptr<ArchiveData> archive_;
    std::function<void()> getReward_;
};
