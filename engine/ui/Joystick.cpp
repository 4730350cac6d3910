/*
 * Turns pointer positions into a stick value and a knob position. Press and drag both go through
 * MoveTo, release and drag end both through Release, which may run twice without harm.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIRect.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {

ENGINE_REGISTER_COMPONENT(Joystick);

void Joystick::Reflect(Fields& f) {
    f("handle", handle);
    f("deadZone", deadZone);
}

void Joystick::MoveTo(glm::vec2 screen) {
    const UIRect* area = Owner()->Get<UIRect>();
    if (area == nullptr || !area->HasLayout()) return;
    // The smaller side sets the radius, so the stick's range is a circle even in an oblong area.
    const float radius = 0.5f * std::min(area->ScreenSize().x, area->ScreenSize().y);
    if (radius <= 0.0f) return;
    glm::vec2 offset = screen - area->ScreenCenter();
    const float length = glm::length(offset);
    // With radius 100, a pointer 150 to the right is pulled back to 100 and reads 1.
    if (length > radius) offset *= radius / length;
    glm::vec2 v = offset / radius;
    // Only the value is zeroed; the knob still follows the pointer.
    if (glm::length(v) < deadZone) v = glm::vec2(0.0f);
    value_ = glm::vec2(v.x, -v.y);  // screen y grows downwards; up is positive
    if (UIRect* knob = handle.Get()) knob->position = offset / area->PixelScale();
}

void Joystick::Release() {
    value_ = glm::vec2(0.0f);
    if (UIRect* knob = handle.Get()) knob->position = glm::vec2(0.0f);
}

void Joystick::OnPointerDown(const PointerEvent& e) { MoveTo(e.position); }
void Joystick::OnDrag(const PointerEvent& e) { MoveTo(e.position); }
void Joystick::OnPointerUp(const PointerEvent&) { Release(); }
void Joystick::OnEndDrag(const PointerEvent&) { Release(); }

}  // namespace engine
