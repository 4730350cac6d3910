/*
 * Builds grid geometry as plain MeshData and joins finished engine meshes into larger ones. Both
 * grid builders lay vertices out row by row along x and leave the triangles to AddGridTriangles,
 * which depends on that layout. One MergeMeshs overload places scene objects by their matrices
 * through Mesh::Combine; the other concatenates arrays itself, moving indices with
 * ShiftTriangleIndices and checking the result in CreateMergedMesh. Bad input is logged and gives
 * an empty or null result.
 */
#include "world/MeshGenerator.h"

#include "world/BiomeGenerator.h"

#include "engine/core/Log.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

// Expects nx + 1 vertices per row. With nx = 2, the cell at row 1, column 0 has v = 3 and yields
// (3, 6, 7) and (3, 7, 4). This order gives both triangles a right-hand normal towards +y.
void MeshGenerator::AddGridTriangles(std::vector<int32_t>& triangles, int32_t nx, int32_t nz) {
    triangles.reserve(static_cast<size_t>(nx) * nz * 6);
    for (int32_t i = 0; i < nz; ++i) {
        for (int32_t j = 0; j < nx; ++j) {
            const int32_t v = i * (nx + 1) + j;
            triangles.insert(triangles.end(), {v, v + nx + 1, v + nx + 2, v, v + nx + 2, v + 1});
        }
    }
}

MeshData MeshGenerator::CreateMesh(int32_t width, int32_t height, const glm::vec3& offset, int32_t cellSize) {
    MeshData data;
    // Passing this check means at least one cell each way, so the UV divisions below never divide
    // by zero.
    if (cellSize <= 0 || width < cellSize || height < cellSize) {
        engine::Log::ErrorF("CreateMesh: {0} x {1} cannot hold cells of {2}", width, height, cellSize);
        return data;
    }
    // Whole cells only: a width of 10 with cells of 4 gives 2 cells that cover 8 units, and the
    // remainder is left uncovered.
    const int32_t nx = width / cellSize;
    const int32_t nz = height / cellSize;
    data.vertices.reserve(static_cast<size_t>(nx + 1) * (nz + 1));
    data.uvs.reserve(data.vertices.capacity());
    for (int32_t i = 0; i <= nz; ++i) {
        for (int32_t j = 0; j <= nx; ++j) {
            data.vertices.push_back(offset + glm::vec3(static_cast<float>(j * cellSize), 0.0f, static_cast<float>(i * cellSize)));
            data.uvs.emplace_back(static_cast<float>(j) / static_cast<float>(nx), static_cast<float>(i) / static_cast<float>(nz));
        }
    }
    AddGridTriangles(data.triangles, nx, nz);
    return data;
}

// The value is added to the vertex's y, so negative means lower. Codes without a case of their own
// stay at the grid's height.
float MeshGenerator::TerrainDrop(int32_t code) {
    switch (static_cast<BiomeGenerator::BiomeType>(code)) {
        case BiomeGenerator::BiomeType::River: return -1.0f;
        case BiomeGenerator::BiomeType::Ocean: return -2.0f;
        case BiomeGenerator::BiomeType::Deep_Ocean: return -3.0f;
        default: return 0.0f;
    }
}

MeshData MeshGenerator::CreateTerrainMesh(int32_t width, int32_t height, const glm::vec3& offset,
                                          const std::vector<int32_t>& biomeData) {
    MeshData data;
    // Codes are read row by row as column + row * width. Surplus codes are ignored, but too few
    // would read past the end.
    if (width <= 0 || height <= 0 ||
        biomeData.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
        engine::Log::ErrorF("CreateTerrainMesh: {0} biome codes for a {1} x {2} grid", biomeData.size(), width, height);
        return data;
    }
    data.vertices.reserve(static_cast<size_t>(width + 1) * (height + 1));
    data.uvs.reserve(data.vertices.capacity());
    for (int32_t i = 0; i <= height; ++i) {
        // The far row and column take the codes of the last cells, so the border vertices
        // sink with the cells they close.
        const int32_t cellRow = std::min(i, height - 1);
        for (int32_t j = 0; j <= width; ++j) {
            const int32_t cellColumn = std::min(j, width - 1);
            // A vertex follows the cell it is the low corner of: a river cell in column 3 lowers
            // vertex 3, while vertex 4 takes the code of cell 4, so the bank slopes within one
            // cell.
            const float drop = TerrainDrop(biomeData[static_cast<size_t>(cellColumn) + static_cast<size_t>(cellRow) * width]);
            data.vertices.push_back(offset + glm::vec3(static_cast<float>(j), drop, static_cast<float>(i)));
            data.uvs.emplace_back(static_cast<float>(j) / static_cast<float>(width), static_cast<float>(i) / static_cast<float>(height));
        }
    }
    AddGridTriangles(data.triangles, width, height);
    return data;
}

