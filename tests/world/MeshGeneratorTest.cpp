// Chunk grids, the terrain drop, and the merging and fan builders.
#include "world/MeshGenerator.h"

#include "engine/core/Log.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Fills one code for each cell of a 16 x 16 grid, 16 * 16 = 256, which is the count
// CreateTerrainMesh asks for at that size; BadGridsAreRefused shows that 255 are turned down.
std::vector<int32_t> Codes(int32_t value) { return std::vector<int32_t>(256, value); }

// Builds an input whose vertex count is the point; the vertices lie on one line, so the triangles
// have no area. Leftover vertices stay unindexed: 20000 vertices give 6666 triangles and two
// vertices that no index names. Normals and uvs get one entry per vertex so that the channels
// match.
std::shared_ptr<engine::Mesh> Strip(size_t vertexCount) {
    auto mesh = std::make_shared<engine::Mesh>();
    // Vertex 0 is the origin, which MergeObjectsInGroups relies on: once moved by a transform, it
    // shows the translation itself.
    for (size_t k = 0; k < vertexCount; ++k) mesh->vertices.emplace_back(static_cast<float>(k), 0.0f, 0.0f);
    // The test adds 2 to k instead of subtracting 2 from the unsigned vertexCount, which would
    // wrap for a single vertex. Strip(1) therefore gets no triangles.
    for (uint32_t k = 0; k + 2 < vertexCount; k += 3) mesh->triangles.insert(mesh->triangles.end(), {k, k + 1, k + 2});
    mesh->normals.assign(vertexCount, glm::vec3(0.0f, 1.0f, 0.0f));
    mesh->uvs.assign(vertexCount, glm::vec2(0.5f));
    return mesh;
}

// The quad count is the size divided by the cell and cut to a whole number. For 20 x 17 with cell
// 8 that is 2 x 2, so the vertices stop at 16, while the uvs still run to 1 because they are
// shares of the quad count. Vertices run along x first, so a quad starting at v in a row of n
// vertices is v, v+n, v+n+1, then v, v+n+1, v+1; with n = 3 the first one reads 0, 3, 4, 0, 4, 1.
TEST(MeshGenerator, FlatGrids) {
    const struct {
        int32_t width, height, cell;
        std::vector<glm::vec3> vertices;
        std::vector<glm::vec2> uvs;
        std::vector<int32_t> triangles;
    } cases[] = {
        {16, 16, 16, {{0, 0, 0}, {16, 0, 0}, {0, 0, 16}, {16, 0, 16}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 2, 3, 0, 3, 1}},
        {32, 16, 16,
         {{0, 0, 0}, {16, 0, 0}, {32, 0, 0}, {0, 0, 16}, {16, 0, 16}, {32, 0, 16}},
         {{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}, {0.5f, 1}, {1, 1}},
         {0, 3, 4, 0, 4, 1, 1, 4, 5, 1, 5, 2}},
        {20, 17, 8, {{0, 0, 0}, {8, 0, 0}, {16, 0, 0}, {0, 0, 8}, {8, 0, 8}, {16, 0, 8}, {0, 0, 16}, {8, 0, 16}, {16, 0, 16}},
         {{0, 0}, {0.5f, 0}, {1, 0}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 1}, {0.5f, 1}, {1, 1}},
         {0, 3, 4, 0, 4, 1, 1, 4, 5, 1, 5, 2, 3, 6, 7, 3, 7, 4, 4, 7, 8, 4, 8, 5}},
    };
    for (const auto& c : cases) {
        const MeshData data = MeshGenerator::CreateMesh(c.width, c.height, glm::vec3(0.0f), c.cell);
        EXPECT_EQ(data.vertices, c.vertices) << c.width << "x" << c.height;
        EXPECT_EQ(data.uvs, c.uvs) << c.width << "x" << c.height;
        EXPECT_EQ(data.triangles, c.triangles) << c.width << "x" << c.height;
    }
}

TEST(MeshGenerator, WaterPlaneSitsBelowTheTerrain) {
    const MeshData water = MeshGenerator::CreateMesh(16, 16, glm::vec3(0.0f, -0.02f, 0.0f), 16);
    ASSERT_EQ(water.vertices.size(), 4u);
    for (const glm::vec3& v : water.vertices) EXPECT_FLOAT_EQ(v.y, -0.02f);
    EXPECT_EQ(water.vertices[3], glm::vec3(16.0f, -0.02f, 16.0f));
}

