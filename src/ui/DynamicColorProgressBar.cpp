/*
 * Sets the fill of an image and picks its colour from the result.
 */
#include "ui/DynamicColorProgressBar.h"

#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"

ENGINE_REGISTER_COMPONENT(DynamicColorProgressBar);

void DynamicColorProgressBar::Reflect(engine::Fields& f) {
    f("progress", progress);
    f("slider", slider);
    f("one", one);
    f("two", two);
}

void DynamicColorProgressBar::UpdateProgress(float value) {
    if (engine::Image* s = slider.Get()) s->SetFillAmount(value);
    // Must follow the fill, which the colour is read back from: 0.25 gives `two`, 0.3 gives `one`.
    SetSliderColor();
}

void DynamicColorProgressBar::SetSliderColor() {
    engine::Image* s = slider.Get();
    if (s == nullptr) return;
    s->color = s->fillAmount <= 0.25f ? two : one;
}
