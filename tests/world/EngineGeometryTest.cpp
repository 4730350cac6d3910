// The engine pieces the world builds on: seeded random numbers, CPU meshes and textures.
#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

TEST(SeededRandom, FixedSequence) {
    // The algorithm is part of every saved world: these numbers must never change.
    engine::SeededRandom random(1234);
    // A braced list evaluates its elements from left to right, so these are the first, second and
    // third draws in order. They only show that a seed repeats itself; the literal below for seed
    // 0 is what pins the algorithm.
    const std::vector<uint64_t> expected = {random.NextBits(), random.NextBits(), random.NextBits()};
    engine::SeededRandom again(1234);
    for (uint64_t bits : expected) EXPECT_EQ(again.NextBits(), bits);
    engine::SeededRandom zero(0);
    EXPECT_EQ(zero.NextBits(), 0xE220A8397B1DCDAFULL);  // SplitMix64 from state 0
    EXPECT_NE(engine::SeededRandom(1).NextBits(), engine::SeededRandom(2).NextBits());
}

TEST(SeededRandom, Ranges) {
    const struct {
        int32_t min, max;
    } cases[] = {{0, 1}, {0, 10}, {-100000, 100000}, {-5, -2}, {INT32_MIN, INT32_MAX}, {7, 7}, {9, 3}};
    for (const auto& c : cases) {
        engine::SeededRandom random(c.max);
        bool sawMin = false;
        for (int k = 0; k < 2000; ++k) {
            const int32_t v = random.NextInt(c.min, c.max);
            if (c.max <= c.min) {
                EXPECT_EQ(v, c.min);
                continue;
            }
            EXPECT_GE(v, c.min);
            EXPECT_LT(v, c.max);
            sawMin = sawMin || v == c.min;
        }
        // Only narrow ranges are sure enough to hit min in 2000 draws; one 200000 wide may well
        // miss it. Widening to 64 bits keeps INT32_MAX - INT32_MIN from overflowing.
        if (c.max > c.min && int64_t{c.max} - c.min <= 10) {
            EXPECT_TRUE(sawMin) << c.min << ".." << c.max;
        }
    }
    engine::SeededRandom random(5);
    double sum = 0.0;
    for (int k = 0; k < 10000; ++k) {
        const double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        sum += d;
    }
    EXPECT_NEAR(sum / 10000.0, 0.5, 0.02);
}

TEST(SeededRandom, EvenDraws) {
    engine::SeededRandom random(77);
    int counts[6] = {};
    for (int k = 0; k < 60000; ++k) ++counts[random.NextInt(0, 6)];
    // The expected spread of each count is about 91 (the root of 60000 x 1/6 x 5/6), so 500 leaves
    // ample room, and the fixed seed makes the outcome the same every run.
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(SeededRandom, SameSequenceOnEveryThread) {
    // Sized before the threads start, so the references they capture stay valid. Each thread
    // writes only its own vector and needs no lock.
    std::vector<std::vector<int32_t>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&r] {
            engine::SeededRandom random(99);
            for (int k = 0; k < 100; ++k) r.push_back(random.NextInt(-50, 50));
        });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, results[0]);
}

// A unit square at y = 0 with uvs but neither normals nor colours. The winding makes it face up:
// for triangle 0, 2, 3 the edges (0, 0, 1) and (1, 0, 1) have the cross product (0, 1, 0).
engine::Mesh Quad() {
    engine::Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    mesh.triangles = {0, 2, 3, 0, 3, 1};
    mesh.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    return mesh;
}

TEST(EngineMesh, ComputeNormals) {
    engine::Mesh quad = Quad();
    quad.ComputeNormals();
    for (const glm::vec3& n : quad.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));

    // A ridge of two slopes: vertex 2 touches one triangle of the left slope and two of the
    // right one, so its normal leans right by the area-weighted sum.
    engine::Mesh ridge;
    ridge.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 0, 1}};
    ridge.triangles = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    ridge.vertices.push_back({9, 9, 9});  // unused vertex
    ridge.triangles.insert(ridge.triangles.end(), {0, 1, 99});  // bad index: skipped
    ridge.ComputeNormals();
    // The left slope's cross product is (-1, 1, 0) and the right one's (1, 1, 0); one left plus
    // two right gives (1, 3, 0).
    const glm::vec3 lean = glm::normalize(glm::vec3(1, 3, 0));
    EXPECT_NEAR(ridge.normals[2].x, lean.x, 1e-6f);
    EXPECT_NEAR(ridge.normals[2].y, lean.y, 1e-6f);
    // Vertex 0 touches only the left slope, so its normal is (-1, 1, 0) normalised; the skipped
    // triangle that also names it adds nothing.
    EXPECT_NEAR(ridge.normals[0].x, -std::sqrt(0.5f), 1e-6f);
    // A vertex without triangles has no sum to normalise and gets straight up instead.
    EXPECT_EQ(ridge.normals[6], glm::vec3(0, 1, 0));
    // Computing normals tolerates index 99 but does not remove it, so the mesh of seven vertices
    // still counts as inconsistent.
    EXPECT_FALSE(ridge.IsConsistent());
}

