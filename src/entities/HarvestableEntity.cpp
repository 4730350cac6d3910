/*
 * Turns hits on a resource into dropped items and progress, and retires the object once progress
 * reaches 1. Subclasses feed their hits into YieldDrops, which ends in ReturnUsedUp; usedUp_ then
 * blocks a second retirement until ResetEntity clears it along with the progress.
 */
#include "entities/HarvestableEntity.h"

#include "GameConfig/ItemConfig.h"
#include "core/ObjectPoolManager.h"
#include "core/Utility.h"
#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/core/Log.h"
#include "navigation/NavigationGroup.h"
#include "world/WorldFrame.h"

#include <algorithm>
#include <cmath>

void HarvestableEntity::ResetEntity() {
    captureProgress = 0.0f;
    usedUp_ = false;
    // One used up mid-reaction comes back out of the pool standing still.
    if (engine::Animator* a = animator.Get(); a != nullptr && a->Controller()) {
        const auto& c = *a->Controller();
        if (a->IsInTransition() || a->CurrentStateName() != c.states[static_cast<size_t>(c.DefaultStateIndex())].name)
            a->SetController(a->Controller());
    }
}

void HarvestableEntity::OnStart() { animator = Owner()->GetInChildren<engine::Animator>(true); }

void HarvestableEntity::HitAnimation() {
    engine::Animator* a = animator.Get();
    if (a == nullptr) return;
    // Struck before its animator's own start (the same frame it was placed): give it its controller now.
    if (!a->Controller() && !a->controller.empty()) a->SetController(a->controller);
    a->SetTrigger("Hit");
}

// The list is static, so the reference outlives the call and a caller can choose between it and a
// configured list without a copy.
const std::vector<EntityConfig::DropItemConfig>& HarvestableEntity::NoDrops() {
    static const std::vector<EntityConfig::DropItemConfig> none;
    return none;
}

void HarvestableEntity::Reflect(engine::Fields& f) {
    Entity::Reflect(f);
    f("captureProgress", captureProgress);
}

// An entry drops the whole units that this hit crosses. With a single entry of number 5, progress
// 0.5 and a hit of 0.25, floor(2.5) = 2 and floor(3.75) = 3, so one item falls.
void HarvestableEntity::YieldDrops(const std::vector<EntityConfig::DropItemConfig>& entries, float addProgress,
                                   const glm::vec3& hitPos) {
    const size_t k = entries.size();
    for (const auto& entry : entries) {
        const float p = captureProgress;
        const int before = static_cast<int>(std::floor(p * static_cast<float>(entry.number)));
        // The cap at 1 keeps this count within entry.number: number 4 at progress 0.75 with a hit
        // of 0.5 gives 4 - 3 = 1 item, not 2.
        const int after = static_cast<int>(std::floor(std::min(p + addProgress, 1.0f) * static_cast<float>(entry.number)));
        // Added before the skip below, so an entry that yields nothing still moves progress by its
        // share.
        captureProgress += addProgress / static_cast<float>(k);
        const int count = after - before;
        if (count <= 0 || !entry.itemConfig || !entry.itemConfig->itemTemplate) continue;
        for (int i = 0; i < count; ++i)
            WorldFrame::InstantiateDropItem(
                entry.itemConfig,
                hitPos + Utility::RandomValue::GenerateRandomPosition(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f));
    }
    if (captureProgress >= 1.0f) ReturnUsedUp();
}

void HarvestableEntity::ReturnUsedUp() {
    if (usedUp_) return;
    usedUp_ = true;
    engine::SceneObject* object = Owner();
    const std::shared_ptr<EntityChunk> chunk = terrainChunk.lock();  // the pool forgets the link
    if (ObjectPoolManager* pool = ObjectPoolManager::Current()) pool->ReturnEntityInPool(object);
    else engine::Log::Error("ObjectPoolManager is Null");
    // Without a living chunk there is no list to leave and no grid to rebuild.
    if (!chunk) return;
    chunk->RemoveEntityObject(object);
    // The object is inactive now, so its collider no longer blocks the rebuilt grid.
    NavigationGroup* group = WorldFrame::navigationGroup();
    NavigationGenerator* generator = chunk->ChunkNavigationGenerator();
    if (group != nullptr && generator != nullptr) group->UpdateChunkNavigationGrid(chunk->ChunkCoord(), *generator);
}
