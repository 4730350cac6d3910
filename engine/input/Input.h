#pragma once
// The input state of one frame. The window backend fills it from its events; headless tests set it directly.
#include <glm/vec2.hpp>

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

enum class Key {
    Unknown, Escape, F1, Space, Enter, Backspace, Tab, LeftShift, LeftCtrl,
    W, A, S, D, Q, E, R, F, Up, Down, Left, Right,
    Num1, Num2, Num3, Num4, Num5, Num6, Num7,
    // Editing keys for text fields (cursor moves, clipboard shortcuts).
    Delete, Home, End, RightShift, RightCtrl, LeftAlt, C, V, X, Y, Z,
    J,
};

struct TouchPoint {
    int id = 0;
    glm::vec2 position{0.0f};
    bool began = false;
    bool ended = false;
};

struct InputState {
    // Pointer in screen pixels, origin top-left.
    glm::vec2 mousePosition{0.0f};
    glm::vec2 mouseDelta{0.0f};
    float wheel = 0.0f;
    std::array<bool, 3> mouseDown{};      // held now
    std::array<bool, 3> mousePressed{};   // went down this frame
    std::array<bool, 3> mouseReleased{};  // went up this frame
    std::unordered_set<int> keysDown;
    std::unordered_set<int> keysPressed;
    std::unordered_set<int> keysReleased;
    std::string textInput;  // UTF-8 typed this frame (the platform's text entry, so Chinese arrives composed)
    std::vector<TouchPoint> touches;
    bool cursorLocked = false;

    bool KeyDown(Key k) const { return keysDown.count(static_cast<int>(k)) > 0; }
    bool KeyPressed(Key k) const { return keysPressed.count(static_cast<int>(k)) > 0; }
    bool KeyReleased(Key k) const { return keysReleased.count(static_cast<int>(k)) > 0; }

    // Clears the per-frame edges; held state stays.
    void BeginFrame() {
        mouseDelta = glm::vec2(0.0f);
        wheel = 0.0f;
        mousePressed = {};
        mouseReleased = {};
        keysPressed.clear();
        keysReleased.clear();
        textInput.clear();
        std::erase_if(touches, [](const TouchPoint& t) { return t.ended; });
        for (auto& t : touches) t.began = false;
    }

    void PressKey(Key k) {
        keysDown.insert(static_cast<int>(k));
        keysPressed.insert(static_cast<int>(k));
    }
    void ReleaseKey(Key k) {
        keysDown.erase(static_cast<int>(k));
        keysReleased.insert(static_cast<int>(k));
    }
    void PressMouse(int button) {
        mouseDown[button] = true;
        mousePressed[button] = true;
    }
    void ReleaseMouse(int button) {
        mouseDown[button] = false;
        mouseReleased[button] = true;
    }
};

}  // namespace engine
