#pragma once
// Triangles of one mesh in the physics library's form, with their tree, shared by every collider of
// that mesh. Immutable once built.
#include <glm/vec3.hpp>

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

private:
    MeshShape() = default;
    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
    glm::vec3 min_{0.0f}, max_{0.0f};
    std::unique_ptr<btTriangleIndexVertexArray> arrays_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
};

}  // namespace engine
