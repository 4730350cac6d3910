#pragma once
// The merged navigation grid of the shown chunks: every node of every added chunk by key, and the added
// chunks' generators by chunk coordinate. The terrain manager adds it to its own object when terrain
// loading starts. Grid changes run on the main thread under the grid's lock, which searches hold too.
//
// Invariant: a chunk coordinate is registered exactly when its nodes are in `grids` and its generator's
// isAddNavigationMap is true; the key sets of two added chunks never meet. Adding or removing a chunk puts
// its grid's block into the merged grid or takes it out: a few pointer writes, no node copied.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "navigation/NavigationGenerator.h"
#include "navigation/NavigationGrids.h"

#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class NavigationGroup : public engine::Component {
public:
    struct Registered {
        engine::Handle<NavigationGenerator> generator;
        std::vector<glm::ivec2> blocks;  // the block coordinates it put into the merged grid
    };

    std::shared_ptr<NavigationGrids> grids = std::make_shared<NavigationGrids>();
    std::unordered_map<glm::ivec2, Registered, NavigationKeyHash> navigationGrids;
    bool showAllGrid = false;

    // Adds a chunk's nodes. A coordinate already registered is ignored. A key already in the merged grid is a
    // programming error: it throws before anything is registered, so no chunk is ever half added.
    void AddChunkNavigationGrid(const glm::ivec2& coord, NavigationGenerator& navigationGenerator);
    // Takes a chunk's nodes out; an unknown coordinate is ignored.
    void RemoveChunkNavigationGrid(const glm::ivec2& coord);
    // Rebuilds the chunk's grid (its colliders as they are now) and replaces its nodes.
    void UpdateChunkNavigationGrid(const glm::ivec2& coord, NavigationGenerator& navigationGenerator);

    // The node under a scene position's doubled coordinates (nearest, halves to even), or none.
    std::optional<NavigationNode> GetNodeFromWorldPoint(const glm::vec3& worldPosition);
    // The present nodes of the eight neighbours, in the search's neighbour order.
    std::vector<NavigationNode> GetNeighbors(const NavigationNode& node);

    // The debug switch: copied to every registered generator, which then draws its grid (its mesh made
    // when it has none).
    void SetShowAllGrid(bool show);

    void OnCreate() override;
    void OnDestroyed() override;

private:
    void AddLocked(const glm::ivec2& coord, NavigationGenerator& navigationGenerator);
    void RemoveLocked(const glm::ivec2& coord);
    static void ShowGrid(NavigationGenerator& generator);
};
