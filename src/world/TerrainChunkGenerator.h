#pragma once
// Builds a chunk's engine side once its worker data has arrived: mesh and material, biome
// texture, resources from the pool, and one physics step later the navigation grid.
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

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
    bool isDebugScatter = false;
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

    void Reflect(engine::Fields& f) override;
};
