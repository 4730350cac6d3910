/*
 * Tests boxes and points against six inward-facing planes read from the rows of a view-projection
 * matrix.
 */
#include "engine/render/Frustum.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);  // rows of m
    // A point is inside on the left when -w <= x in clip space, so w + x >= 0 gives the plane.
    planes_[0] = t[3] + t[0];  // left
    planes_[1] = t[3] - t[0];  // right
    planes_[2] = t[3] + t[1];  // bottom
    planes_[3] = t[3] - t[1];  // top
    planes_[4] = t[3] + t[2];  // near
    planes_[5] = t[3] - t[2];  // far
    for (glm::vec4& p : planes_) {
        const float length = glm::length(glm::vec3(p));
        if (length > 0.0f) p /= length;
    }
}

bool Frustum::Intersects(const Aabb& box) const {
    if (box.IsEmpty()) return false;
    const glm::vec3 c = box.Centre();
    const glm::vec3 e = box.Extents();
    for (const glm::vec4& p : planes_) {
        // Half the box's extent along the plane's normal, so only the corner furthest inside
        // counts.
        const float reach = glm::abs(p.x) * e.x + glm::abs(p.y) * e.y + glm::abs(p.z) * e.z;
        if (glm::dot(glm::vec3(p), c) + p.w < -reach) return false;
    }
    return true;
}

bool Frustum::Contains(const glm::vec3& point) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), point) + p.w < 0.0f) return false;
    return true;
}

}  // namespace engine
