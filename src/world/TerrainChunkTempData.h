#pragma once
// Everything about one terrain chunk that can be computed without the engine: biome codes, the
// terrain and water mesh data, the scatter mask, the three scatter layers and the resource
// placements chosen for them. Built on a chunk worker from value copies of its inputs; the
// main-thread build adds the two engine products (terrain mesh, biome texture) afterwards.
#include "GameConfig/BiomeConfig.h"
#include "GameConfig/GameRuntimeConfig.h"
#include "world/Array2D.h"
#include "world/MeshData.h"

#include "engine/core/SeededRandom.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/Template.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class TerrainChunkTempData {
public:
    struct BiomeResTempData {
        std::shared_ptr<engine::Template> sceneObject;
        glm::vec3 position{0.0f};  // unshifted world position
        glm::vec3 rotate{0.0f};    // Euler angles in degrees
        glm::vec3 scale{1.0f};

        BiomeResTempData() = default;
        BiomeResTempData(std::shared_ptr<engine::Template> sceneObject, glm::vec3 position, glm::vec3 rotate,
                         glm::vec3 scale)
            : sceneObject(std::move(sceneObject)), position(position), rotate(rotate), scale(scale) {}
        friend bool operator==(const BiomeResTempData&, const BiomeResTempData&) = default;
    };

    // What a worker needs, copied on the main thread before the job starts. The configurations
    // are shared read-only: nothing changes them during play.
    struct Source {
        glm::ivec2 coord{0};
        int32_t chunkSize = 16;
        int32_t biomeScale = 1;
        int32_t seed = 0;
        std::shared_ptr<const GameRuntimeConfig> gameRuntimeConfig;
        std::shared_ptr<const BiomeConfig> biomeConfig;
    };

    MeshData terrainMeshData;
    MeshData waterMeshData;
    std::vector<int32_t> biomeData;                  // 256 codes, x + 16·y
    std::shared_ptr<engine::Texture> biomeTexture2D;  // main thread, when biomes are enabled
    Array2D<float> scatterNoiseData;
    std::shared_ptr<engine::Mesh> terrainMesh;       // main thread
    std::vector<glm::vec2> scatterPoints_Big;
    std::vector<glm::vec2> scatterPoints_Middle;
    std::vector<glm::vec2> scatterPoints_Small;
    std::vector<BiomeResTempData> biomeResTempDatas;  // big layer, then middle, then small

    TerrainChunkTempData() = default;
    // The whole computation; runs on a worker. A missing runtime configuration throws.
    explicit TerrainChunkTempData(const Source& source);
    static std::vector<BiomeResTempData> ScatterRes(const std::vector<int32_t>& biomeData,
                                                    const std::vector<glm::vec2>& resPoints, glm::vec3 offsetPos,
                                                    int32_t seed, BiomeConfig::BiomeResSizeType sizeType,
                                                    const BiomeConfig* terrainBiomeConfig);
    // resConfigs must not be empty.
    static std::shared_ptr<engine::Template> SelectObjectByWeight(
        const std::vector<const BiomeConfig::BiomeResConfig*>& resConfigs, engine::SeededRandom& random);
    static glm::vec3 RandomRotateY(glm::vec3 currentRotate, engine::SeededRandom& random);
    static float GetRandomFloatInRange(engine::SeededRandom& random, float min, float max);

    // How many areas, from Level_0 up, may place a resource at distance r from the world
    // origin: 1 below 150, 2 below 300, ... 6 from 2400 on.
    static int AllowedAreaCount(float r);

private:
    void Compute(const Source& source);
};