// A refusal is an empty result plus one error. A positive size can fail too: 8 / 16 leaves no
// whole quad along the width.
TEST(MeshGenerator, BadGridsAreRefused) {
    const struct {
        int32_t width, height, cell;
    } cases[] = {{16, 16, 0}, {16, 16, -4}, {8, 16, 16}, {0, 16, 16}, {-16, -16, 16}};
    for (const auto& c : cases) {
        // A fresh capture for each case keeps the errors of earlier cases out of the count.
        engine::LogCapture capture;
        const MeshData data = MeshGenerator::CreateMesh(c.width, c.height, glm::vec3(0.0f), c.cell);
        EXPECT_TRUE(data.vertices.empty() && data.uvs.empty() && data.triangles.empty());
        EXPECT_EQ(capture.Texts(engine::LogLevel::Error).size(), 1u);
    }
    engine::LogCapture capture;
    EXPECT_TRUE(MeshGenerator::CreateTerrainMesh(16, 16, glm::vec3(0.0f), std::vector<int32_t>(255)).vertices.empty());
    EXPECT_TRUE(MeshGenerator::CreateTerrainMesh(0, 16, glm::vec3(0.0f), Codes(0)).vertices.empty());
    EXPECT_TRUE(capture.Contains("CreateTerrainMesh: 255 biome codes for a 16 x 16 grid"));
}

// The start height is 0, so the y read back is the drop itself. A 16 x 16 chunk has 17 * 17 = 289
// vertices and 16 * 16 * 6 = 1536 indices.
TEST(MeshGenerator, TerrainSinksByBiome) {
    const struct {
        int32_t code;
        float height;
    } cases[] = {{0, -2.0f}, {19, -3.0f}, {101, -1.0f}, {301, 0.0f}, {2, 0.0f}, {13, 0.0f}, {1, 0.0f}};
    for (const auto& c : cases) {
        const MeshData data = MeshGenerator::CreateTerrainMesh(16, 16, glm::vec3(0.0f), Codes(c.code));
        ASSERT_EQ(data.vertices.size(), 289u);
        EXPECT_EQ(data.triangles.size(), 1536u);
        for (const glm::vec3& v : data.vertices) EXPECT_EQ(v.y, c.height) << c.code;
    }
}

// There are 17 x 17 vertices but only 16 x 16 codes, so the last column and row have no cell of
// their own and borrow the nearest one. Vertex (16, 3) reads cell (15, 3), code 15 + 3 * 16 = 63,
// which holds 101 and lowers the start height 5 to 4.
TEST(MeshGenerator, TerrainGridLayout) {
    // Code 11 keeps the start height, so a vertex that differs from 5 must have read one of the
    // three codes changed below.
    std::vector<int32_t> codes = Codes(11);
    codes[15 + 3 * 16] = 101;   // river in the last column of row 3
    codes[4 + 15 * 16] = 0;     // ocean in the last row
    codes[255] = 19;            // deep ocean in the far corner cell
    const MeshData data = MeshGenerator::CreateTerrainMesh(16, 16, glm::vec3(100.0f, 5.0f, -30.0f), codes);
    // Takes the column first, then the row. The stride is 17, the vertices in a row, whereas the
    // codes above use 16.
    const auto at = [&](int32_t j, int32_t i) { return data.vertices[i * 17 + j]; };
    EXPECT_EQ(at(15, 3), glm::vec3(115.0f, 4.0f, -27.0f));
    EXPECT_EQ(at(16, 3), glm::vec3(116.0f, 4.0f, -27.0f)) << "far column takes the last cell of its row";
    EXPECT_EQ(at(14, 3).y, 5.0f);
    EXPECT_EQ(at(4, 15).y, 3.0f);
    EXPECT_EQ(at(4, 16).y, 3.0f) << "far row takes the last cell of its column";
    EXPECT_EQ(at(16, 16).y, 2.0f) << "far corner takes the last cell";
    // Both neighbours of the far corner also fall back to cell (15, 15), so they sink by 3 from 5
    // to 2 just as the corner does.
    EXPECT_EQ(at(15, 16).y, 2.0f);
    EXPECT_EQ(at(16, 15).y, 2.0f);
    EXPECT_EQ(data.uvs[3 * 17 + 16], glm::vec2(1.0f, 3.0f / 16.0f));
    // Same quad layout as the flat grid.
    const MeshData flat = MeshGenerator::CreateMesh(16, 16, glm::vec3(0.0f), 1);
    EXPECT_EQ(data.triangles, flat.triangles);
}

