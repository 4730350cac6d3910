#pragma once
// A registered quantity chooser (crafting and smelting): a slider over 0..1 picks a share of the maximum.
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/PopupUIView.h"

#include <functional>
#include <memory>
#include <string>

class ItemConfig;

class NumberSelectPopupUIView : public PopupUIView {
public:
    engine::Handle<engine::Button> closeBG;
    engine::Handle<engine::TextLabel> title;
    engine::Handle<engine::Image> itemIcon;
    engine::Handle<engine::TextLabel> number;
    engine::Handle<engine::Slider> sliderManager;
    engine::Handle<engine::Button> confirm, cancle, add10, add100, reduce10, reduce100;
    int itemNumber = 1;

    void Reflect(engine::Fields& f) override;
    void StartInitView() override;
    void CloseView() override;
    void SetView(const std::string& title, const std::shared_ptr<ItemConfig>& itemConfig, int maxNumber,
                 std::function<void(int)> onConfirm);

    // The quantity for a slider value: computed in single precision, then rounded half to even
    // (0.35 of 10 is 4, 0.25 of 10 is 2).
    static int QuantityOf(float sliderValue, int maxNumber);
};
