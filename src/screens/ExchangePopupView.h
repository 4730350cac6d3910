#pragma once
// The purchase of one blueprint: its price, and on confirm the rune coins spent and the blueprint known.
#include "engine/scene/Component.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"

#include <functional>
#include <memory>

class ExchangeItemGrid;
class ItemConfig;

class ExchangePopupView : public engine::Component {
public:
    engine::Handle<engine::Button> cancle;
    engine::Handle<engine::Button> confire;
    engine::Handle<engine::TextLabel> title;
    engine::Handle<engine::TextLabel> needRuneCoin;
    engine::Handle<ExchangeItemGrid> exchangeItemGrid;
    engine::Handle<ExchangeItemGrid> itemGrid;

    void Reflect(engine::Fields& f) override;
    void InitView(const std::shared_ptr<ItemConfig>& itemConfig, std::function<void()> onSucess);
    // Appends the blueprint to the known ones and runs `onSucess`; nothing when it is known already.
    static void AddBlueprint(const std::shared_ptr<ItemConfig>& itemConfig, const std::function<void()>& onSucess);
    void CloseView();

private:
    void Exchange();
    std::shared_ptr<ItemConfig> blueprint_;
    std::function<void()> onSucess_;
    bool answered_ = false;
};
