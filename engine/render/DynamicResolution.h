#pragma once
// Scale factors of the 3D buffers against the window (1 = full size). The UI always draws at full size.
#include <glm/vec2.hpp>

namespace engine {

struct DynamicResolution {
    // Each factor clamped to 0.1..1; renderers size their buffers from Scale() when they set up a frame.
    static void ResizeBuffers(float widthScale, float heightScale);
    static glm::vec2 Scale();
};

}  // namespace engine
