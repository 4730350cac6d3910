#pragma once
// Plain geometry of a chunk mesh, built on a worker thread and turned into an engine mesh on
// the main thread.
#include "engine/render/Mesh.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class MeshData {
public:
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uvs;
    std::vector<int32_t> triangles;

    MeshData() = default;

    // Main thread only: an engine mesh with these vertices, UVs in channel 0, the triangles
    // and recalculated normals. 32-bit indices when the vertex count needs them.
    std::shared_ptr<engine::Mesh> CreateMesh() const;
};
