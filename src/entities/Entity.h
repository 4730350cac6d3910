#pragma once
// Base of everything in the level world that can be hit, harvested, picked up or fought. Entities that can
// be hit carry the tag "Entity" on their scene object (set in their template).
#include "GameConfig/EntityConfig.h"
#include "engine/scene/Component.h"
#include "entities/EntityChunk.h"

#include <glm/vec3.hpp>

#include <memory>
#include <stdexcept>

class Damage;

class Entity : public engine::Component {
public:
    std::shared_ptr<EntityConfig> entityConfig;
    // The chunk that placed this object; set by the chunk build at each placement, none for monsters and drops.
    std::weak_ptr<EntityChunk> terrainChunk;

    // Brings a pooled object back to its fresh state.
    virtual void ResetEntity() = 0;
    // Periodic check by the entity's owner.
    virtual void UpdateEntity() = 0;
    // A hit at a world point; the base takes no notice.
    virtual void GetHit(const glm::vec3& hitPos, Damage& damage);

    void Reflect(engine::Fields& f) override;

protected:
    // The hard failure of kinds that have nothing to reset.
    [[noreturn]] void NotImplemented(const char* what) const;
};
