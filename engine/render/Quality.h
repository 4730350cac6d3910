#pragma once
// The rendering quality level the player picked (0 lowest). Renderers read it when they set up a frame.
#include <string>
#include <vector>

namespace engine {

struct RenderQuality {
    // The level names, lowest first.
    static const std::vector<std::string>& Names();
    static int Level();
    // Clamped to the known levels.
    static void SetLevel(int level);
};

}  // namespace engine
