/*
 * Keeps one process-wide width and height scale, clamped when set and put back to full size by a
 * callback given to the engine.
 */
#include "engine/render/DynamicResolution.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

namespace {

glm::vec2& CurrentScale() {
    // The initialiser runs once, so the callback is registered once.
    static glm::vec2 scale = [] {
        Engine::OnNewEngine([] { CurrentScale() = glm::vec2(1.0f); });
        return glm::vec2(1.0f);
    }();
    return scale;
}

}  // namespace

void DynamicResolution::ResizeBuffers(float widthScale, float heightScale) {
    CurrentScale() = glm::vec2(std::clamp(widthScale, 0.1f, 1.0f), std::clamp(heightScale, 0.1f, 1.0f));
}

glm::vec2 DynamicResolution::Scale() { return CurrentScale(); }

}  // namespace engine
