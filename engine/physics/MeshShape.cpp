/*
 * Turns a render mesh into an immutable collision shape and shares it between the colliders that
 * use the same mesh. Of looks in a weak cache first; on a miss it copies the vertices, keeps the
 * usable triangles, computes bounds, builds the x-z cell grid and then Bullet's own tree. The grid
 * serves AnyTriangleNear, while the Bullet tree serves the library's ray and contact tests.
 */
#include "engine/physics/MeshShape.h"

#include "engine/render/Mesh.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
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

// Defined here because the unique_ptr members need the complete Bullet types, which the header
// only declares.
MeshShape::~MeshShape() = default;

std::shared_ptr<const MeshShape> MeshShape::Of(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh) return nullptr;
    auto& cache = Cache();
    if (auto it = cache.find(mesh.get()); it != cache.end()) {
        // The key is a raw address that a new mesh may reuse after the old one is freed, so the
        // weak pointer must still lead to this very mesh before the cached shape counts.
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

    // Bounds come from indexed vertices only, so a stray vertex that no kept triangle uses does
    // not widen the box or the grid.
    shape->min_ = shape->max_ = shape->vertices_[static_cast<size_t>(shape->indices_[0])];
    for (int i : shape->indices_) {
        shape->min_ = glm::min(shape->min_, shape->vertices_[static_cast<size_t>(i)]);
        shape->max_ = glm::max(shape->max_, shape->vertices_[static_cast<size_t>(i)]);
    }
    shape->BuildCells();
    static_assert(sizeof(glm::vec3) == 3 * sizeof(btScalar), "vertices are handed over in place");
    // Bullet reads both vectors through these raw pointers, so vertices_ and indices_ must not be
    // resized or reallocated from here on.
    shape->arrays_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(shape->indices_.size() / 3), shape->indices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(shape->vertices_.size()), reinterpret_cast<btScalar*>(shape->vertices_.data()),
        static_cast<int>(sizeof(glm::vec3)));
    shape->shape_ = std::make_unique<btBvhTriangleMeshShape>(shape->arrays_.get(), true);

    if (cache.size() > 256) std::erase_if(cache, [](const auto& e) { return e.second.shape.expired(); });
    cache[mesh.get()] = CacheEntry{mesh, shape};
    return shape;
}

void MeshShape::BuildCells() {
    const size_t triangles = indices_.size() / 3;
    planes_.resize(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const glm::vec3 a = vertices_[size_t(indices_[t * 3])], b = vertices_[size_t(indices_[t * 3 + 1])],
                        c = vertices_[size_t(indices_[t * 3 + 2])];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // Degenerate triangles get no plane: the distance test never rejects them.
        planes_[t] = len > 1e-12f ? glm::vec4(n / len, glm::dot(n / len, a)) : glm::vec4(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const float extent = std::max({max_.x - min_.x, max_.z - min_.z, 1e-3f});
    // About two triangles a cell on an even grid, at most 64 cells a side.
    const int side = std::clamp(int(std::ceil(std::sqrt(double(triangles) / 2.0))), 1, 64);
    // Cells are square and sized by the longer side. With 128 triangles on a 32 by 8 mesh, side is
    // sqrt(64) = 8, a cell is 4 wide, and the grid becomes 8 by 2.
    const float cell = extent / float(side);
    inverseCell_ = 1.0f / cell;
    cellsX_ = std::clamp(int(std::ceil((max_.x - min_.x) * inverseCell_)), 1, 64);
    cellsZ_ = std::clamp(int(std::ceil((max_.z - min_.z) * inverseCell_)), 1, 64);
    const size_t cells = size_t(cellsX_) * size_t(cellsZ_);
    // A counting sort in two passes. Counts are stored one place up, so the running sum turns them
    // into start offsets: cells holding 2, 0 and 3 triangles give 0, 2, 2, 5. cellStart_ takes its
    // copy before the second pass, which uses counts as write cursors and advances them.
    std::vector<uint32_t> counts(cells + 1, 0);
    auto span = [&](size_t t, int& x0, int& x1, int& z0, int& z1) {
        glm::vec3 lo = vertices_[size_t(indices_[t * 3])], hi = lo;
        for (int k = 1; k < 3; ++k) {
            lo = glm::min(lo, vertices_[size_t(indices_[t * 3 + size_t(k)])]);
            hi = glm::max(hi, vertices_[size_t(indices_[t * 3 + size_t(k)])]);
        }
        // A triangle ending on a cell line belongs to the cells before it only.
        const float edge = 1e-4f * cell;
        x0 = CellX(lo.x + edge), x1 = CellX(hi.x - edge), z0 = CellZ(lo.z + edge), z1 = CellZ(hi.z - edge);
    };
    for (size_t t = 0; t < triangles; ++t) {
        int x0, x1, z0, z1;
        span(t, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++counts[size_t(z) * size_t(cellsX_) + size_t(x) + 1];
    }
    for (size_t i = 1; i <= cells; ++i) counts[i] += counts[i - 1];
    cellStart_ = counts;
    cellTriangles_.resize(counts[cells]);
    for (size_t t = 0; t < triangles; ++t) {
        int x0, x1, z0, z1;
        span(t, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) cellTriangles_[counts[size_t(z) * size_t(cellsX_) + size_t(x)]++] = uint32_t(t);
    }
}

}  // namespace engine
