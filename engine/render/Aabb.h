#pragma once
// An axis-aligned box, for culling. Empty when min > max on any axis.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine {

struct Aabb {
    glm::vec3 min{1.0f};
    glm::vec3 max{-1.0f};

    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 Centre() const { return (min + max) * 0.5f; }
    glm::vec3 Extents() const { return (max - min) * 0.5f; }

    static Aabb Of(const std::vector<glm::vec3>& points);
    // The box around this box moved by `transform` (empty stays empty).
    Aabb Transformed(const glm::mat4& transform) const;
};

}  // namespace engine
