/*
 * Probes the physics scene around a chunk's corner and records for each node whether it can be
 * walked on. InitNavigationGrid fixes the corner in the world frame, and CreateGrid works from
 * that corner on the first build and on each rebuild. GenerateMeshData turns the stored nodes into
 * a debug mesh, which OnFrame shows, hides and keeps in place through a lazily created scene
 * object.
 */
#include "navigation/NavigationGenerator.h"

#include "core/Utility.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "world/WorldFrame.h"

#include <cmath>
#include <string_view>
#include <vector>

ENGINE_REGISTER_COMPONENT(NavigationGenerator);

namespace {

// The comparison is exact, and a collider with a tag not listed here blocks the node.
bool AllowsWalking(const engine::Collider& c) {
    const std::string& tag = c.Owner()->Tag();
    return tag == "Ground" || tag == "Player" || tag == "DropItem" || tag == "IgnoreCollider";
}

}  // namespace

void NavigationGenerator::Reflect(engine::Fields& f) {
    f("gridScale", gridScale);
    f("showGrid", showGrid);
}

void NavigationGenerator::InitNavigationGrid(const glm::vec3& offset) {
    localOffset = offset;
    // Must be set before CreateGrid, which derives both the keys and the scene position of the
    // probes from it.
    worldCorner_ = WorldFrame::ToWorld(offset);
    CreateGrid();
}

void NavigationGenerator::SetGridScale() {
    // At gridScale 1 this gives 32 by 32 nodes of radius 0.25, so CreateGrid steps 0.5 units per
    // node.
    width = height = 32 * gridScale;
    nodeRadius = 0.25f / static_cast<float>(gridScale);
}

void NavigationGenerator::CreateGrid() {
    SetGridScale();
    const auto [ms, ticks] = PerformanceMonitorUtility::MeasureExecutionTimeWithDetails([&] {
        // New blocks: the merged grid keeps the ones it shares until this chunk is put in again.
        grids.Clear();
        nodeDiameter = 2.0f * nodeRadius;
        localOffset = WorldFrame::ToScene(worldCorner_);
        // Keys count half units: a corner at x = 16 gives base key 32, the first key of block 1,
        // and x = -16 gives -32, the first of block -1. Rounding to nearest keeps a corner at
        // 15.9999 on key 32, where truncation would give 31 and spill the grid into a neighbouring
        // block.
        const int baseX = static_cast<int>(std::lround(2.0f * worldCorner_.x));
        const int baseY = static_cast<int>(std::lround(2.0f * worldCorner_.z));
        // Kept between probes and rebuilds so its storage is reused; each thread has its own.
        static thread_local std::vector<engine::Collider*> touched;
        for (int c = 0; c < width; ++c) {
            for (int r = 0; r < height; ++r) {
                const glm::vec3 step(static_cast<float>(c) * nodeDiameter, 0.0f, static_cast<float>(r) * nodeDiameter);
                // The node's stored position is the cell's low corner; the probe sits nodeRadius
                // further along x, y and z. At the defaults, cell 0 is probed 0.25 in from the
                // chunk's corner.
                const glm::vec3 probe = localOffset + step + glm::vec3(nodeRadius);
                engine::Physics::OverlapSphere(probe, nodeDiameter, touched);
                bool walkable = true;
                for (const engine::Collider* collider : touched)
                    if (!AllowsWalking(*collider)) {
                        walkable = false;
                        break;
                    }
                grids.Set(glm::ivec2(baseX + c, baseY + r), walkable, worldCorner_.y);
            }
        }
    });
    (void)ticks;
    timeConsuming = std::to_string(ms) + " ms";
    // CreateGrid only refreshes an existing mesh; the first one needs a separate GenerateMeshData
    // call.
    if (gridMesh) GenerateMeshData();  // the debug view shows the grid as it is now
}

void NavigationGenerator::GenerateMeshData() {
    // Vertices relative to the chunk's corner, so the mesh follows an origin shift with its chunk.
    auto mesh = std::make_shared<engine::Mesh>();
    const float r = nodeRadius;
    const glm::vec4 open(106.0f / 255.0f, 189.0f / 255.0f, 100.0f / 255.0f, 0.2f);
    const glm::vec4 blocked(179.0f / 255.0f, 0.2f, 0.2f, 0.2f);
    for (const NavigationNode& node : grids.Nodes()) {
        // Index of this node's first vertex; the four corners follow it in order.
        const uint32_t n = static_cast<uint32_t>(mesh->vertices.size());
        const glm::vec3 p = node.worldPosition - worldCorner_;
        for (const glm::vec3& corner : {glm::vec3(-r, 0, -r), glm::vec3(r, 0, -r), glm::vec3(r, 0, r), glm::vec3(-r, 0, r)}) {
            mesh->vertices.push_back(p + corner);
            mesh->colours.push_back(node.walkable ? open : blocked);
        }
        for (const glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) mesh->uvs.push_back(uv);
        // Two triangles share the diagonal from corner 0 to corner 2. For the second node n is 4,
        // giving 4, 6, 5 and 4, 7, 6; the cross product of each triangle's edges points up.
        for (const uint32_t i : {n, n + 2, n + 1, n, n + 3, n + 2}) mesh->triangles.push_back(i);
    }
    mesh->ComputeNormals();
    mesh->ChooseIndexWidth();
    gridMesh = std::move(mesh);
    std::shared_ptr<engine::Material> shared = engine::Material::Load("Materials/NavigationGrid");
    if (shared) {
        gridMaterial = shared->Clone();
    } else {
        gridMaterial = std::make_shared<engine::Material>();
        gridMaterial->shader = "Unlit";
    }
}

void NavigationGenerator::OnFrame() {
    engine::SceneObject* drawn = drawn_.Get();
    // The object is only deactivated, so showing the grid again reuses it.
    if (!showGrid || !gridMesh || !gridMaterial) {
        if (drawn != nullptr && drawn->IsActiveLocally()) drawn->SetActive(false);
        return;
    }
    if (drawn == nullptr) {
        drawn = engine::Engine::Current().CreateObject("NavigationGrid", Owner());
        drawn->Add<engine::MeshFilter>();
        drawn->Add<engine::MeshRenderer>()->castShadows = false;
        drawn_ = drawn;
    }
    if (!drawn->IsActiveLocally()) drawn->SetActive(true);
    auto* filter = drawn->Get<engine::MeshFilter>();
    auto* renderer = drawn->Get<engine::MeshRenderer>();
    // A refresh replaces gridMesh and gridMaterial with new objects, so the pointers are compared
    // on each shown frame.
    if (filter->mesh != gridMesh) filter->mesh = gridMesh;
    if (renderer->sharedMaterial != gridMaterial) renderer->sharedMaterial = gridMaterial;
    // Recomputed each frame to follow origin shifts. The nodeRadius offset centres the quads on
    // the probed cells, and 0.05 lifts them above the corner's height.
    drawn->SetPosition(WorldFrame::ToScene(worldCorner_) + glm::vec3(nodeRadius, 0.05f, nodeRadius));
}

void NavigationGenerator::OnDestroyed() {
    if (engine::SceneObject* drawn = drawn_.Get()) engine::Engine::Current().Destroy(drawn);
}
