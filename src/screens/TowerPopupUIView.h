#pragma once
// The hub of the rune trial tower: the tower's Moli bar, the unlocked levels with the selected one's
// details and reward claim, the teleport into a level for its Moli, the five sub-screens, the rewarded
// video and the way back to the start screen.
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/PopupUIView.h"

#include <functional>
#include <memory>

class LevelConfig;

class TowerPopupUIView : public PopupUIView {
public:
    engine::Handle<engine::Button> tp;
    engine::Handle<engine::Button> returnMainScene;
    engine::Handle<engine::Image> whiteEffect;
    engine::Handle<engine::Image> moliSlider;
    engine::Handle<engine::TextLabel> moliProgress;
    engine::Handle<engine::Button> restoreMoli;
    std::shared_ptr<engine::Template> restoreMoliView;
    engine::Handle<engine::Button> craftedItem;
    std::shared_ptr<engine::Template> craftedItemView;
    engine::Handle<engine::Button> stashBtn;
    std::shared_ptr<engine::Template> stashView;
    engine::Handle<engine::Button> bag;
    std::shared_ptr<engine::Template> towerBagView;
    engine::Handle<engine::Button> help;
    engine::Handle<engine::Button> exchange;
    std::shared_ptr<engine::Template> exchangeView;
    engine::Handle<engine::SceneObject> levelGridParent;
    std::shared_ptr<engine::Template> levelGrid;
    engine::Handle<engine::TextLabel> levelInfoTitle;
    engine::Handle<engine::SceneObject> levelDescriptionParent;
    std::shared_ptr<engine::Template> levelDescriptionGrid;
    std::shared_ptr<engine::Template> levelAreaDescriptionGrid;
    std::shared_ptr<engine::Template> levelNeedItemGrid;
    std::shared_ptr<engine::Template> levelRewardDescriptionGrid;
    engine::Handle<engine::Button> ADTest;

    void Reflect(engine::Fields& f) override;
    void StartInitView() override;
    void CloseView() override;

    void RefreshMoliBar();
    void RefreshLevelView();
    // The detail panel and the teleport for one level; none shows a blank panel and no teleport.
    void RefreshLevelInfoView(const std::shared_ptr<LevelConfig>& levelConfig);
    void DelayAction(std::function<void()> Complete, float timer);

    // True from a paid teleport until the popup closes: the tower takes no other input meanwhile.
    bool IsTeleporting() const { return teleporting_; }
    // The ratio the Moli bar shows: 0 for a store without capacity.
    static float MoliRatio(float current, float maximum);

private:
    void Bind(engine::Handle<engine::Button>& button, std::function<void()> action);
    void OpenSubScreen(const std::shared_ptr<engine::Template>& tmpl, const std::function<void(engine::SceneObject*)>& init);
    void Teleport(const std::shared_ptr<LevelConfig>& level);
    bool teleporting_ = false;
};
