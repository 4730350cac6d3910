/*
 * Declares a reward popup with two ways to fill it, for a single item or for a list with a
 * callback on confirmation.
 */
#pragma once
// A registered list of what the player has just received, shown until confirmed.
#include "GameConfig/LevelConfig.h"
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/PopupUIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GetRewardPopupUIView : public PopupUIView {
public:
    engine::Handle<engine::TextLabel> title;
    engine::Handle<engine::Button> confire;
    // Template of one cell, instantiated once per item under rewardItemGridParent.
    std::shared_ptr<engine::Template> rewardGrid;
    engine::Handle<engine::SceneObject> rewardItemGridParent;

    void Reflect(engine::Fields& f) override;
    void StartInitView() override;
    void CloseView() override;
    void SetView(const std::string& title, const std::shared_ptr<ItemConfig>& itemConfig, int itemNumber);
    // onConfire may be empty. Each call adds a listener, so calling twice runs both callbacks on
    // one click.
    void SetView(const std::string& title, const std::vector<LevelConfig::ItemCell>& rewardItemCells,
                 std::function<void()> onConfire);

private:
    void AddCell(const std::shared_ptr<ItemConfig>& itemConfig, int number);
};
