/*
 * Runs the purchase of one blueprint. InitView stores it with the success callback and wires the
 * two buttons; confirm leads to Exchange, which checks the price and hands the deduction to
 * AddBlueprint. The popup is told to close before the outcome is known, so the result reaches the
 * player as a toast and the opener through the callback.
 */
#include "screens/ExchangePopupView.h"
#include "screens/ClickSound.h"

#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "engine/core/TypeRegistry.h"
#include "screens/ExchangeItemGrid.h"

#include <algorithm>
#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(ExchangePopupView);

void ExchangePopupView::Reflect(engine::Fields& f) {
    f("cancle", cancle);
    f("confire", confire);
    f("title", title);
    f("needRuneCoin", needRuneCoin);
    f("exchangeItemGrid", exchangeItemGrid);
    f("itemGrid", itemGrid);
}

void ExchangePopupView::InitView(const std::shared_ptr<ItemConfig>& blueprint, std::function<void()> onSucess) {
    blueprint_ = blueprint;
    onSucess_ = std::move(onSucess);
    if (!blueprint) return;
    if (engine::TextLabel* t = title.Get()) t->SetText("兑换(" + blueprint->itemName + ")");
    if (engine::TextLabel* t = needRuneCoin.Get())
        t->SetText(fmt::format(fmt::runtime("将消耗{0}个符文币兑换"), blueprint->exchangeInfo.needRuneCoin));
    if (ExchangeItemGrid* cell = exchangeItemGrid.Get()) cell->InitGrid(blueprint, 1, nullptr);
    // The cell above shows the blueprint, this one the item it produces. A blueprint without a
    // product gives a null config, which leaves the cell's icon as it was.
    if (ExchangeItemGrid* cell = itemGrid.Get()) cell->InitGrid(blueprint->productionItems.itemConfig, 1, nullptr);
    engine::Handle<ExchangePopupView> self(this);
    if (engine::Button* b = cancle.Get())
        b->onClick.AddListener([self] {
            ClickSound();
            if (ExchangePopupView* p = self.Get()) p->CloseView();
        });
    if (engine::Button* b = confire.Get())
        b->onClick.AddListener([self] {
            if (ExchangePopupView* p = self.Get()) p->Exchange();
        });
}

void ExchangePopupView::Exchange() {
    // One answer per popup: a second tap before it is gone must not pay twice.
    if (answered_) return;
    answered_ = true;
    ClickSound();
    CloseView();
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    if (data == nullptr || !data->currentArchiveData || !blueprint_) return;
    auto& player = data->currentArchiveData->_ArchivePlayerData;
    const int price = blueprint_->exchangeInfo.needRuneCoin;
    // A balance equal to the price is enough: 50 coins buy a blueprint costing 50 and leave 0,
    // while 49 only bring up the toast.
    if (player._RuneCoin < price) {
        GameLocalDataManager::ShowToast("符文币不足");
        return;
    }
    // The deduction travels as a callback, so coins are taken only when the blueprint is really
    // appended.
    AddBlueprint(blueprint_, [&player, price] { player._RuneCoin -= price; });
    GameLocalDataManager::ShowToast("解锁(" + blueprint_->itemName + ")");
    if (onSucess_) onSucess_();
}

void ExchangePopupView::AddBlueprint(const std::shared_ptr<ItemConfig>& blueprint, const std::function<void()>& onSucess) {
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    if (data == nullptr || !data->currentArchiveData || !blueprint) return;
    auto& known = data->currentArchiveData->_ArchivePlayerData._ItemBlueprint;
    if (std::find(known.begin(), known.end(), blueprint->configUUID) != known.end()) return;
    // Appended before the callback runs, so code called from it already finds the blueprint known.
    known.push_back(blueprint->configUUID);
    if (onSucess) onSucess();
}

void ExchangePopupView::CloseView() { engine::Engine::Current().Destroy(Owner()); }
