/*
 * Picks random spots around an origin and returns the first that passes an overlap test.
 * FindRandomPosition draws the candidates, and IsPositionValid judges each one by the tags of the
 * colliders near it.
 */
#include "entities/RandomPositionFinder.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"

#include <vector>

ENGINE_REGISTER_COMPONENT(RandomPositionFinder);

void RandomPositionFinder::Reflect(engine::Fields& f) {
    f("initialSearchRadius", initialSearchRadius);
    f("radiusIncreaseFactor", radiusIncreaseFactor);
    f("collisionLayer", collisionLayer);
    f("maxSearchAttemptsPerRadius", maxSearchAttemptsPerRadius);
    f("maxRadiusExpandAttempts", maxRadiusExpandAttempts);
    f("excludedTag", excludedTag);
    f("colliderRadius", colliderRadius);
}

glm::vec3 RandomPositionFinder::FindRandomPosition(const glm::vec3& origin) const {
    // With the defaults the radius runs 15, 22.5, 33.75, with ten tries each. Each wider pass
    // covers the whole disc again, inner part included.
    float radius = initialSearchRadius;
    for (int ring = 0; ring < maxRadiusExpandAttempts; ++ring) {
        for (int tried = 0; float(tried) < maxSearchAttemptsPerRadius; ++tried) {
            const glm::vec3 d = engine::Random::InsideUnitSphere();
            // The sphere sample's y is dropped, so the horizontal offset stays within the radius.
            const glm::vec3 candidate(origin.x + radius * d.x, origin.y, origin.z + radius * d.z);
            if (IsPositionValid(candidate)) return candidate;
        }
        radius *= radiusIncreaseFactor;
    }
    engine::Log::Warning("找不到有效的位置，返回原点");
    // The origin is returned untested, so callers cannot tell this fallback from a real find.
    return origin;
}

bool RandomPositionFinder::IsPositionValid(const glm::vec3& position) const {
    std::vector<engine::Collider*> found;
    engine::Physics::OverlapSphere(position, colliderRadius, found, collisionLayer);
    // One collider with the excluded tag rejects the spot; colliders with other tags do not.
    for (engine::Collider* c : found)
        if (c->Owner()->CompareTag(excludedTag)) return false;
    return true;
}

void RandomPositionFinder::FinderTest() {
    if (!finderTarget_Test) finderTarget_Test = engine::Engine::Current().CreateObject("finderTarget_Test")->Self();
    finderPos_Test = FindRandomPosition(finderTarget_Test->Position());
}
