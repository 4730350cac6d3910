/*
 * Simulates mouse and keyboard by writing the engine's input state and then running a frame that
 * consumes it. Presses and releases get separate frames, so each is seen as its own step. The
 * object variants find a rectangle's centre first and then use the point variants.
 */
#include "engine/ui/PointerScript.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace engine {

void PointerScript::Click(Engine& engine, glm::vec2 at) {
    InputState& in = engine.Input();
    in.mousePosition = at;
    in.PressMouse(0);
    engine.Frame(kFrame);
    in.mousePosition = at;
    in.ReleaseMouse(0);
    engine.Frame(kFrame);
}

bool PointerScript::CenterOf(SceneObject* object, glm::vec2& out) {
    if (object == nullptr) return false;
    // Layout runs first so that objects created or moved since the last frame have current
    // rectangles.
    UISystem::LayoutNow();
    UIRect* r = object->Get<UIRect>();
    if (r == nullptr || !r->HasLayout()) return false;
    out = r->ScreenCenter();
    return true;
}

bool PointerScript::ClickObject(Engine& engine, SceneObject* object) {
    glm::vec2 at;
    if (!CenterOf(object, at)) return false;
    Click(engine, at);
    return true;
}

void PointerScript::Drag(Engine& engine, glm::vec2 from, glm::vec2 to, int steps) {
    InputState& in = engine.Input();
    in.mousePosition = from;
    in.PressMouse(0);
    engine.Frame(kFrame);
    // At least one step, which also keeps the division below valid.
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        // The delta needs the old position, so it is set before the position is overwritten. From
        // x = 0 to 100 in 4 steps, each delta is 25.
        in.mouseDelta = p - in.mousePosition;
        in.mousePosition = p;
        engine.Frame(kFrame);
    }
    in.ReleaseMouse(0);
    engine.Frame(kFrame);
}

bool PointerScript::DragObject(Engine& engine, SceneObject* from, SceneObject* to, int steps) {
    glm::vec2 a, b;
    // Both centres are taken before the press, so a target that moves during the drag is not
    // followed.
    if (!CenterOf(from, a) || !CenterOf(to, b)) return false;
    Drag(engine, a, b, steps);
    return true;
}

void PointerScript::Type(Engine& engine, const std::string& utf8) {
    engine.Input().textInput += utf8;
    engine.Frame(kFrame);
}

void PointerScript::Press(Engine& engine, Key key) {
    engine.Input().PressKey(key);
    engine.Frame(kFrame);
    engine.Input().ReleaseKey(key);
    engine.Frame(kFrame);
}

void PointerScript::Wheel(Engine& engine, glm::vec2 at, float notches) {
    engine.Input().mousePosition = at;
    engine.Input().wheel += notches;
    engine.Frame(kFrame);
}

}  // namespace engine
