#pragma once
// One stored 16 x 16 piece of the level world. The record is plain; its scene object carries the
// mesh, the collider, the builder (TerrainChunkGenerator) and, once built, the navigation grid
// and the placed resource objects. Chunks are owned by the terrain manager through shared
// ownership; everything else (entities, callbacks, the builder) refers to them weakly, so an
// evicted chunk is gone at once and a late call finds nothing.
#include "GameConfig/BiomeConfig.h"
#include "GameConfig/GameRuntimeConfig.h"
#include "entities/EntityChunk.h"
#include "world/TerrainChunkTempData.h"

#include "engine/core/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class SceneObject;
class MeshRenderer;
class MeshFilter;
class MeshCollider;
}  // namespace engine
class TerrainChunkGenerator;
class TerrainManager;
class NavigationGenerator;

class TerrainChunk : public EntityChunk, public std::enable_shared_from_this<TerrainChunk> {
public:
    int32_t chunkSize = 16;
    glm::ivec2 coord{0};      // key in the terrain manager's map and in the navigation group
    glm::ivec2 position{0};   // world corner: coord x chunkSize (second component along world z)
    int32_t biomeScale = 1;
    std::shared_ptr<GameRuntimeConfig> gameRuntimeConfig;
    std::shared_ptr<BiomeConfig> biomeConfig;
    std::shared_ptr<TerrainChunkTempData> terrainChunkTempData;  // none until the worker's result arrives
    engine::Handle<TerrainChunkGenerator> chunkGenerator;
    engine::Handle<engine::SceneObject> chunkMeshObject;  // "TerrainChunk x y", tagged "Ground"; active while shown
    engine::Handle<engine::MeshRenderer> chunkMeshRenderer;
    engine::Handle<engine::MeshFilter> chunkMeshFilter;
    engine::Handle<engine::MeshCollider> chunkMeshCollider;
    engine::Handle<engine::SceneObject> chunkWaterObject;  // only with water enabled
    engine::Handle<NavigationGenerator> navigationGenerator;  // set by the build
    std::vector<engine::Handle<engine::SceneObject>> entityObjects;  // pooled resources placed here now
    // The manager that stores the chunk: its workers, its navigation group.
    engine::Handle<TerrainManager> terrainManager;

    // World corner in 3D, unshifted.
    glm::vec3 localPosition() const {
        return glm::vec3(static_cast<float>(position.x), 0.0f, static_cast<float>(position.y));
    }

    // Creates the chunk's scene object under chunkRoot at its scene position and asks the manager's
    // workers for its data at once.
    static std::shared_ptr<TerrainChunk> Create(int32_t chunkSize, glm::ivec2 coord, engine::SceneObject* chunkRoot,
                                                std::shared_ptr<GameRuntimeConfig> gameRuntimeConfig,
                                                std::shared_ptr<BiomeConfig> tempBiomeConfig, TerrainManager* manager);

    // The worker's result, on the main thread: keep it and build the engine side.
    void OnChunkTempDataReceived(TerrainChunkTempData data);
    // Collider and visibility by distance to the viewer; nothing before the build has finished.
    void UpdateTerrainChunk();
    // What UpdateTerrainChunk would do from where the viewer stands now: nothing, hide the chunk (hand
    // back its resources, take out its grid), or show it or switch its collider.
    enum class Recheck { Nothing, Hides, Changes };
    Recheck WhatARecheckWouldDo() const;
    // Hands every placed resource back to the pool.
    void ReturnAllObjectsToPool();
    // Re-places the object for the current world offset; children follow.
    void UpdateChunkOffset();

    // What a placed resource reads of its chunk.
    glm::ivec2 ChunkCoord() const override { return coord; }
    NavigationGenerator* ChunkNavigationGenerator() const override;
    // A placed resource left early (used up): it leaves entityObjects; unknown objects are ignored.
    void RemoveEntityObject(engine::SceneObject* object) override;

private:
    TerrainChunk() = default;
    // Scene distance from the chunk's corner to the viewer; false before the build has finished.
    bool ViewerDistance(float& d) const;
};
