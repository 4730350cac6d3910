#pragma once
// The six planes of a view volume, taken from a view-projection matrix with depth from -1 to 1.
#include "engine/render/Aabb.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>

namespace engine {

class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);

    // False only when the box lies wholly outside one plane (boxes near a corner may pass: that is cheap
    // and safe, they are drawn and clipped). Empty boxes are outside.
    bool Intersects(const Aabb& box) const;
    bool Contains(const glm::vec3& point) const;

private:
    std::array<glm::vec4, 6> planes_{};  // inside: dot(plane.xyz, p) + plane.w >= 0
};

}  // namespace engine
