/*
 * Holds the stored fields of the layout components and the scroll input handling. Drag and wheel
 * only change a ScrollArea's offset, within the limit the layout pass has set.
 */
#include "engine/ui/Layout.h"

#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LayoutGroup);
ENGINE_REGISTER_COMPONENT(ScrollArea);
ENGINE_REGISTER_COMPONENT(FadeGroup);

void LayoutGroup::Reflect(Fields& f) {
    f("kind", kind);
    f("padding", padding);
    f("spacing", spacing);
    f("cellSize", cellSize);
    f("columns", columns);
    f("childAlignment", childAlignment);
    f("stretchChildren", stretchChildren);
    f("fitContent", fitContent);
}

// The argument is ignored: the whole UI is laid out, not one subtree.
void LayoutGroup::ForceRebuild(SceneObject*) { UISystem::LayoutNow(); }

void ScrollArea::Reflect(Fields& f) {
    f("vertical", vertical);
    f("horizontal", horizontal);
    f("wheelStep", wheelStep);
}

void ScrollArea::OnDrag(const PointerEvent& e) {
    const UIRect* r = Owner()->Get<UIRect>();
    const glm::vec2 scale = r ? r->PixelScale() : glm::vec2(1.0f);
    // Screen pixels become canvas units; the floor avoids a division by zero.
    glm::vec2 d = e.delta / glm::max(scale, glm::vec2(1e-4f));
    if (!horizontal) d.x = 0.0f;
    if (!vertical) d.y = 0.0f;
    // Subtracting makes the content follow the pointer: 30 pixels up at scale 2 adds 15 to
    // offset.y.
    offset = glm::clamp(offset - d, glm::vec2(0.0f), maxOffset);
}

void ScrollArea::OnScroll(const PointerEvent&, float amount) {
    // A positive amount scrolls back: 100 - 1 * 60 = 40. Vertical wins when both axes are enabled.
    if (vertical) offset.y = glm::clamp(offset.y - amount * wheelStep, 0.0f, maxOffset.y);
    else if (horizontal) offset.x = glm::clamp(offset.x - amount * wheelStep, 0.0f, maxOffset.x);
}

void FadeGroup::Reflect(Fields& f) {
    f("alpha", alpha);
    f("blocksPointer", blocksPointer);
}

}  // namespace engine
