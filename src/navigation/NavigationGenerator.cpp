/*
 * Builds one chunk's grid from physics probes. InitNavigationGrid stores the corner in the world
 * frame and calls CreateGrid, which derives the sizes from gridScale, maps the corner back to the
 * scene for probing and refills `grids` with new nodes keyed by grid indices. GenerateMeshData
 * draws whatever `grids` holds, so it needs a finished build first.
 */
#include "navigation/NavigationGenerator.h"

#include "core/Utility.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "world/WorldFrame.h"

#include <cmath>
#include <string_view>
#include <vector>

ENGINE_REGISTER_COMPONENT(NavigationGenerator);

namespace {

// One touching collider whose owner has any other tag blocks the node.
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
    worldCorner_ = WorldFrame::ToWorld(offset);
    CreateGrid();
}

// Scale 1 gives 32 nodes of radius 0.25 per side, scale 2 gives 64 of radius 0.125; the side stays
// 16 units long.
void NavigationGenerator::SetGridScale() {
    width = height = 32 * gridScale;
    nodeRadius = 0.25f / static_cast<float>(gridScale);
}

void NavigationGenerator::CreateGrid() {
    SetGridScale();
    const auto [ms, ticks] = PerformanceMonitorUtility::MeasureExecutionTimeWithDetails([&] {
        grids.clear();
        grids.reserve(static_cast<size_t>(width * height));
        nodeDiameter = 2.0f * nodeRadius;
        // Worked out anew on each build, because the scene frame may have shifted since the corner
        // was stored.
        localOffset = WorldFrame::ToScene(worldCorner_);
        // Doubling makes half-unit steps whole: at scale 1 a corner at x = 16 gives baseX 32, and
        // column 3, at world x 17.5, gets gridX 35.
        const int baseX = static_cast<int>(std::lround(2.0f * worldCorner_.x));
        const int baseY = static_cast<int>(std::lround(2.0f * worldCorner_.z));
        static thread_local std::vector<engine::Collider*> touched;
        for (int c = 0; c < width; ++c) {
            for (int r = 0; r < height; ++r) {
                const glm::vec3 step(static_cast<float>(c) * nodeDiameter, 0.0f, static_cast<float>(r) * nodeDiameter);
                // The probe sits at the cell's centre, raised by nodeRadius, while the node stores
                // the corner. Its radius is a full cell width, so it also reaches into the cells
                // around it.
                const glm::vec3 probe = localOffset + step + glm::vec3(nodeRadius);
                engine::Physics::OverlapSphere(probe, nodeDiameter, touched);
                bool walkable = true;
                for (const engine::Collider* collider : touched)
                    if (!AllowsWalking(*collider)) {
                        walkable = false;
                        break;
                    }
                const int gridX = baseX + c;
                const int gridY = baseY + r;
                grids[glm::ivec2(gridX, gridY)] =
                    std::make_shared<NavigationNode>(walkable, worldCorner_ + step, gridX, gridY);
            }
        }
    });
    (void)ticks;
    timeConsuming = std::to_string(ms) + " ms";
}

void NavigationGenerator::GenerateMeshData() {
    auto mesh = std::make_shared<engine::Mesh>();
    const float r = nodeRadius;
    const glm::vec4 open(106.0f / 255.0f, 189.0f / 255.0f, 100.0f / 255.0f, 0.2f);
    const glm::vec4 blocked(179.0f / 255.0f, 0.2f, 0.2f, 0.2f);
    for (const auto& [key, node] : grids) {
        // First vertex of this quad: the second node starts at 4, and its triangles are 4, 6, 5
        // and 4, 7, 6.
        const uint32_t n = static_cast<uint32_t>(mesh->vertices.size());
        const glm::vec3 p = WorldFrame::ToScene(node->worldPosition);
        for (const glm::vec3& corner : {glm::vec3(-r, 0, -r), glm::vec3(r, 0, -r), glm::vec3(r, 0, r), glm::vec3(-r, 0, r)}) {
            mesh->vertices.push_back(p + corner);
            mesh->colours.push_back(node->walkable ? open : blocked);
        }
        for (const glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) mesh->uvs.push_back(uv);
        for (const uint32_t i : {n, n + 2, n + 1, n, n + 3, n + 2}) mesh->triangles.push_back(i);
    }
    mesh->ComputeNormals();
    mesh->ChooseIndexWidth();
    gridMesh = std::move(mesh);
}
