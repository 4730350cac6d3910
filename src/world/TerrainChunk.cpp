/*
 * Builds one terrain chunk and keeps its visibility, collision, pooled entities and navigation
 * grid in step with the viewer's distance. Create makes the scene object and asks the manager for
 * chunk data; OnChunkTempDataReceived stores that data and starts the generator, whose callback
 * leads to UpdateTerrainChunk. Until the generator reports completion, ViewerDistance fails and
 * both distance checks do nothing. WhatARecheckWouldDo repeats the thresholds of
 * UpdateTerrainChunk without changing anything, so the two must be edited together.
 */
#include "world/TerrainChunk.h"

#include "core/ObjectPoolManager.h"
#include "navigation/NavigationGenerator.h"
#include "navigation/NavigationGroup.h"
#include "world/TerrainChunkGenerator.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>

std::shared_ptr<TerrainChunk> TerrainChunk::Create(int32_t chunkSize, glm::ivec2 coord, engine::SceneObject* chunkRoot,
                                                   std::shared_ptr<GameRuntimeConfig> gameRuntimeConfig,
                                                   std::shared_ptr<BiomeConfig> tempBiomeConfig,
                                                   TerrainManager* manager) {
    std::shared_ptr<TerrainChunk> chunk(new TerrainChunk());
    chunk->biomeScale = 1;
    chunk->coord = coord;
    chunk->chunkSize = chunkSize;
    // Grid coordinate to world units: coord (2, -1) with chunkSize 16 gives (32, -16).
    chunk->position = coord * chunkSize;
    chunk->gameRuntimeConfig = std::move(gameRuntimeConfig);
    chunk->biomeConfig = std::move(tempBiomeConfig);
    chunk->terrainManager = manager;

    engine::Engine& engine = engine::Engine::Current();
    engine::SceneObject* object = engine.CreateObject(fmt::format("TerrainChunk {0} {1}", coord.x, coord.y));
    object->SetTag("Ground");
    chunk->chunkMeshObject = object;
    chunk->chunkGenerator = object->Add<TerrainChunkGenerator>();
    chunk->chunkMeshRenderer = object->Add<engine::MeshRenderer>();
    chunk->chunkMeshRenderer->castShadows = false;  // flat ground: a shadow draw per chunk for a few banks
    chunk->chunkMeshFilter = object->Add<engine::MeshFilter>();
    chunk->chunkMeshCollider = object->Add<engine::MeshCollider>();
    if (chunkRoot != nullptr) object->SetParent(chunkRoot, false);
    // Set after parenting, so the position is relative to chunkRoot when there is one.
    object->localPosition = WorldFrame::ToScene(chunk->localPosition());
    object->localScale = glm::vec3(1.0f);

    if (manager != nullptr) {
        // The callback holds the chunk weakly, so a pending request does not keep it alive through
        // this capture, and data arriving after its release is dropped.
        std::weak_ptr<TerrainChunk> weak = chunk;
        manager->RequesTerrainChunkTempData(chunk, [weak](TerrainChunkTempData data) {
            if (auto c = weak.lock()) c->OnChunkTempDataReceived(std::move(data));
        });
    }
    return chunk;
}

// The data is stored before the generator starts, because UpdateTerrainChunk, run from the
// generator's callback, takes the collider mesh from it.
void TerrainChunk::OnChunkTempDataReceived(TerrainChunkTempData data) {
    terrainChunkTempData = std::make_shared<TerrainChunkTempData>(std::move(data));
    TerrainChunkGenerator* generator = chunkGenerator.Get();
    if (generator == nullptr) return;  // the object went first
    std::weak_ptr<TerrainChunk> weak = weak_from_this();
    generator->StartGenerator(shared_from_this(), [weak] {
        if (auto c = weak.lock()) c->UpdateTerrainChunk();
    });
}

// On false, d is left untouched. With no camera target the distance is measured from the scene
// origin. Height counts too, as the length is taken in three dimensions.
bool TerrainChunk::ViewerDistance(float& d) const {
    const TerrainChunkGenerator* generator = chunkGenerator.Get();
    const engine::SceneObject* object = chunkMeshObject.Get();
    if (generator == nullptr || object == nullptr || !generator->isGeneratorComplete) return false;
    const engine::SceneObject* viewer = WorldFrame::cameraTarget();
    const glm::vec3 viewerScene = viewer ? viewer->Position() : glm::vec3(0.0f);
    d = glm::length(object->Position() - viewerScene);
    return true;
}

