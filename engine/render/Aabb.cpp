#include "engine/render/Aabb.h"

#include <glm/common.hpp>

namespace engine {

Aabb Aabb::Of(const std::vector<glm::vec3>& points) {
    Aabb box;
    if (points.empty()) return box;
    box.min = box.max = points.front();
    for (const glm::vec3& p : points) {
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

Aabb Aabb::Transformed(const glm::mat4& m) const {
    if (IsEmpty()) return *this;
    // Centre moved, extents through the absolute matrix: the tight box of the eight moved corners.
    const glm::vec3 c = glm::vec3(m * glm::vec4(Centre(), 1.0f));
    const glm::vec3 e = Extents();
    glm::vec3 r;
    for (int i = 0; i < 3; ++i)
        r[i] = glm::abs(m[0][i]) * e.x + glm::abs(m[1][i]) * e.y + glm::abs(m[2][i]) * e.z;
    return Aabb{c - r, c + r};
}

}  // namespace engine
