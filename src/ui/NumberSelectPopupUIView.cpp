/*
 * Lets the player pick a quantity with a slider or step buttons and hands it to a callback on
 * confirm. itemNumber is the shared state: the slider listener writes it from QuantityOf and the
 * confirm listener reads it. SetView adds listeners and removes none, so a second call on the same
 * popup would make a step button act twice.
 */
#include "ui/NumberSelectPopupUIView.h"

#include "GameConfig/ItemConfig.h"
#include "engine/core/TypeRegistry.h"
#include "ui/ItemGrid.h"
#include "ui/UIManager.h"

#include <cfenv>
#include <cmath>

ENGINE_REGISTER_COMPONENT(NumberSelectPopupUIView);

void NumberSelectPopupUIView::Reflect(engine::Fields& f) {
    f("closeBG", closeBG);
    f("title", title);
    f("itemIcon", itemIcon);
    f("number", number);
    f("sliderManager", sliderManager);
    f("confirm", confirm);
    f("cancle", cancle);
    f("add10", add10);
    f("add100", add100);
    f("reduce10", reduce10);
    f("reduce100", reduce100);
}

// The float nearest 0.35 is slightly less than 0.35, so ten times it is about 3.49999994 and would
// round to 3; in single precision the product becomes exactly 3.5, which rounds to 4.
int NumberSelectPopupUIView::QuantityOf(float sliderValue, int maxNumber) {
    // volatile keeps the product in single precision whatever the compiler would rather do.
    volatile float p = static_cast<float>(maxNumber) * sliderValue;
    const double wide = static_cast<double>(p);
    return static_cast<int>(std::nearbyint(wide));  // the default rounding mode: halves to even
}

void NumberSelectPopupUIView::StartInitView() {
    engine::Handle<NumberSelectPopupUIView> self(this);
    if (engine::Button* b = closeBG.Get())
        b->onClick.AddListener([self] {
            if (auto* p = self.Get()) p->CloseView();
        });
}

void NumberSelectPopupUIView::SetView(const std::string& titleText, const std::shared_ptr<ItemConfig>& itemConfig,
                                      int maxNumber, std::function<void(int)> onConfirm) {
    if (engine::TextLabel* t = title.Get()) t->SetText(titleText);
    // itemNumber starts at 1, which is also what confirm passes on if the slider listener has not
    // run.
    if (engine::TextLabel* n = number.Get()) n->SetText(std::to_string(itemNumber));
    if (engine::Image* icon = itemIcon.Get()) icon->sprite = itemConfig ? ItemGrid::SpriteOf(itemConfig->itemIcon) : nullptr;
    engine::Handle<NumberSelectPopupUIView> self(this);
    if (engine::Slider* s = sliderManager.Get())
        s->onValueChanged.AddListener([self, maxNumber](float v) {
            NumberSelectPopupUIView* p = self.Get();
            if (p == nullptr) return;
            p->itemNumber = QuantityOf(v, maxNumber);
            if (engine::TextLabel* n = p->number.Get()) n->SetText(std::to_string(p->itemNumber));
        });
    if (engine::Button* b = confirm.Get())
        b->onClick.AddListener([self, onConfirm] {
            NumberSelectPopupUIView* p = self.Get();
            if (p == nullptr) return;
            // A quantity of 0 closes the popup without calling back. The callback may itself close
            // the popup, hence the second lookup below.
            if (p->itemNumber > 0 && onConfirm) onConfirm(p->itemNumber);
            if (NumberSelectPopupUIView* still = self.Get()) still->CloseView();
        });
    if (engine::Button* b = cancle.Get())
        b->onClick.AddListener([self] {
            if (auto* p = self.Get()) p->CloseView();
        });
    auto step = [self, maxNumber](int k) {
        NumberSelectPopupUIView* p = self.Get();
        // Dividing by a zero maximum would give the slider an infinite value.
        if (p == nullptr || maxNumber == 0) return;
        // A step becomes a share of the maximum: with a maximum of 50, the step of 10 adds 0.2.
        if (engine::Slider* s = p->sliderManager.Get()) s->SetValue(s->Value() + static_cast<float>(k) / static_cast<float>(maxNumber));
    };
    const std::pair<engine::Handle<engine::Button>, int> steps[] = {{add10, 10}, {add100, 100}, {reduce10, -10}, {reduce100, -100}};
    // The init-capture copies k, because C++17 does not let a lambda capture a structured binding
    // directly.
    for (const auto& [button, k] : steps)
        if (engine::Button* b = button.Get()) b->onClick.AddListener([step, k = k] { step(k); });
}

void NumberSelectPopupUIView::CloseView() {
    if (UIManager* ui = UIManager::Instance()) ui->ClosePopupUIView<NumberSelectPopupUIView>();
}
