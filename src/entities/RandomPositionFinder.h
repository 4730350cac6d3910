#pragma once
// Random spots near a point: the player's placement when a level world loads and the monsters' patrol
// targets. Rings of candidates widen until one passes the occupancy test; the origin's height is kept.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

namespace engine {
class SceneObject;
}

class RandomPositionFinder : public engine::Component {
public:
    float initialSearchRadius = 15.0f;
    float radiusIncreaseFactor = 1.5f;
    uint32_t collisionLayer = 0;  // layers of the occupancy test; none, so every candidate is free
    float maxSearchAttemptsPerRadius = 10.0f;
    int maxRadiusExpandAttempts = 3;
    std::string excludedTag = "Ground";
    float colliderRadius = 1.5f;
    glm::vec3 finderPos_Test{0.0f};
    engine::Handle<engine::SceneObject> finderTarget_Test;

    glm::vec3 FindRandomPosition(const glm::vec3& origin) const;
    bool IsPositionValid(const glm::vec3& position) const;
    // Editor check: the spot found around "finderTarget_Test" (made when missing) goes to finderPos_Test.
    void FinderTest();

    void Reflect(engine::Fields& f) override;
};
