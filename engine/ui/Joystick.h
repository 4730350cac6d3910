#pragma once
// An on-screen stick: pressing or dragging inside its area moves the knob toward the pointer, up to the
// area's radius, and gives a horizontal and a vertical value from -1 to 1 (right and up positive);
// letting go springs both back to 0. Answers the mouse and touch alike, through the UI's pointer events.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"

#include <glm/vec2.hpp>

namespace engine {

class UIRect;

class Joystick : public Component, public PointerPressHandler, public PointerDragHandler {
public:
    Handle<UIRect> handle;  // the knob; its position follows the stick
    float deadZone = 0.05f;  // fraction of the radius that still reads 0

    void Reflect(Fields& f) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }
    // Back to rest (pointer released, or taken away).
    void Release();

private:
    void MoveTo(glm::vec2 screen);
    glm::vec2 value_{0.0f};
};

}  // namespace engine
