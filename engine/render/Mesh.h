#pragma once
// CPU-side mesh: vertex, UV, triangle, normal and colour arrays. The renderer uploads it on its
// first draw; this class only holds and combines geometry, so it can be built and tested anywhere.
// Triangles face where cross(b - a, c - a) points (the normals ComputeNormals gives).
#include "engine/render/Aabb.h"
#include "engine/render/GpuSlot.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Mesh {
public:
    // Most vertices that 16-bit indices can address (the top index stays free for the GPU's
    // strip restart).
    static constexpr size_t kMaxVerticesFor16BitIndices = 65535;

    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uvs;        // channel 0, one per vertex or none
    std::vector<uint32_t> triangles;   // three vertex indices per triangle
    std::vector<glm::vec3> normals;    // one per vertex or none
    std::vector<glm::vec4> colours;    // one per vertex or none
    bool use32BitIndices = false;      // the GPU copy needs 32-bit indices

    size_t VertexCount() const { return vertices.size(); }
    size_t TriangleCount() const { return triangles.size() / 3; }

    // Arrays changed after the mesh was drawn: the next draw uploads them again. Bumps Version().
    void MarkChanged() { ++version_; }
    uint32_t Version() const { return version_; }

    // Box around the vertices in the mesh's own space (empty for no vertices); cached per version.
    const Aabb& LocalBounds() const;

    // Renderer side: the GPU copy, released when the mesh is.
    mutable GpuSlot gpu;

    // Sets use32BitIndices when there are more vertices than 16-bit indices reach.
    void ChooseIndexWidth() { use32BitIndices = vertices.size() > kMaxVerticesFor16BitIndices; }

    // Smooth vertex normals: the area-weighted sum of the face normals cross(b - a, c - a) of
    // every triangle (a, b, c) that uses the vertex, normalised. A vertex no triangle uses
    // gets (0, 1, 0). Indices outside the vertex array are ignored.
    void ComputeNormals();

    // True when every index addresses a vertex and each optional array is empty or has one
    // entry per vertex.
    bool IsConsistent() const;

    // One mesh placed by a transform, for Combine.
    struct Placed {
        const Mesh* mesh = nullptr;
        glm::mat4 transform{1.0f};
    };
    // All parts in one mesh: vertices and normals transformed, indices shifted past the
    // vertices before them. A channel that some part has is kept for all, filled with zeros
    // (white for colours) where a part lacks it. Parts without a mesh are skipped.
    static Mesh Combine(const std::vector<Placed>& parts);

private:
    uint32_t version_ = 0;
    mutable uint32_t boundsVersion_ = UINT32_MAX;
    mutable Aabb bounds_;
};

}  // namespace engine