// Group sizes are planned from the first mesh's vertex count alone, which stands for every
// object's, so the plan suits copies of one mesh.
std::vector<MeshGenerator::MeshPtr> MeshGenerator::MergeMeshs(const std::vector<MeshInstance>& meshInstances) {
    if (meshInstances.empty() || !meshInstances.front().mesh || meshInstances.front().mesh->vertices.empty()) {
        engine::Log::Error("MergeMeshs: nothing to merge (no objects, or the first has no mesh vertices)");
        return {};
    }
    const size_t vertexCount = meshInstances.front().mesh->vertices.size();
    const size_t objectCount = meshInstances.size();
    // For 150 objects of 1000 vertices this is 150000 / 64000 rounded up, 3 groups; perGroup is
    // 64, and the groups take 64, 64 and 22 objects.
    const int32_t groupNumber = static_cast<int32_t>(std::ceil(static_cast<float>(vertexCount) * static_cast<float>(objectCount) /
                                                               static_cast<float>(kMaxVerticesPerObjectGroup)));
    engine::Log::Info("groupNumber" + std::to_string(groupNumber));
    // An object larger than a whole group still gets a group of its own.
    const size_t perGroup = std::max<size_t>(
        1, static_cast<size_t>(std::floor(static_cast<float>(kMaxVerticesPerObjectGroup) / static_cast<float>(vertexCount))));

    std::vector<MeshPtr> result;
    size_t next = 0;
    for (int32_t group = 0; group < std::max(groupNumber, 1) && next < objectCount; ++group) {
        const bool last = group >= groupNumber - 1;
        // The last planned group takes everything left, so rounding perGroup down cannot lose
        // objects.
        const size_t count = last ? objectCount - next : std::min(perGroup, objectCount - next);
        std::vector<engine::Mesh::Placed> parts;
        // An object without a mesh still uses up a place in its group, and a group made up only of
        // such objects adds nothing to the result.
        for (size_t k = next; k < next + count; ++k)
            if (meshInstances[k].mesh) parts.push_back({meshInstances[k].mesh.get(), meshInstances[k].localToWorld});
        next += count;
        if (!parts.empty()) result.push_back(std::make_shared<engine::Mesh>(engine::Mesh::Combine(parts)));
    }
    return result;
}

// Gathers meshes in input order into a run and emits it when the next mesh would not fit. Null
// meshes are skipped.
std::vector<MeshGenerator::MeshPtr> MeshGenerator::MergeMeshs(const std::vector<MeshPtr>& meshes) {
    struct Run {
        std::vector<glm::vec3> vertices;
        std::vector<int32_t> triangles;
        std::vector<glm::vec3> normals;
        std::vector<glm::vec2> uvs;
        bool anyNormals = false;
        bool anyUvs = false;
    };
    std::vector<MeshPtr> result;
    Run run;
    const auto emit = [&] {
        // A channel that only some meshes of the run had is padded, so it stays per vertex.
        if (!run.anyNormals) run.normals.clear();
        if (!run.anyUvs) run.uvs.clear();
        // A run that CreateMergedMesh rejects is left out of the result, so the list never holds
        // null.
        if (MeshPtr merged = CreateMergedMesh(run.vertices, run.triangles, run.normals, run.uvs)) result.push_back(merged);
        run = Run();
    };
    for (const MeshPtr& mesh : meshes) {
        if (!mesh) continue;
        const size_t n = mesh->vertices.size();
        // Checked before appending: after two meshes of 30000 vertices, one of 10000 would make
        // 70000, so the pair is emitted first. The test for an empty run lets an oversized mesh
        // start its own run instead of emitting nothing.
        if (run.vertices.size() + n > kMaxVerticesPerMergedMesh && !run.vertices.empty()) emit();
        // Must be taken before the vertices are appended, since it is where this mesh's first
        // vertex lands in the run.
        const int32_t offset = static_cast<int32_t>(run.vertices.size());
        run.vertices.insert(run.vertices.end(), mesh->vertices.begin(), mesh->vertices.end());
        const std::vector<int32_t> indices(mesh->triangles.begin(), mesh->triangles.end());
        const std::vector<int32_t> shifted = ShiftTriangleIndices(indices, offset);
        run.triangles.insert(run.triangles.end(), shifted.begin(), shifted.end());
        run.anyNormals = run.anyNormals || !mesh->normals.empty();
        run.anyUvs = run.anyUvs || !mesh->uvs.empty();
        // Both channels grow by exactly n entries whatever the mesh holds, which keeps them
        // aligned with the vertices and lets them pass the size checks in CreateMergedMesh.
        for (size_t k = 0; k < n; ++k) {
            run.normals.push_back(k < mesh->normals.size() ? mesh->normals[k] : glm::vec3(0.0f));
            run.uvs.push_back(k < mesh->uvs.size() ? mesh->uvs[k] : glm::vec2(0.0f));
        }
    }
    if (!run.vertices.empty()) emit();
    return result;
}

