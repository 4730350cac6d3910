/*
 * Builds the default scene settings and keeps the current set in a static, whose first use
 * registers a reset callback with Engine.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"

#include <glm/trigonometric.hpp>

#include <cmath>

namespace engine {

void RenderSettings::SetSun(float elevationDegrees, float azimuthDegrees) {
    const float e = glm::radians(elevationDegrees);
    const float a = glm::radians(azimuthDegrees);
    // Elevation 0 and azimuth 90 give about (1, 0, 0); elevation 90 points straight up. The length
    // is 1 for any pair of angles.
    sunDirection = glm::vec3(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
}

RenderSettings RenderSettings::Defaults() {
    RenderSettings s;
    s.SetSun(50.0f, 135.0f);
    return s;
}

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings = [] {
        Engine::OnNewEngine([] { Current() = Defaults(); });
        return Defaults();
    }();
    return settings;
}

}  // namespace engine
