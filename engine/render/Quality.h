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
    // Share of the window's width and height the 3D scene is drawn at, scaled up afterwards (the UI is
    // always drawn at full size): the lowest level trades sharpness for speed, shadows come at the highest.
    static float ResolutionScale() { return ResolutionScaleAt(Level()); }
    static float ResolutionScaleAt(int level);
};

}  // namespace engine
