#pragma once
// What the last drawn frame cost, for tools and measurements.
#include <cstdint>

namespace engine {

struct RenderStats {
    int renderers = 0;         // running renderers with a mesh and a material
    int culled = 0;            // of those, outside the view
    int aroundCamera = 0;      // of those, models the camera is inside (not drawn, still casting shadows)
    int seeThrough = 0;        // of those, models between the camera and its subject (drawn see-through)
    int batches = 0;           // mesh + material groups drawn in the main pass
    int instances = 0;         // renderers drawn in the main pass
    int drawCalls = 0;         // every GL draw of the frame (sky, main, water, shadows)
    int shadowDrawCalls = 0;
    int64_t triangles = 0;     // main pass
    float resolutionScale = 1; // of the window's size, for the 3D scene
    double collectMilliseconds = 0;  // CPU: culling and grouping
    double submitMilliseconds = 0;   // CPU: uploads and GL calls (0 headless)
    double CpuMilliseconds() const { return collectMilliseconds + submitMilliseconds; }

    // The window renderer's last frame (all zero until one is drawn).
    static const RenderStats& Last();
    static void SetLast(const RenderStats& stats);
};

}  // namespace engine
