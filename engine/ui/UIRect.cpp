/*
 * Keeps a UI rectangle's anchors beside the screen result that the layout pass stores through
 * SetLayoutResult. Hit tests read only that result, while SetScreenPosition runs the layout
 * backwards from the stored parent values to find a new position. SetParentKeepingScreenPlace
 * joins the two: it records the place on screen, re-parents, then solves for size and position
 * with a fresh layout after each step.
 */
#include "engine/ui/UIRect.h"

#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(UIRect);

void UIRect::Reflect(Fields& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("position", position);
    f("size", size);
}

void UIRect::Stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    pivot = glm::vec2(0.5f);
    position = glm::vec2(0.0f);
    size = glm::vec2(0.0f);
}

void UIRect::Place(glm::vec2 anchor, glm::vec2 pivotFraction, glm::vec2 offset, glm::vec2 fixedSize) {
    anchorMin = anchorMax = anchor;
    pivot = pivotFraction;
    position = offset;
    size = fixedSize;
}

// Left and top edges count as inside, right and bottom do not, so two rectangles that share an
// edge never both claim a point. Always false before the first layout.
bool UIRect::Contains(glm::vec2 p) const {
    return laidOut_ && p.x >= screenMin_.x && p.y >= screenMin_.y && p.x < screenMax_.x && p.y < screenMax_.y;
}

void UIRect::SetLayoutResult(glm::vec2 screenMin, glm::vec2 screenMax, glm::vec2 rectSize, glm::vec2 pixelScale,
                             glm::vec2 parentOrigin, glm::vec2 parentSize, glm::vec2 parentScale) {
    screenMin_ = screenMin;
    screenMax_ = screenMax;
    rectSize_ = rectSize;
    pixelScale_ = pixelScale;
    parentOrigin_ = parentOrigin;
    parentSize_ = parentSize;
    parentScale_ = parentScale;
    laidOut_ = true;
}

void UIRect::SetScreenPosition(glm::vec2 screenPoint) {
    // Inverse of the layout: pivot = origin + (anchorRef + position) * parentScale.
    const glm::vec2 scale(parentScale_.x == 0.0f ? 1.0f : parentScale_.x, parentScale_.y == 0.0f ? 1.0f : parentScale_.y);
    // With parent origin 100, scale 2, parent size 400 and both anchors at 0.5, screen point 600
    // gives local 250, ref 200 and position 50.
    const glm::vec2 local = (screenPoint - parentOrigin_) / scale;
    const glm::vec2 aMin = parentSize_ * anchorMin;
    const glm::vec2 aMax = parentSize_ * anchorMax;
    const glm::vec2 ref = aMin + (aMax - aMin) * pivot;
    position = local - ref;
    // Keep the last result consistent until the next layout, so hit tests in between agree.
    const glm::vec2 shift = screenPoint - ScreenPivot();
    screenMin_ += shift;
    screenMax_ += shift;
}

void SetParentKeepingScreenPlace(SceneObject* object, SceneObject* newParent) {
    if (object == nullptr) return;
    UIRect* rect = object->Get<UIRect>();
    const glm::vec2 pivot = rect ? rect->ScreenPivot() : glm::vec2(0.0f);
    const glm::vec2 pixels = rect ? rect->ScreenSize() : glm::vec2(0.0f);
    object->SetParent(newParent, false);
    if (rect == nullptr) return;
    // RectSize and PixelScale below must already describe the new parent, so a layout has to run
    // first.
    UISystem::LayoutNow();
    // Keep the on-screen size too: the new parent may scale differently.
    const glm::vec2 span = rect->RectSize() - rect->size;
    const glm::vec2 scale = rect->PixelScale();
    // Turns the recorded pixels back into canvas units: 200 pixels at scale 2 with an anchor span
    // of 30 gives a size of 100 - 30 = 70.
    if (scale.x > 0.0f && scale.y > 0.0f) rect->size = pixels / scale - span;
    UISystem::LayoutNow();
    rect->SetScreenPosition(pivot);
    UISystem::LayoutNow();
}

}  // namespace engine
