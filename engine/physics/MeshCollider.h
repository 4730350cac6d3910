#pragma once
#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

class Mesh;
class MeshShape;

// A triangle mesh, static in its world. Meshes shared by several colliders share one shape.
class MeshCollider : public Collider {
public:
    // The same mesh again costs nothing (chunks re-assign theirs at every re-check).
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
    const std::shared_ptr<const MeshShape>& GetShape() const { return shape_; }
    int MeshVersion() const { return meshVersion_; }

    Shape Kind() const override { return Shape::Mesh; }

protected:
    bool HasShape() const override { return shape_ != nullptr; }

private:
    std::shared_ptr<const Mesh> mesh_;
    std::shared_ptr<const MeshShape> shape_;
    int meshVersion_ = 0;
};

}  // namespace engine
