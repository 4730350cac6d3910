/*
 * Lends out entity objects and takes them back, so that a returned object can serve a later
 * request. A request goes from the template to its recorded key, from the key to a queue, and
 * makes a new copy when the queue yields nothing. A return finds its queue through the entity's
 * own configuration, so templates that share a configUUID also share a queue.
 */
#include "core/ObjectPoolManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "entities/Entity.h"
#include "game/GameManager.h"
#include "world/WorldFrame.h"

#include <stdexcept>

ENGINE_REGISTER_COMPONENT(ObjectPoolManager);

using engine::Log;
using engine::SceneObject;

ObjectPoolManager* ObjectPoolManager::Current() {
    engine::Engine& e = engine::Engine::Current();
    if (GameManager* gm = e.FindFirst<GameManager>(true))
        if (ObjectPoolManager* pool = gm->objectPoolManager.Get()) return pool;
    return e.FindFirst<ObjectPoolManager>(true);
}

Entity* ObjectPoolManager::EntityOf(const SceneObject* object) {
    return object != nullptr ? object->Get<Entity>() : nullptr;
}

bool ObjectPoolManager::IsParked(const SceneObject* object) const {
    return object != nullptr && parked_.count(object->InstanceId()) > 0;
}

void ObjectPoolManager::Park(SceneObject* object) {
    if (object->IsActiveLocally()) object->SetActive(false);
    object->SetParent(WorldFrame::terrainEntityRoot(), true);
}

SceneObject* ObjectPoolManager::GetEntityInPool(const std::shared_ptr<engine::Template>& entityTemplate) {
    if (!entityTemplate) throw std::invalid_argument("GetEntityInPool: no template");
    engine::Engine& e = engine::Engine::Current();
    SceneObject* fresh = nullptr;
    auto kind = kinds_.find(entityTemplate.get());
    if (kind == kinds_.end()) {
        // The key lives on the copy's Entity, so the first request of a template always makes one.
        fresh = e.Instantiate(*entityTemplate);
        if (fresh == nullptr) return nullptr;
        const Entity* entity = EntityOf(fresh);
        // The map is keyed by the template's raw address. Holding the shared pointer in the entry
        // stops that address from being freed and taken by another template, which would then
        // inherit the wrong key.
        Kind k{entityTemplate, entity != nullptr && entity->entityConfig ? entity->entityConfig->configUUID : ""};
        kind = kinds_.emplace(entityTemplate.get(), std::move(k)).first;
        // The key is also empty when the Entity has no configuration. The kind stays recorded
        // either way, so later requests for this template are refused without making another copy.
        if (kind->second.key.empty()) {
            Log::Error("对象池模板缺少Entity组件: " + fresh->Name());
            Park(fresh);
            return nullptr;
        }
        fresh->SetParent(WorldFrame::terrainEntityRoot(), true);
        ++made_;
    } else if (kind->second.key.empty()) {
        Log::Error("对象池模板缺少Entity组件");
        return nullptr;
    }

    SceneObject* object = fresh;
    if (object == nullptr) {
        auto pool = gameEntityPools.find(kind->second.key);
        while (pool != gameEntityPools.end() && !pool->second.empty() && object == nullptr) {
            // A handle whose entity is gone yields null; its entry is dropped and the loop tries
            // the next oldest.
            Entity* entity = pool->second.front().Get();
            pool->second.pop_front();
            if (entity == nullptr) continue;  // destroyed while parked
            object = entity->Owner();
            parked_.erase(object->InstanceId());
        }
    }
    if (object == nullptr) {
        object = e.Instantiate(*entityTemplate);
        if (object == nullptr) return nullptr;
        object->SetParent(WorldFrame::terrainEntityRoot(), true);
        ++made_;
    }
    if (!object->IsActiveLocally()) object->SetActive(true);
    // Reused and new objects both pass through here, after activation, so callers get the same
    // reset state from either path.
    EntityOf(object)->ResetEntity();
    return object;
}

void ObjectPoolManager::ReturnEntityInPool(SceneObject* entityObject) {
    Entity* entity = EntityOf(entityObject);
    if (entity == nullptr || !entity->entityConfig)
        throw std::invalid_argument("ReturnEntityInPool: the object carries no Entity with a configuration");
    // Queuing the same entity twice would let two later requests receive one object.
    if (IsParked(entityObject)) {
        Log::Warning("对象已在对象池中: " + entityObject->Name());
        return;
    }
    entity->terrainChunk.reset();
    Park(entityObject);
    gameEntityPools[entity->entityConfig->configUUID].push_back(entity);
    parked_.insert(entityObject->InstanceId());
}