// One biome code throughout keeps the terrain flat, so straight up is the right normal at each
// vertex.
TEST(MeshData, EngineMeshHasUpwardNormals) {
    const MeshData data = MeshGenerator::CreateTerrainMesh(16, 16, glm::vec3(0.0f), Codes(11));
    const auto mesh = data.CreateMesh();
    ASSERT_EQ(mesh->VertexCount(), 289u);
    EXPECT_EQ(mesh->uvs, data.uvs);
    EXPECT_EQ(mesh->triangles.size(), 1536u);
    EXPECT_FALSE(mesh->use32BitIndices);
    ASSERT_EQ(mesh->normals.size(), 289u);
    for (const glm::vec3& n : mesh->normals) EXPECT_EQ(n, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(mesh->IsConsistent());
}

TEST(MeshData, LargeMeshesGet32BitIndices) {
    const MeshData data = MeshGenerator::CreateMesh(256, 256, glm::vec3(0.0f), 1);  // 66049 vertices
    const auto mesh = data.CreateMesh();
    EXPECT_EQ(mesh->VertexCount(), 66049u);
    EXPECT_TRUE(mesh->use32BitIndices);
    // The last quad starts at row 255, column 255: 255 * 257 + 255 = 65790. Its final index is the
    // next vertex, 65791, which 16 bits would cut to 255.
    EXPECT_EQ(mesh->triangles.back(), 65791u) << "indices past 65535 kept";
}

// The offset is added to a copy, so the caller's list can be used again with another offset.
TEST(MeshGenerator, ShiftTriangleIndices) {
    const std::vector<int32_t> input = {0, 1, 2};
    EXPECT_EQ(MeshGenerator::ShiftTriangleIndices(input, 10), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(input, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(MeshGenerator::ShiftTriangleIndices({}, 5).empty());
}

// Meshes are joined in input order for as long as the total stays within 65535 vertices. 30000 +
// 30000 fits, and a third would make 90000, so it opens the next mesh. A mesh above the limit is
// passed on alone, and the two small ones around it stay apart. Exactly 65535 still counts as
// fitting.
TEST(MeshGenerator, MergeMeshesByVertexCount) {
    const struct {
        std::vector<size_t> inputs;
        std::vector<size_t> outputs;
    } cases[] = {
        {{30000, 30000, 30000}, {60000, 30000}},
        {{70000}, {70000}},
        {{100, 70000, 100}, {100, 70000, 100}},
        {{65535}, {65535}},
        {{65535, 1}, {65535, 1}},
        {{20000, 20000, 20000, 5535}, {65535}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<MeshGenerator::MeshPtr> meshes;
        for (size_t n : c.inputs) meshes.push_back(Strip(n));
        meshes.push_back(nullptr);  // missing meshes are skipped
        const auto merged = MeshGenerator::MergeMeshs(meshes);
        ASSERT_EQ(merged.size(), c.outputs.size());
        for (size_t k = 0; k < merged.size(); ++k) {
            EXPECT_EQ(merged[k]->VertexCount(), c.outputs[k]);
            EXPECT_EQ(merged[k]->use32BitIndices, c.outputs[k] > 65535);
            EXPECT_TRUE(merged[k]->IsConsistent());
            // Strip(1) has no triangles, and front() on an empty vector is undefined.
            if (!merged[k]->triangles.empty()) {
                EXPECT_EQ(merged[k]->triangles.front(), 0u) << "indices restart at 0";
            }
        }
    }
}

// The second mesh has neither normals nor uvs, yet the result carries six of each: the gap is
// filled up to the vertex count. Without that, the entries of a later mesh would slide onto the
// wrong vertices. Its indices move up by the three vertices before it.
TEST(MeshGenerator, MergedMeshesKeepChannelsAligned) {
    auto bare = std::make_shared<engine::Mesh>();
    bare->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    bare->triangles = {0, 1, 2};
    const auto merged = MeshGenerator::MergeMeshs({Strip(3), bare});
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0]->normals.size(), 6u);
    EXPECT_EQ(merged[0]->uvs.size(), 6u);
    EXPECT_EQ(merged[0]->triangles, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(MeshGenerator, CreateMergedMeshChecksItsArrays) {
    const std::vector<glm::vec3> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // An empty channel is accepted as absent; a channel that is given needs one entry per vertex.
    const auto ok = MeshGenerator::CreateMergedMesh(vertices, {0, 1, 2}, {}, {{0, 0}, {1, 0}, {0, 1}});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->triangles, (std::vector<uint32_t>{0, 1, 2}));
    // Each row breaks one rule: an index equal to the vertex count, a negative index, an
    // incomplete triangle, too few normals, too many uvs.
    const struct {
        std::vector<int32_t> triangles;
        size_t normals, uvs;
    } bad[] = {{{0, 1, 3}, 0, 0}, {{0, 1, -1}, 0, 0}, {{0, 1}, 0, 0}, {{0, 1, 2}, 2, 0}, {{0, 1, 2}, 0, 4}};
    for (const auto& c : bad) {
        engine::LogCapture capture;
        EXPECT_FALSE(MeshGenerator::CreateMergedMesh(vertices, c.triangles, std::vector<glm::vec3>(c.normals),
                                                     std::vector<glm::vec2>(c.uvs)));
        EXPECT_EQ(capture.Texts(engine::LogLevel::Error).size(), 1u);
    }
}

// The logged group number is not the number of meshes returned: two objects of 70000 vertices log
// 3 and give two meshes. Groups also close earlier than in the overload without transforms, since
// a 65th object of 1000 vertices would reach only 65000 and still starts a new group.
TEST(MeshGenerator, MergeObjectsInGroups) {
    const struct {
        size_t vertices, objects;
        int32_t groupNumber;
        std::vector<size_t> groupSizes;  // objects per merged mesh
    } cases[] = {
        {1000, 100, 2, {64, 36}},
        {1000, 64, 1, {64}},
        {30000, 5, 3, {2, 2, 1}},
        {70000, 2, 3, {1, 1}},  // objects larger than a group each get their own
    };
    for (const auto& c : cases) {
        std::vector<MeshGenerator::MeshInstance> objects;
        for (size_t k = 0; k < c.objects; ++k)
            objects.push_back({Strip(c.vertices), glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, float(k), 0.0f))});
        engine::LogCapture capture;
        const auto merged = MeshGenerator::MergeMeshs(objects);
        EXPECT_EQ(capture.Texts(engine::LogLevel::Info), std::vector<std::string>{"groupNumber" + std::to_string(c.groupNumber)});
        ASSERT_EQ(merged.size(), c.groupSizes.size()) << c.vertices << " x " << c.objects;
        // Index of the first object in the current group; with group sizes 2, 2, 1 it takes the
        // values 0, 2, 4. Object k was moved up by k, so a swapped or lost object shows as a wrong
        // height.
        size_t object = 0;
        for (size_t g = 0; g < merged.size(); ++g) {
            EXPECT_EQ(merged[g]->VertexCount(), c.groupSizes[g] * c.vertices);
            // The first vertex of each group is its first object's, moved by its transform.
            EXPECT_EQ(merged[g]->vertices.front(), glm::vec3(0.0f, float(object), 0.0f));
            object += c.groupSizes[g];
        }
    }
    // One capture spans both calls, so two errors means one for the empty list and one for the
    // list holding only a null mesh.
    engine::LogCapture capture;
    EXPECT_TRUE(MeshGenerator::MergeMeshs(std::vector<MeshGenerator::MeshInstance>{}).empty());
    EXPECT_TRUE(MeshGenerator::MergeMeshs(std::vector<MeshGenerator::MeshInstance>{{nullptr, glm::mat4(1.0f)}}).empty());
    EXPECT_EQ(capture.Texts(engine::LogLevel::Error).size(), 2u);
}

TEST(MeshGenerator, FanMesh) {
    // Two segments need three arc points plus the centre, hence four vertices. The fan is centred
    // on the x axis, so 90 degrees runs from -45 to 45, and the outer points have x = cos 45 =
    // sqrt(0.5).
    const auto fan = MeshGenerator::GenerateFanMesh(1.0f, 90.0f, 2);
    ASSERT_TRUE(fan);
    ASSERT_EQ(fan->VertexCount(), 4u);
    const float h = std::sqrt(0.5f);
    const glm::vec3 expected[] = {{0, 0, 0}, {h, 0, -h}, {1, 0, 0}, {h, 0, h}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(fan->vertices[k].x, expected[k].x, 1e-6f);
        EXPECT_NEAR(fan->vertices[k].z, expected[k].z, 1e-6f);
    }
    EXPECT_EQ(fan->triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(fan->normals.size(), 4u);

    for (int32_t segments : {0, -3}) {
        engine::LogCapture capture;
        EXPECT_FALSE(MeshGenerator::GenerateFanMesh(1.0f, 90.0f, segments));
        EXPECT_EQ(capture.Texts(engine::LogLevel::Error), std::vector<std::string>{"GenerateFanMesh: " + std::to_string(segments) + " segments"});
    }
}

}  // namespace
