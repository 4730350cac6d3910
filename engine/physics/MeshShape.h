#pragma once
// Triangles of one mesh in the physics library's form, with their tree, shared by every collider of
// that mesh. Immutable once built.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cmath>

#include <cstdint>
#include <memory>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace engine {

class Mesh;

class MeshShape {
public:
    ~MeshShape();
    MeshShape(const MeshShape&) = delete;
    MeshShape& operator=(const MeshShape&) = delete;

    // The shape of `mesh`, shared while anyone holds it; none for a mesh without a whole triangle.
    static std::shared_ptr<const MeshShape> Of(const std::shared_ptr<const Mesh>& mesh);

    btBvhTriangleMeshShape* Shape() const { return shape_.get(); }
    const std::vector<glm::vec3>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }
    glm::vec3 LocalMin() const { return min_; }
    glm::vec3 LocalMax() const { return max_; }

    // Calls visit(a, b, c) for the triangles whose cells on the x-z plane meet the box (mesh space), some
    // more than once, until it returns true; returns whether it did. With a sphere in unscaled mesh space
    // (`sphere`, w the radius; w < 0 for none), triangles whose plane is farther away are skipped.
    template <class Visit>
    bool AnyTriangleNear(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& sphere, Visit&& visit) const {
        if (hi.x < min_.x || hi.z < min_.z || lo.x > max_.x || lo.z > max_.z || hi.y < min_.y || lo.y > max_.y)
            return false;
        const int x0 = CellX(lo.x), x1 = CellX(hi.x), z0 = CellZ(lo.z), z1 = CellZ(hi.z);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const size_t cell = size_t(z) * size_t(cellsX_) + size_t(x);
                for (uint32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
                    const glm::vec4& plane = planes_[cellTriangles_[i]];
                    if (sphere.w >= 0.0f &&
                        std::abs(plane.x * sphere.x + plane.y * sphere.y + plane.z * sphere.z - plane.w) > sphere.w)
                        continue;
                    const size_t t = size_t(cellTriangles_[i]) * 3;
                    if (visit(vertices_[size_t(indices_[t])], vertices_[size_t(indices_[t + 1])],
                              vertices_[size_t(indices_[t + 2])]))
                        return true;
                }
            }
        return false;
    }

private:
    MeshShape() = default;
    void BuildCells();
    int CellX(float x) const { return Clamp(int((x - min_.x) * inverseCell_), cellsX_); }
    int CellZ(float z) const { return Clamp(int((z - min_.z) * inverseCell_), cellsZ_); }
    static int Clamp(int i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
    glm::vec3 min_{0.0f}, max_{0.0f};
    // Triangles bucketed by cells of the x-z plane: terrain probes touch a handful of cells.
    int cellsX_ = 1, cellsZ_ = 1;
    float inverseCell_ = 1.0f;
    std::vector<uint32_t> cellStart_;
    std::vector<uint32_t> cellTriangles_;
    std::vector<glm::vec4> planes_;  // unit normal and distance from the origin, per triangle
    std::unique_ptr<btTriangleIndexVertexArray> arrays_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
};

}  // namespace engine
