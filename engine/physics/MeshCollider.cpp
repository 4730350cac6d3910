#include "engine/physics/MeshCollider.h"

#include "engine/core/Engine.h"
#include "engine/physics/MeshShape.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void MeshCollider::SetMesh(std::shared_ptr<const Mesh> mesh) {
    if (mesh == mesh_) return;
    mesh_ = std::move(mesh);
    shape_ = MeshShape::Of(mesh_);
    ++meshVersion_;
    // A collider without triangles sleeps in the physics system; one that has some now must be seen.
    if (Engine::HasCurrent()) Engine::Current().PhysicsWorlds().Wake(this);
}

}  // namespace engine
