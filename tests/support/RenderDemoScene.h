#pragma once
// A small world for the renderer's window checks and benchmarks: terrain chunks with their own point-
// filtered biome textures and sunk water cells, water planes, and low-poly models in vertex colours
// shared by many renderers.
#include "engine/core/Engine.h"
#include "engine/core/SeededRandom.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace demo {

using namespace engine;

// A prism of `sides` around +y from y0 to y1, radius r0 at the bottom and r1 at the top (0: a cone).
inline Mesh Prism(int sides, float r0, float r1, float y0, float y1, glm::vec4 colour) {
    Mesh m;
    // With k equal to sides the angle is a full turn, so the last side meets the first point again
    // without wrapping k.
    const auto ring = [&](float r, float y, int k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(sides);
        return glm::vec3(r * std::cos(a), y, r * std::sin(a));
    };
    // Each triangle gets three vertices of its own, so no index is shared between faces and each
    // facet can keep its own normal.
    const auto face = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {a, b, c});
        m.colours.insert(m.colours.end(), 3, colour);
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
    };
    for (int k = 0; k < sides; ++k) {
        // a and b are the bottom edge, d and c the top edge above it. On a cone c and d meet at
        // the tip, which leaves the first face without area.
        const glm::vec3 a = ring(r0, y0, k), b = ring(r0, y0, k + 1), c = ring(r1, y1, k + 1), d = ring(r1, y1, k);
        face(a, d, c);
        face(a, c, b);
        face(glm::vec3(0, y0, 0), b, a);
        // A cone has no top to close. A prism of 6 sides has 24 triangles, a cone of 7 sides has
        // 21.
        if (r1 > 0.0f) face(glm::vec3(0, y1, 0), d, c);
    }
    m.ComputeNormals();
    return m;
}

// Placed points into the caller's vector, which must live until Combine has copied the parts
// together. The identity matrices leave each part where Prism put it.
inline std::shared_ptr<Mesh> Parts(const std::vector<Mesh>& parts) {
    std::vector<Mesh::Placed> placed;
    for (const Mesh& p : parts) placed.push_back({&p, glm::mat4(1.0f)});
    return std::make_shared<Mesh>(Mesh::Combine(placed));
}

// Fifteen models: trees, bushes, rocks and ore veins with crystals, each its own colours.
inline std::vector<std::shared_ptr<Mesh>> Models() {
    const glm::vec4 bark(0.45f, 0.30f, 0.18f, 1), stone(0.55f, 0.55f, 0.58f, 1);
    const glm::vec4 leaves[] = {{0.20f, 0.55f, 0.22f, 1}, {0.12f, 0.42f, 0.25f, 1}, {0.55f, 0.62f, 0.18f, 1}};
    const glm::vec4 crystals[] = {{0.85f, 0.45f, 0.20f, 1}, {0.80f, 0.80f, 0.85f, 1}, {0.95f, 0.80f, 0.20f, 1},
                                  {0.30f, 0.75f, 0.95f, 1}, {0.75f, 0.30f, 0.90f, 1}};
    std::vector<std::shared_ptr<Mesh>> models;
    // The crown starts 0.3 below the top of the trunk, so no gap shows between them. The tips are
    // at 4.5, 5.5 and 6.5.
    for (int i = 0; i < 3; ++i)  // trees 3-6 units
        models.push_back(Parts({Prism(6, 0.25f, 0.2f, 0, 1.5f + i, bark), Prism(7, 1.4f + 0.3f * i, 0, 1.2f + i, 4.5f + i, leaves[i])}));
    for (int i = 0; i < 3; ++i)  // bushes and herbs under a unit
        models.push_back(Parts({Prism(5, 0.5f + 0.1f * i, 0.2f, 0, 0.6f + 0.15f * i, leaves[(i + 1) % 3])}));
    for (int i = 0; i < 4; ++i)  // rocks
        models.push_back(Parts({Prism(5 + i, 0.8f + 0.2f * i, 0.35f, 0, 0.9f + 0.25f * i, stone)}));
    // The crystals start at 0.6 and 0.5, inside the rock that ends at 1.0, so only their upper
    // parts stick out.
    for (int i = 0; i < 5; ++i)  // ore veins: a rock with coloured crystals
        models.push_back(Parts({Prism(6, 0.9f, 0.4f, 0, 1.0f, stone), Prism(4, 0.18f, 0, 0.6f, 1.9f, crystals[i]),
                                Prism(4, 0.12f, 0, 0.5f, 1.5f, crystals[i])}));
    return models;
}

