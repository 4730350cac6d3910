#pragma once
// Chunk geometry: the flat grid (water plane, terrain without biomes) and the terrain grid
// sunk under rivers and seas. The grid builders and ShiftTriangleIndices are pure and run on
// worker threads; everything that makes engine meshes runs on the main thread.
#include "world/MeshData.h"

#include "engine/render/Mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class MeshGenerator {
public:
    using MeshPtr = std::shared_ptr<engine::Mesh>;

    // A scene object's mesh with its local-to-world matrix, as MergeMeshs reads it.
    struct MeshInstance {
        std::shared_ptr<const engine::Mesh> mesh;
        glm::mat4 localToWorld{1.0f};
    };

    static constexpr int32_t kMaxVerticesPerObjectGroup = 64000;
    static constexpr size_t kMaxVerticesPerMergedMesh = 65535;

    // (width / cellSize) x (height / cellSize) quads of cellSize, at height 0 plus offset.
    static MeshData CreateMesh(int32_t width, int32_t height, const glm::vec3& offset, int32_t cellSize);
    // width x height one-unit quads; each vertex sinks by the code of the cell it belongs to
    // (river 1, ocean 2, deep ocean 3).
    static MeshData CreateTerrainMesh(int32_t width, int32_t height, const glm::vec3& offset,
                                      const std::vector<int32_t>& biomeData);

    // Groups of objects of at most 64000 vertices, each combined into one mesh.
    static std::vector<MeshPtr> MergeMeshs(const std::vector<MeshInstance>& meshInstances);
    // Runs of meshes of at most 65535 vertices, each joined into one mesh; a single larger
    // mesh comes back alone (with 32-bit indices).
    static std::vector<MeshPtr> MergeMeshs(const std::vector<MeshPtr>& meshes);
    static MeshPtr CreateMergedMesh(const std::vector<glm::vec3>& vertices, const std::vector<int32_t>& triangles,
                                    const std::vector<glm::vec3>& normals, const std::vector<glm::vec2>& uvs);
    static std::vector<int32_t> ShiftTriangleIndices(const std::vector<int32_t>& triangles, int32_t offset);
    // A flat fan around +x spanning angle degrees, in segments triangles.
    static MeshPtr GenerateFanMesh(float radius, float angle, int32_t segments);

    // Drop of a terrain vertex for its biome code.
    static float TerrainDrop(int32_t code);

private:
    static void AddGridTriangles(std::vector<int32_t>& triangles, int32_t nx, int32_t nz);
};
