#pragma once
// The rectangle of a UI object inside its parent's rectangle. Canvas units, origin at the parent's
// top-left corner, y pointing down. Anchors are fractions of the parent's size; the pivot is a fraction
// of the object's own size; `position` moves the pivot away from the point the anchors give it; `size`
// adds to the span between the anchors (with both anchors equal it is simply the size).
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace engine {

class SceneObject;

class UIRect : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};

    void Reflect(Fields& f) override;

    // Fills the parent (anchors at the corners, no margins).
    void Stretch();
    // Fixed size at an anchor point (both anchors = `anchor`).
    void Place(glm::vec2 anchor, glm::vec2 pivotFraction, glm::vec2 offset, glm::vec2 fixedSize);

    // ---- results of the last layout (screen pixels, origin top-left) ----
    glm::vec2 ScreenMin() const { return screenMin_; }
    glm::vec2 ScreenMax() const { return screenMax_; }
    glm::vec2 ScreenSize() const { return screenMax_ - screenMin_; }
    glm::vec2 ScreenCenter() const { return (screenMin_ + screenMax_) * 0.5f; }
    glm::vec2 ScreenPivot() const { return screenMin_ + (screenMax_ - screenMin_) * pivot; }
    bool Contains(glm::vec2 screenPoint) const;
    // Own size in canvas units (the anchors' span plus `size`).
    glm::vec2 RectSize() const { return rectSize_; }
    // Screen pixels per canvas unit at this object (the canvas scale times every local scale above).
    glm::vec2 PixelScale() const { return pixelScale_; }
    bool HasLayout() const { return laidOut_; }

    // Moves the pivot to a screen point, keeping the anchors (uses the parent's last layout).
    void SetScreenPosition(glm::vec2 screenPoint);

    // Written by the layout pass.
    void SetLayoutResult(glm::vec2 screenMin, glm::vec2 screenMax, glm::vec2 rectSize, glm::vec2 pixelScale,
                         glm::vec2 parentOrigin, glm::vec2 parentSize, glm::vec2 parentScale);

private:
    glm::vec2 screenMin_{0.0f}, screenMax_{0.0f}, rectSize_{0.0f}, pixelScale_{1.0f};
    glm::vec2 parentOrigin_{0.0f}, parentSize_{0.0f}, parentScale_{1.0f};
    bool laidOut_ = false;
};

// Re-parents a UI object so that it stays where it is on screen (a dragged item cell leaving its grid).
void SetParentKeepingScreenPlace(SceneObject* object, SceneObject* newParent);

}  // namespace engine
