/*
 * Make creates an object, places and tags it, then adds the collider; Box and Ground build on it
 * and fill in the shape. NamesAt goes the other way, turning a sphere overlap into names a test
 * can compare. It takes no engine, and a transform changed after the last sync or physics step is
 * not yet seen by it.
 */
#pragma once
// Small builders for physics tests: objects with one collider, and flat terrain meshes.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>

namespace physics_test {

// A flat grid of `cells` by `cells` unit quads on y = height, corner at the origin of its object.
inline std::shared_ptr<engine::Mesh> FlatGrid(int cells, float height = 0.0f) {
    auto mesh = std::make_shared<engine::Mesh>();
    // Inclusive bounds, since n quads need n + 1 vertices per side: 4 cells give 25 vertices.
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) mesh->vertices.emplace_back(float(x), height, float(z));
    const uint32_t row = uint32_t(cells + 1);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const uint32_t i = uint32_t(z) * row + uint32_t(x);
            // Both triangles wind so that their normals point to +y. With 4 cells, row is 5, and
            // the quad at x = 1, z = 2 has i = 11 and corners 11, 12, 16 and 17.
            mesh->triangles.insert(mesh->triangles.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    return mesh;
}

template <class T>
T* Make(engine::Engine& e, const std::string& name, const glm::vec3& at, const std::string& tag = "Untagged") {
    engine::SceneObject* o = e.CreateObject(name);
    o->localPosition = at;
    o->SetTag(tag);
    return o->Add<T>();
}

inline engine::BoxCollider* Box(engine::Engine& e, const std::string& name, const glm::vec3& at,
                                const glm::vec3& size = glm::vec3(1.0f), const std::string& tag = "Untagged") {
    auto* c = Make<engine::BoxCollider>(e, name, at, tag);
    c->size = size;
    return c;
}

// Here `at` is the grid's lowest x and z corner, not its centre: 16 cells at x = 50 span 50 to 66.
inline engine::MeshCollider* Ground(engine::Engine& e, int cells, const glm::vec3& at = glm::vec3(0.0f)) {
    auto* c = Make<engine::MeshCollider>(e, "Ground", at, "Ground");
    c->SetMesh(FlatGrid(cells));
    return c;
}

inline std::vector<std::string> NamesAt(const glm::vec3& centre, float radius, uint32_t mask = engine::kAllLayers,
                                        engine::TriggerPolicy triggers = engine::TriggerPolicy::Default) {
    std::vector<engine::Collider*> found;
    engine::Physics::OverlapSphere(centre, radius, found, mask, triggers);
    std::vector<std::string> names;
    for (auto* c : found) names.push_back(c->Owner()->Name());
    // Sorted so that expected lists don't depend on the order of the overlap's results. Duplicates
    // stay: an object found through two colliders is listed twice.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace physics_test
