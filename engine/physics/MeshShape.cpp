#include "engine/physics/MeshShape.h"

#include "engine/render/Mesh.h"

#include <btBulletCollisionCommon.h>

#include <unordered_map>

namespace engine {
namespace {

struct CacheEntry {
    std::weak_ptr<const Mesh> mesh;
    std::weak_ptr<const MeshShape> shape;
};

std::unordered_map<const Mesh*, CacheEntry>& Cache() {
    static std::unordered_map<const Mesh*, CacheEntry> cache;
    return cache;
}

}  // namespace

MeshShape::~MeshShape() = default;

std::shared_ptr<const MeshShape> MeshShape::Of(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh) return nullptr;
    auto& cache = Cache();
    if (auto it = cache.find(mesh.get()); it != cache.end()) {
        if (it->second.mesh.lock() == mesh)
            if (auto shape = it->second.shape.lock()) return shape;
    }

    auto shape = std::shared_ptr<MeshShape>(new MeshShape());
    shape->vertices_ = mesh->vertices;
    const auto n = static_cast<uint32_t>(mesh->vertices.size());
    // Triangles that name a missing vertex or are not whole are left out rather than trusted.
    for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        const uint32_t a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        shape->indices_.insert(shape->indices_.end(), {int(a), int(b), int(c)});
    }
    if (shape->indices_.empty()) return nullptr;

    shape->min_ = shape->max_ = shape->vertices_[static_cast<size_t>(shape->indices_[0])];
    for (int i : shape->indices_) {
        shape->min_ = glm::min(shape->min_, shape->vertices_[static_cast<size_t>(i)]);
        shape->max_ = glm::max(shape->max_, shape->vertices_[static_cast<size_t>(i)]);
    }
    static_assert(sizeof(glm::vec3) == 3 * sizeof(btScalar), "vertices are handed over in place");
    shape->arrays_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(shape->indices_.size() / 3), shape->indices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(shape->vertices_.size()), reinterpret_cast<btScalar*>(shape->vertices_.data()),
        static_cast<int>(sizeof(glm::vec3)));
    shape->shape_ = std::make_unique<btBvhTriangleMeshShape>(shape->arrays_.get(), true);

    if (cache.size() > 256) std::erase_if(cache, [](const auto& e) { return e.second.shape.expired(); });
    cache[mesh.get()] = CacheEntry{mesh, shape};
    return shape;
}

}  // namespace engine