TEST(EngineMesh, CombineWithTransforms) {
    engine::Mesh a = Quad();
    a.ComputeNormals();
    engine::Mesh b = Quad();
    // Each mesh now lacks a channel the other has: the first has no colours, this one no uvs or
    // normals. Combine must fill the gaps to keep every channel as long as the vertices.
    b.uvs.clear();
    b.colours.assign(4, glm::vec4(1, 0, 0, 1));
    const glm::mat4 move = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
    const engine::Mesh combined = engine::Mesh::Combine({{&a, move}, {nullptr, move}, {&b, turn}});
    ASSERT_EQ(combined.VertexCount(), 8u);
    EXPECT_TRUE(combined.IsConsistent());
    EXPECT_EQ(combined.vertices[1], glm::vec3(11, 0, 0));
    // The null entry adds no vertices, so the second quad's indices move up by the first one's
    // four: 0, 2, 3 becomes 4, 6, 7.
    EXPECT_EQ(combined.triangles, (std::vector<uint32_t>{0, 2, 3, 0, 3, 1, 4, 6, 7, 4, 7, 5}));
    EXPECT_EQ(combined.uvs[5], glm::vec2(0.0f)) << "missing channel filled";
    EXPECT_EQ(combined.colours[0], glm::vec4(1.0f)) << "missing colours are white";
    EXPECT_EQ(combined.colours[4], glm::vec4(1, 0, 0, 1));
    EXPECT_NEAR(combined.normals[0].y, 1.0f, 1e-6f);
    EXPECT_EQ(combined.normals[4], glm::vec3(0.0f)) << "the second mesh had no normals";
    EXPECT_FALSE(combined.use32BitIndices);
    EXPECT_EQ(engine::Mesh::Combine({}).VertexCount(), 0u);
}

TEST(EngineTexture, PixelsAndFlags) {
    engine::Texture texture(2, 2);
    EXPECT_EQ(texture.filter, engine::TextureFilter::Linear);
    EXPECT_EQ(texture.wrap, engine::TextureWrap::Repeat);
    EXPECT_TRUE(texture.SetPixels({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {2, -1, 0.5f, 0}}));
    EXPECT_EQ(texture.GetPixel(1, 0), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(texture.GetPixel(0, 1), glm::vec4(0, 0, 1, 1));
    // Four bytes a pixel put the last of the four at byte 12. Its channels 2 and -1 clamp to 255
    // and 0, and 0.5 x 255 = 127.5 rounds up to 128.
    const std::vector<uint8_t> last(texture.Bytes().begin() + 12, texture.Bytes().end());
    EXPECT_EQ(last, (std::vector<uint8_t>{255, 0, 128, 0})) << "channels clamped and rounded";
    // x = 5 clamps to 1 and y = -3 to 0, whatever the wrap mode, which is Repeat here.
    EXPECT_EQ(texture.GetPixel(5, -3), texture.GetPixel(1, 0)) << "reads clamp into the texture";

    engine::LogCapture capture;
    // A list of the wrong length is refused as a whole, with a log entry, rather than written in
    // part.
    EXPECT_FALSE(texture.SetPixels({{1, 1, 1, 1}}));
    EXPECT_TRUE(capture.Contains("Texture::SetPixels: 1 colours for a 2 x 2 texture"));
    EXPECT_EQ(texture.GetPixel(0, 0), glm::vec4(1, 0, 0, 1)) << "nothing changed";
    texture.SetPixel(7, 7, glm::vec4(1));  // outside: ignored
    EXPECT_EQ(engine::Texture(-3, 4).Bytes().size(), 0u);
}

}  // namespace
