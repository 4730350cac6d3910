#pragma once
// Drives the UI like a player would, one engine frame per step, without a window: tests (and tools)
// click, drag and type through the same input state the platform fills.
#include "engine/input/Input.h"

#include <glm/vec2.hpp>

#include <string>

namespace engine {

class Engine;
class SceneObject;

struct PointerScript {
    static constexpr float kFrame = 1.0f / 60.0f;

    // Press and release at a screen point (two frames).
    static void Click(Engine& engine, glm::vec2 at);
    // Click at the centre of an object's rectangle; false when it has none or it was never laid out.
    static bool ClickObject(Engine& engine, SceneObject* object);
    static bool CenterOf(SceneObject* object, glm::vec2& out);
    // Press at `from`, move to `to` in `steps` frames, release there.
    static void Drag(Engine& engine, glm::vec2 from, glm::vec2 to, int steps = 4);
    static bool DragObject(Engine& engine, SceneObject* from, SceneObject* to, int steps = 4);
    // One frame with this typed text (as the platform's text entry delivers it).
    static void Type(Engine& engine, const std::string& utf8);
    static void Press(Engine& engine, Key key);
    static void Wheel(Engine& engine, glm::vec2 at, float notches);
};

}  // namespace engine
