#pragma once
// One chunk's navigation grid: 32 by 32 nodes 0.5 apart, each walkable when its probe sphere touches
// nothing but ground, the player, drops or colliders marked to be ignored. Built once the chunk's colliders
// are in place and rebuilt after every harvest in the chunk. The nodes sit in one flat block (a byte per
// node) that the merged grid shares while the chunk is shown; a rebuild makes a new block.
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "navigation/NavigationBlock.h"

#include <memory>
#include <string>

class NavigationGenerator : public engine::Component {
public:
    int gridScale = 1;
    int width = 32;
    int height = 32;
    float nodeRadius = 0.25f;
    float nodeDiameter = 0.0f;
    NavigationBlocks grids;
    std::string timeConsuming;
    bool isAddNavigationMap = false;
    bool showGrid = false;
    std::shared_ptr<engine::Mesh> gridMesh;
    std::shared_ptr<engine::Material> gridMaterial;
    // Scene position of the chunk's corner at the latest build.
    glm::vec3 localOffset{0.0f};

    // `offset` is the chunk's corner in the current scene frame; the grid remembers it in the world frame,
    // so a rebuild after an origin shift probes where the chunk's colliders are then.
    void InitNavigationGrid(const glm::vec3& offset);
    void CreateGrid();
    void SetGridScale();
    // Debug grid mesh (one quad per node, green when walkable, red when not) and its vertex-colour material.
    void GenerateMeshData();

    // The chunk's corner in the world frame.
    glm::vec3 WorldCorner() const { return worldCorner_; }

    void Reflect(engine::Fields& f) override;
    // Draws the debug grid while showGrid is on and the mesh and material exist.
    void OnFrame() override;
    void OnDestroyed() override;

private:
    glm::vec3 worldCorner_{0.0f};
    engine::Handle<engine::SceneObject> drawn_;  // the object that draws the debug mesh
};