// The code must not be negative, as the remainder would then index before the array. MakeChunk
// gives 0 to 4.
inline glm::vec4 BiomeColour(int code) {
    static const glm::vec4 colours[] = {{0.36f, 0.62f, 0.28f, 1}, {0.55f, 0.70f, 0.30f, 1}, {0.80f, 0.74f, 0.50f, 1},
                                        {0.25f, 0.45f, 0.70f, 1}, {0.42f, 0.52f, 0.25f, 1}};
    return colours[code % 5];
}

// One chunk: a 17 x 17 grid a unit apart whose river cells (code 3) sink by one, as the terrain does.
struct Chunk {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> texture;
    bool hasWater = false;
};

inline Chunk MakeChunk(uint64_t seed) {
    SeededRandom random(static_cast<int64_t>(seed));
    std::vector<int> codes(256);
    const int river = random.NextInt(0, 16);
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) {
            // Seeds divisible by 3 get a river along z, three cells wide, or fewer where it
            // touches the chunk's edge.
            const bool water = (seed % 3 == 0) && std::abs(x - river) <= 1;
            // Land comes in blocks of 4 x 4 cells. With seed 7, cell (0, 4) sums to 8, and 8 % 5
            // is 3, so it gets code 4; cell (5, 9) sums to 10 and gets 10 % 3 = 1. Code 3 can't
            // come from here, so only river cells sink.
            codes[x + z * 16] = water ? 3 : ((x / 4 + z / 4 + static_cast<int>(seed)) % 5 == 3 ? 4 : (x / 4 + z / 4 + static_cast<int>(seed)) % 3);
        }
    Chunk c;
    c.mesh = std::make_shared<Mesh>();
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 16; ++j) {
            // There are 17 vertices to a side but 16 cells, so the last row and column reuse the
            // code of the cell before them.
            const int code = codes[std::min(j, 15) + std::min(i, 15) * 16];
            c.mesh->vertices.emplace_back(j, code == 3 ? -1.0f : 0.0f, i);
            c.mesh->uvs.emplace_back(j / 16.0f, i / 16.0f);
            c.hasWater = c.hasWater || code == 3;
        }
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            // A row holds 17 vertices, so v + 17 is the next one along z. This order makes the
            // faces point up; WaterPlane uses the same.
            const uint32_t v = static_cast<uint32_t>(i * 17 + j);
            c.mesh->triangles.insert(c.mesh->triangles.end(), {v, v + 17, v + 18, v, v + 18, v + 1});
        }
    c.mesh->ComputeNormals();
    // One texel covers one cell. Point filtering keeps the cell edges sharp, and clamping stops
    // the border at uv 1 from picking up the opposite side.
    c.texture = std::make_shared<Texture>(16, 16);
    c.texture->filter = TextureFilter::Point;
    c.texture->wrap = TextureWrap::Clamp;
    std::vector<glm::vec4> pixels;
    for (int code : codes) pixels.push_back(BiomeColour(code));
    c.texture->SetPixels(pixels);
    return c;
}

