#pragma once
// Pointer events of the UI: the router finds the object under each pointer (the mouse, or every finger on
// its own) with its own hit test and hands each event to the nearest component on that object or its
// ancestors that takes it.
#include "engine/core/Object.h"

#include <glm/vec2.hpp>

namespace engine {

class SceneObject;

struct PointerEvent {
    glm::vec2 position{0.0f};       // screen pixels, origin top-left
    glm::vec2 delta{0.0f};          // since the last event of this press
    glm::vec2 pressPosition{0.0f};
    int button = 0;
    Handle<SceneObject> hit;        // the object under the pointer now (what the hit test reports)
    Handle<SceneObject> pressed;    // the object that took the press
};

class PointerPressHandler {
public:
    virtual ~PointerPressHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) {}
    virtual void OnPointerUp(const PointerEvent& e) {}
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};

class PointerDragHandler {
public:
    virtual ~PointerDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& e) {}
    virtual void OnDrag(const PointerEvent& e) {}
    virtual void OnEndDrag(const PointerEvent& e) {}
};

class PointerDropHandler {
public:
    virtual ~PointerDropHandler() = default;
    virtual void OnDrop(const PointerEvent& e) = 0;
};

class PointerScrollHandler {
public:
    virtual ~PointerScrollHandler() = default;
    virtual void OnScroll(const PointerEvent& e, float amount) = 0;
};

}  // namespace engine
