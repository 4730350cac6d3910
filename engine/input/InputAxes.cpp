/*
 * Turns the held keys and the mouse movement of a frame into four stored values that are then read
 * by name. Update moves each key axis toward a target of -1, 0 or 1 by a time-scaled step and
 * replaces the mouse axes outright. Get reads what the last Update stored.
 */
#include "engine/input/InputAxes.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <set>
#include <string>

namespace engine {
namespace {

// Two held keys of the same direction count once, and opposite directions cancel to 0.
float Target(const InputState& in, Key plus, Key plusAlt, Key minus, Key minusAlt) {
    float t = 0.0f;
    if (in.KeyDown(plus) || in.KeyDown(plusAlt)) t += 1.0f;
    if (in.KeyDown(minus) || in.KeyDown(minusAlt)) t -= 1.0f;
    return t;
}

float Ease(float value, float target, float dt) {
    // A reversed direction starts from rest, so turning back is not sluggish.
    if (target != 0.0f && value * target < 0.0f) value = 0.0f;
    const float rate = target != 0.0f ? InputAxes::kKeySensitivity : InputAxes::kKeyGravity;
    // At rate 3 and dt 0.1 the step is 0.3: a value of 0.5 moves to 0.8 toward 1, then stops at 1
    // instead of overshooting.
    const float step = rate * std::max(dt, 0.0f);
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

}  // namespace

void InputAxes::Update(const InputState& in, float dt) {
    horizontal_ = Ease(horizontal_, Target(in, Key::D, Key::Right, Key::A, Key::Left), dt);
    vertical_ = Ease(vertical_, Target(in, Key::W, Key::Up, Key::S, Key::Down), dt);
    mouseX_ = in.mouseDelta.x * kMousePerPixel;
    mouseY_ = -in.mouseDelta.y * kMousePerPixel;  // screen y grows downwards
}

float InputAxes::Get(std::string_view name) const {
    if (name == "Horizontal") return horizontal_;
    if (name == "Vertical") return vertical_;
    if (name == "Mouse X") return mouseX_;
    if (name == "Mouse Y") return mouseY_;
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(std::string(name)).second) Log::Warning("Unknown input axis: " + std::string(name));
    return 0.0f;
}

float InputAxes::GetAxis(std::string_view name) { return Engine::Current().Axes().Get(name); }

}  // namespace engine