// The plane lies 0.02 under the flat ground, which hides it, and shows only where river cells sink
// to -1. It spans 16 units, so it fits a chunk when placed at the chunk's origin.
inline std::shared_ptr<Mesh> WaterPlane() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, -0.02f, 0}, {16, -0.02f, 0}, {0, -0.02f, 16}, {16, -0.02f, 16}};
    m->uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    m->triangles = {0, 2, 3, 0, 3, 1};
    m->ComputeNormals();
    return m;
}

inline SceneObject* Renderer(Engine& e, const char* name, SceneObject* parent, glm::vec3 position,
                             std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    SceneObject* o = e.CreateObject(name, parent);
    o->localPosition = position;
    o->Add<MeshFilter>()->mesh = std::move(mesh);
    o->Add<MeshRenderer>()->sharedMaterial = std::move(material);
    return o;
}

// A flat square `half` units to each side of the origin, in one vertex colour: ground to stand things on.
inline SceneObject* Field(Engine& e, float half, glm::vec4 colour) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    m->colours.assign(4, colour);
    m->triangles = {0, 2, 1, 0, 3, 2};
    m->ComputeNormals();
    return Renderer(e, "Ground", nullptr, {0, 0, 0}, std::move(m), std::make_shared<Material>());
}

struct World {
    int chunks = 0;
    int resources = 0;
    int waterPlanes = 0;
};

// side x side chunks centred on the origin, each with its own material copy and texture, and
// `resources` models scattered over them (of the fifteen shared meshes, one shared material).
inline World BuildWorld(Engine& e, int side, int resources, uint64_t seed = 7) {
    World w;
    auto terrain = Material::Load("Materials/Terrain");
    auto water = Material::Load("Materials/TerrainWater");
    auto model = std::make_shared<Material>();
    const auto models = Models();
    const auto plane = WaterPlane();
    SceneObject* root = e.CreateObject("TerrainChunkRoot");
    // A chunk is 16 units wide, so half the world is 8 per chunk: with side 3 the chunks start at
    // -24, -8 and 8 and end at 24.
    const float half = side * 8.0f;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            // Neighbours get different seeds: from 7, chunk (0, 0) keeps 7 and has no river, while
            // chunk (1, 0) gets 138, which divides by 3 and has one.
            const Chunk c = MakeChunk(seed + static_cast<uint64_t>(x * 131 + z * 17));
            SceneObject* chunk = Renderer(e, "TerrainChunk", root, {x * 16.0f - half, 0, z * 16.0f - half}, c.mesh, terrain);
            // The texture goes on the chunk's own material; set on the shared terrain material, it
            // would replace the texture of the other chunks too.
            chunk->Get<MeshRenderer>()->GetOwnMaterial().SetTexture("_BaseMap", c.texture);
            ++w.chunks;
            if (c.hasWater) {
                Renderer(e, "Water", chunk, {0, 0, 0}, plane, water)->Get<MeshRenderer>()->castShadows = false;
                ++w.waterPlanes;
            }
        }
    SeededRandom random(static_cast<int64_t>(seed));
    const auto between = [&](float a, float b) { return a + (b - a) * static_cast<float>(random.NextDouble()); };
    SceneObject* entities = e.CreateObject("TerrainEntityRoot");
    for (int i = 0; i < resources; ++i) {
        const glm::vec3 p(between(-half, half), 0, between(-half, half));
        SceneObject* o = Renderer(e, "Resource", entities, p, models[static_cast<size_t>(i) % models.size()], model);
        o->localRotation = glm::angleAxis(between(0, 6.28f), glm::vec3(0, 1, 0));
        ++w.resources;
    }
    return w;
}

// The eye and the target must differ and must not lie straight above one another, since the
// direction needs a length and a sideways axis against the up vector.
inline Camera* LookFrom(Engine& e, glm::vec3 eye, glm::vec3 target) {
    SceneObject* o = e.CreateObject("Main Camera");
    o->SetTag("MainCamera");
    o->SetPosition(eye);
    o->SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0)));
    return o->Add<Camera>();
}

}  // namespace demo
