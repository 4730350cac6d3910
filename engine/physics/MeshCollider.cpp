#include "engine/physics/MeshCollider.h"

#include "engine/physics/MeshShape.h"

namespace engine {

void MeshCollider::SetMesh(std::shared_ptr<const Mesh> mesh) {
    if (mesh == mesh_) return;
    mesh_ = std::move(mesh);
    shape_ = MeshShape::Of(mesh_);
    ++meshVersion_;
}

}  // namespace engine
