/*
 * Works out normals, bounds and merged geometry on plain CPU arrays. The arrays are public, so an
 * edit goes unnoticed here: LocalBounds goes by version_ alone, and whoever changes vertices after
 * the box was read must call MarkChanged.
 */
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace engine {

// Replaces any existing normals and does not bump the version.
void Mesh::ComputeNormals() {
    normals.assign(vertices.size(), glm::vec3(0.0f));
    const size_t n = vertices.size();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        // The cross product is twice the triangle's area long, so larger faces weigh more and
        // degenerate ones add nothing.
        const glm::vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (glm::vec3& normal : normals) {
        const float length = glm::length(normal);
        // Faces that cancel out also end here with the upward normal instead of a division by
        // zero.
        normal = length > 0.0f ? normal / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

const Aabb& Mesh::LocalBounds() const {
    // boundsVersion_ starts at UINT32_MAX and version_ at 0, so the first call computes the box.
    if (boundsVersion_ != version_) {
        bounds_ = Aabb::Of(vertices);
        boundsVersion_ = version_;
    }
    return bounds_;
}

bool Mesh::IsConsistent() const {
    const size_t n = vertices.size();
    if (triangles.size() % 3 != 0) return false;
    for (uint32_t index : triangles)
        if (index >= n) return false;
    const auto fits = [n](size_t size) { return size == 0 || size == n; };
    return fits(uvs.size()) && fits(normals.size()) && fits(colours.size());
}

Mesh Mesh::Combine(const std::vector<Placed>& parts) {
    Mesh out;
    // Settled over all parts first, because parts ahead of the first one with a channel need
    // filler too.
    bool anyUvs = false, anyNormals = false, anyColours = false;
    size_t vertexTotal = 0, indexTotal = 0;
    for (const Placed& part : parts) {
        if (!part.mesh) continue;
        anyUvs = anyUvs || !part.mesh->uvs.empty();
        anyNormals = anyNormals || !part.mesh->normals.empty();
        anyColours = anyColours || !part.mesh->colours.empty();
        vertexTotal += part.mesh->vertices.size();
        indexTotal += part.mesh->triangles.size();
    }
    out.vertices.reserve(vertexTotal);
    out.triangles.reserve(indexTotal);

    for (const Placed& part : parts) {
        if (!part.mesh) continue;
        const Mesh& mesh = *part.mesh;
        const size_t n = mesh.vertices.size();
        // After a part with 4 vertices, index 2 of the next part becomes 6.
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (const glm::vec3& v : mesh.vertices) out.vertices.push_back(glm::vec3(part.transform * glm::vec4(v, 1.0f)));
        for (uint32_t index : mesh.triangles) out.triangles.push_back(base + index);
        if (anyUvs) {
            for (size_t k = 0; k < n; ++k) out.uvs.push_back(k < mesh.uvs.size() ? mesh.uvs[k] : glm::vec2(0.0f));
        }
        if (anyNormals) {
            // Normals go through the inverse transpose so that scaled parts keep them upright.
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
            for (size_t k = 0; k < n; ++k) {
                const glm::vec3 normal = k < mesh.normals.size() ? normalMatrix * mesh.normals[k] : glm::vec3(0.0f);
                const float length = glm::length(normal);
                // Filler normals stay zero; dividing them would give NaN.
                out.normals.push_back(length > 0.0f ? normal / length : normal);
            }
        }
        if (anyColours) {
            for (size_t k = 0; k < n; ++k)
                out.colours.push_back(k < mesh.colours.size() ? mesh.colours[k] : glm::vec4(1.0f));
        }
    }
    out.ChooseIndexWidth();
    return out;
}

}  // namespace engine
