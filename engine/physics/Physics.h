#pragma once
// Queries over the physics worlds of every loaded scene. Main thread only. They see the placements of
// the last physics step; SyncTransforms pushes moves made since then.
#include "engine/physics/Collider.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

struct Physics {
    // Every collider touching the sphere. Clears `out`; returns the count.
    static int OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                             uint32_t layerMask = kAllLayers, TriggerPolicy triggers = TriggerPolicy::Default);
    // The nearest `capacity` colliders along the ray, nearest first, one hit per collider. Fills only the
    // entries it returns; the rest of `hits` is left as it was.
    static int Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hits,
                       int capacity, uint32_t layerMask = kAllLayers, TriggerPolicy triggers = TriggerPolicy::Default);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& closest,
                        uint32_t layerMask = kAllLayers, TriggerPolicy triggers = TriggerPolicy::Default);
    // Pushes moved scene objects into the physics worlds now.
    static void SyncTransforms();
    // Only the colliders that became queryable since the last sync (see PhysicsSystem::SyncWoken).
    static void SyncWoken();
};

}  // namespace engine
