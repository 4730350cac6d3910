#pragma once
// Builds a chunk's engine side once its worker data has arrived: mesh and material, biome
// texture, resources from the pool, and one physics step later the navigation grid.
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TerrainChunk;

class TerrainChunkGenerator : public engine::Component {
public:
    // Timing lines for inspection; not logged.
    std::string initMeshTime;
    std::string initTextureTime;
    std::shared_ptr<engine::Texture> biomeTextureDebug;
    std::string initNavigationTime;
    bool isDebugScatter = false;  // switch it with SetDebugScatter, which starts or ends the drawing
    std::weak_ptr<TerrainChunk> terrainChunk;
    bool isGeneratorComplete = false;

    void StartGenerator(const std::shared_ptr<TerrainChunk>& chunk, std::function<void()> OnComplete);
    void InitMesh(TerrainChunk& chunk);
    void InitTexture(TerrainChunk& chunk);
    void RefreshChunkEntity(TerrainChunk& chunk);
    void WaitForPhysics(std::function<void()> action);
    void InitNavigation(TerrainChunk& chunk);

    // A size x size texture of the biome colours, pixel k on cell (k mod size, k div size); point
    // filtered and clamped so every biome cell is a crisp square.
    static std::shared_ptr<engine::Texture> GenBiomeTexture2D(const std::vector<int32_t>& sample, int32_t size);
    // The same for an area generated on the spot.
    static std::shared_ptr<engine::Texture> GenBiomeTexture2D(int32_t areaX, int32_t areaY, int32_t areaWidth,
                                                              int32_t areaHeight, int32_t seed);

    // The debug drawing of the scatter points, in scene space: a wire cube around the chunk and, for every
    // point of the three layers, a light translucent sphere of the layer's size with a red dot at its centre.
    struct DebugSphere {
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        glm::vec4 colour{0.0f};
    };
    struct DebugScatterShapes {
        glm::vec3 cubeCentre{0.0f};
        float cubeEdge = 0.0f;
        glm::vec4 cubeColour{1.0f, 0.0f, 0.0f, 1.0f};
        std::vector<DebugSphere> spheres;
    };
    // None while the switch is off, no chunk is assigned or its data has not arrived.
    bool DebugScatter(DebugScatterShapes& out) const;
    void SetDebugScatter(bool on);

    void Reflect(engine::Fields& f) override;
    void OnStart() override;

private:
    bool drawing_ = false;
};