// Normals and UVs may be empty, but otherwise need one entry per vertex. Normals are stored as
// given and not recalculated, so empty ones stay empty.
MeshGenerator::MeshPtr MeshGenerator::CreateMergedMesh(const std::vector<glm::vec3>& vertices,
                                                       const std::vector<int32_t>& triangles,
                                                       const std::vector<glm::vec3>& normals,
                                                       const std::vector<glm::vec2>& uvs) {
    const size_t n = vertices.size();
    const bool indicesFit = std::all_of(triangles.begin(), triangles.end(),
                                        [n](int32_t index) { return index >= 0 && static_cast<size_t>(index) < n; });
    if (!indicesFit || triangles.size() % 3 != 0 || (!normals.empty() && normals.size() != n) ||
        (!uvs.empty() && uvs.size() != n)) {
        engine::Log::ErrorF("CreateMergedMesh: inconsistent arrays ({0} vertices, {1} indices, {2} normals, {3} uvs)", n,
                            triangles.size(), normals.size(), uvs.size());
        return nullptr;
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = vertices;
    mesh->triangles.assign(triangles.begin(), triangles.end());
    mesh->normals = normals;
    mesh->uvs = uvs;
    mesh->ChooseIndexWidth();
    return mesh;
}

// With an offset of 4, {0, 1, 2} becomes {4, 5, 6}. The input is left as it was.
std::vector<int32_t> MeshGenerator::ShiftTriangleIndices(const std::vector<int32_t>& triangles, int32_t offset) {
    std::vector<int32_t> shifted(triangles.size());
    std::transform(triangles.begin(), triangles.end(), shifted.begin(), [offset](int32_t v) { return v + offset; });
    return shifted;
}

// Vertex 0 is the centre and the rest run along the rim. An angle of 90 in 2 segments puts rim
// vertices at -45, 0 and 45 degrees and gives triangles (0, 1, 2) and (0, 2, 3).
MeshGenerator::MeshPtr MeshGenerator::GenerateFanMesh(float radius, float angle, int32_t segments) {
    if (segments <= 0) {
        engine::Log::ErrorF("GenerateFanMesh: {0} segments", segments);
        return nullptr;
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices.reserve(static_cast<size_t>(segments) + 2);
    mesh->vertices.emplace_back(0.0f);
    const float step = angle / static_cast<float>(segments);
    // One more rim vertex than segments, as neighbouring triangles share one. A full 360 degrees
    // is not welded: its first and last rim vertices are separate but coincide.
    for (int32_t k = 1; k <= segments + 1; ++k) {
        const float theta = glm::radians(step * static_cast<float>(k - 1) - angle / 2.0f);
        mesh->vertices.emplace_back(std::cos(theta) * radius, 0.0f, std::sin(theta) * radius);
    }
    for (int32_t t = 0; t < segments; ++t) {
        mesh->triangles.insert(mesh->triangles.end(), {0u, static_cast<uint32_t>(t + 1), static_cast<uint32_t>(t + 2)});
    }
    mesh->ChooseIndexWidth();
    mesh->ComputeNormals();
    return mesh;
}
