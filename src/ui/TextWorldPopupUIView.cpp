#include "ui/TextWorldPopupUIView.h"

#include "engine/core/TypeRegistry.h"
#include "ui/DamageTextWorldPopupUIView.h"

ENGINE_REGISTER_COMPONENT(TextWorldPopupUIView);

void TextWorldPopupUIView::SetText(const glm::vec3& target, float value, const glm::vec4& color) {
    engine::TextLabel* label = damage.Get();
    if (label) label->SetText("");
    // Same order as the damage number: text, place, rise height, then the colour.
    DamageTextWorldPopupUIView::Rise(*this, label, target, value);
    if (label) label->color = color;
}
