#pragma once
// Named input axes read by game code: "Horizontal" and "Vertical" from the movement keys (A/D or the
// arrows, W/S or the arrows), eased toward the held direction and back to rest, and "Mouse X" and
// "Mouse Y" from the mouse's movement this frame (right and up are positive). The engine updates them
// once per frame, before any frame hook.
#include "engine/input/Input.h"

#include <string_view>

namespace engine {

class InputAxes {
public:
    static constexpr float kKeySensitivity = 3.0f;  // units per second toward a held direction
    static constexpr float kKeyGravity = 3.0f;      // units per second back to rest
    static constexpr float kMousePerPixel = 0.1f;   // mouse axis units per screen pixel

    void Update(const InputState& input, float deltaSeconds);
    // The axis value now; an unknown name reads 0 (logged once per name).
    float Get(std::string_view name) const;
    void Reset() { *this = InputAxes{}; }

    // The running engine's axis.
    static float GetAxis(std::string_view name);

private:
    float horizontal_ = 0.0f;
    float vertical_ = 0.0f;
    float mouseX_ = 0.0f;
    float mouseY_ = 0.0f;
};

}  // namespace engine
