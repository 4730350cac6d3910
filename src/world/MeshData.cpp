/*
 * Copies the arrays into a new engine mesh, so the MeshData itself stays unchanged and reusable.
 */
#include "world/MeshData.h"

std::shared_ptr<engine::Mesh> MeshData::CreateMesh() const {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = vertices;
    mesh->uvs = uvs;
    mesh->triangles.assign(triangles.begin(), triangles.end());
    mesh->ChooseIndexWidth();
    mesh->ComputeNormals();
    return mesh;
}