TerrainChunk::Recheck TerrainChunk::WhatARecheckWouldDo() const {
    float d = 0.0f;
    if (!ViewerDistance(d)) return Recheck::Nothing;
    const int32_t n = gameRuntimeConfig ? gameRuntimeConfig->chunksVisibleInViewDst : 6;
    // With n = 6 and chunkSize 16, the collider is wanted up to 48 units and the chunk stays shown
    // up to 96. The halving is done in integers, so an odd product rounds down.
    const bool within = d <= static_cast<float>((n * chunkSize) / 2);
    const engine::MeshCollider* collider = chunkMeshCollider.Get();
    const bool colliderOn = collider != nullptr && collider->IsEnabled();
    const NavigationGenerator* grid = navigationGenerator.Get();
    const bool gridAdded = grid != nullptr && grid->isAddNavigationMap;
    const bool shown = chunkMeshObject->IsActiveLocally();
    // Out of range, one leftover is enough to report Hides; a chunk already hidden and emptied
    // reports Nothing.
    if (d > static_cast<float>(chunkSize * n))
        return shown || colliderOn || gridAdded || !entityObjects.empty() ? Recheck::Hides : Recheck::Nothing;
    if (!shown) return Recheck::Changes;
    if (collider == nullptr) return Recheck::Nothing;
    if (within != colliderOn) return Recheck::Changes;
    // The collider may be on and still hold a mesh other than the current data's, which the
    // enabled check alone would miss.
    if (within && terrainChunkTempData && collider->GetMesh() != terrainChunkTempData->terrainMesh) return Recheck::Changes;
    return Recheck::Nothing;
}

void TerrainChunk::UpdateTerrainChunk() {
    float d = 0.0f;
    if (!ViewerDistance(d)) return;
    TerrainChunkGenerator* generator = chunkGenerator.Get();
    engine::SceneObject* object = chunkMeshObject.Get();
    const int32_t n = gameRuntimeConfig ? gameRuntimeConfig->chunksVisibleInViewDst : 6;

    const bool within = d <= static_cast<float>((n * chunkSize) / 2);
    if (engine::MeshCollider* collider = chunkMeshCollider.Get()) {
        // The mesh goes in before enabling, so the collider does not come on with an older one.
        if (within && terrainChunkTempData) collider->SetMesh(terrainChunkTempData->terrainMesh);
        collider->SetEnabled(within);
    }

    NavigationGroup* group = terrainManager ? terrainManager->navigationGroup.Get() : nullptr;
    NavigationGenerator* grid = navigationGenerator.Get();
    if (d <= static_cast<float>(chunkSize * n)) {
        // Entities and the navigation grid are restored only on the change from hidden to shown;
        // later calls in range stop here.
        if (object->IsActiveLocally()) return;
        object->SetActive(true);
        if (generator) generator->RefreshChunkEntity(*this);
        if (group && grid && !grid->isAddNavigationMap) group->AddChunkNavigationGrid(coord, *grid);
    } else {
        object->SetActive(false);
        ReturnAllObjectsToPool();
        if (group && grid && grid->isAddNavigationMap) group->RemoveChunkNavigationGrid(coord);
    }
}

void TerrainChunk::ReturnAllObjectsToPool() {
    if (entityObjects.empty()) return;
    ObjectPoolManager* pool = ObjectPoolManager::Current();
    // Empty the list first: a return may call back into this chunk.
    std::vector<engine::Handle<engine::SceneObject>> objects;
    // RemoveEntityObject erases from entityObjects, which would invalidate this loop's iterators
    // if it walked the member directly.
    objects.swap(entityObjects);
    for (const auto& h : objects)
        if (engine::SceneObject* o = h.Get(); o && pool) pool->ReturnEntityInPool(o);
}

void TerrainChunk::UpdateChunkOffset() {
    // Recomputed from the chunk's own position rather than shifted by a difference, so repeated
    // calls do not accumulate error.
    if (engine::SceneObject* object = chunkMeshObject.Get()) object->localPosition = WorldFrame::ToScene(localPosition());
}

NavigationGenerator* TerrainChunk::ChunkNavigationGenerator() const { return navigationGenerator.Get(); }

// Forgets the first matching handle without returning the object to the pool; an object not listed
// is ignored.
void TerrainChunk::RemoveEntityObject(engine::SceneObject* object) {
    const auto it = std::find_if(entityObjects.begin(), entityObjects.end(),
                                 [object](const auto& h) { return h.Get() == object; });
    if (it != entityObjects.end()) entityObjects.erase(it);
}
