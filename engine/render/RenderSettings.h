#pragma once
// The light, fog and sky of the 3D scene: one set for the whole run, reset when a new engine starts.
// Defaults follow the look of the game: a warm sun about 50 degrees high, a cool ambient of about a
// third, fog from 60 to 95 units whose colour is the sky's horizon, so the edge of the shown world
// fades into the sky.
#include <glm/vec3.hpp>

namespace engine {

struct RenderSettings {
    // Unit vector from the scene towards the sun.
    glm::vec3 sunDirection{0.0f};
    glm::vec3 sunColour{1.0f, 0.95f, 0.85f};
    glm::vec3 ambientColour{0.30f, 0.34f, 0.42f};
    glm::vec3 fogColour{0.72f, 0.80f, 0.88f};  // also the sky at the horizon
    float fogStart = 60.0f;
    float fogEnd = 95.0f;
    glm::vec3 skyTopColour{0.34f, 0.52f, 0.80f};
    // Shadows (highest quality only): how far from the camera they reach, and the map's edge in texels.
    float shadowDistance = 60.0f;
    int shadowMapSize = 1024;

    // Sun placed by angles in degrees: elevation above the horizon, azimuth clockwise from +z seen from above.
    void SetSun(float elevationDegrees, float azimuthDegrees);

    static RenderSettings& Current();
    // The defaults above with the sun at 50 degrees elevation, azimuth 135 (behind the usual view's left).
    static RenderSettings Defaults();
};

}  // namespace engine
