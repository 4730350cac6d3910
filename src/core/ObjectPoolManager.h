#pragma once
// Keeps the scene objects of pooled entities (the resources of the streamed chunks) for reuse, in one
// first-in first-out queue per entity configuration. One per level world; the pools end with the level.
//
// An object is either handed out (active, placed by its chunk) or parked (inactive, under the terrain
// entity root, in exactly one queue). A second return of a parked object is refused and logged.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class Entity;

class ObjectPoolManager : public engine::Component {
public:
    // Idle entities by the configUUID of their entity configuration.
    std::map<std::string, std::deque<engine::Handle<Entity>>> gameEntityPools;

    // An active, freshly reset object for the entity template: the oldest parked one of its kind, else a
    // new copy. A template without an Entity is logged, its copy parked for good, and none is returned.
    engine::SceneObject* GetEntityInPool(const std::shared_ptr<engine::Template>& entityTemplate);
    // Parks an object that carries an Entity. An object without one is a programming error and throws.
    void ReturnEntityInPool(engine::SceneObject* entityObject);

    // The level's pool: the game manager's, else the first live one.
    static ObjectPoolManager* Current();

    // Objects made for entity templates so far, and those parked now. Placed objects are the difference.
    size_t MadeCount() const { return made_; }
    size_t ParkedCount() const { return parked_.size(); }
    bool IsParked(const engine::SceneObject* object) const;

private:
    struct Kind {
        std::shared_ptr<engine::Template> pinned;  // keeps the key below meaningful
        std::string key;                            // empty: the template has no Entity
    };
    static Entity* EntityOf(const engine::SceneObject* object);
    void Park(engine::SceneObject* object);

    std::unordered_map<const engine::Template*, Kind> kinds_;
    std::unordered_set<uint64_t> parked_;  // instance ids of the objects in the queues
    size_t made_ = 0;
};
