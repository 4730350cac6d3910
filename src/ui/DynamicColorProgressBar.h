#pragma once
// A fill bar in two colours: `two` once the fill is down to a quarter or less (durability, monster HP).
#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"

#include <glm/vec4.hpp>

class DynamicColorProgressBar : public engine::Component {
public:
    float progress = 1.0f;  // preview value of the template
    engine::Handle<engine::Image> slider;
    glm::vec4 one{0.35f, 0.85f, 0.35f, 1.0f};
    glm::vec4 two{0.9f, 0.25f, 0.2f, 1.0f};

    void Reflect(engine::Fields& f) override;
    void OnStart() override { SetSliderColor(); }

    // Fill amount = value (the image clamps it to 0..1), then the colour.
    void UpdateProgress(float value);
    void SetSliderColor();
};
