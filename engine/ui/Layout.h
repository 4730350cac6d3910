#pragma once
// Arrangers of children: rows, columns and grids, a scrolling viewport that clips, and a fade that applies
// to a whole subtree.
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class SceneObject;

enum class LayoutKind { Vertical = 0, Horizontal = 1, Grid = 2 };
constexpr bool FieldEnumValid(LayoutKind k) { return k >= LayoutKind::Vertical && k <= LayoutKind::Grid; }

// Places its active children one after another (their anchors are ignored, their `size` is kept).
class LayoutGroup : public Component {
public:
    LayoutKind kind = LayoutKind::Vertical;
    glm::vec4 padding{0.0f};  // left, top, right, bottom
    glm::vec2 spacing{0.0f};
    glm::vec2 cellSize{100.0f};  // grid cells
    int columns = 0;             // grid: fixed column count; 0 fits as many as the width takes
    // 0 start, 1 centre, 2 end, along each axis (x, y).
    glm::ivec2 childAlignment{0, 0};
    bool stretchChildren = false;  // rows take the full width, columns the full height
    bool fitContent = false;       // the group's own size follows its children along the layout axis

    void Reflect(Fields& f) override;

    // Lays the whole UI out now, so sizes and screen places can be read at once.
    static void ForceRebuild(SceneObject* object);
};

// A viewport that clips its children and scrolls its first child (the content) by wheel or drag.
class ScrollArea : public Component, public PointerDragHandler, public PointerScrollHandler {
public:
    bool vertical = true;
    bool horizontal = false;
    float wheelStep = 60.0f;  // canvas units per wheel notch
    glm::vec2 offset{0.0f};   // canvas units scrolled (content moved up/left by this)

    void Reflect(Fields& f) override;
    void OnDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e, float amount) override;

    // Set by the layout pass: how far the content can scroll.
    glm::vec2 maxOffset{0.0f};
};

// Multiplies the opacity of everything drawn in its subtree; fade tweens animate `alpha`.
class FadeGroup : public Component {
public:
    float alpha = 1.0f;
    bool blocksPointer = true;  // false: the subtree takes no pointer hits

    void Reflect(Fields& f) override;
};

}  // namespace engine
