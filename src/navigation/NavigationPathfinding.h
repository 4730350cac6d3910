#pragma once
// A* over the merged navigation grid: eight neighbours, one unit per step straight or diagonal, the
// Manhattan distance of the node indices as the estimate, at most 5,000 expansions. Both positions snap
// to the nearest walkable node within four keys. The result never holds the start node.
//
// Search state lives in the grid's per-slot pages under a stamp of the search (no node is reset), and the
// open set is a heap of packed 64-bit keys ordered by (f, h, order of first append), which picks exactly
// the nodes a scan of an append-ordered list would.
// Every call must run while the caller holds the grid's lock.
#include "navigation/NavigationGrids.h"

#include <glm/vec3.hpp>

#include <optional>
#include <vector>

using NavigationPath = std::vector<NavigationNode>;

class NavigationPathfinding {
public:
    static constexpr int maxIterations = 5000;

    // Scene positions, converted to the world frame here (main thread). None without a grid, when either
    // end has no walkable node nearby, when the cap is reached, or when the target cannot be reached.
    static std::optional<NavigationPath> FindPath(const glm::vec3& startPos, const glm::vec3& targetPos,
                                                  NavigationGrids* grids, bool isLimit, float radius);
    // The same with world-frame positions (any thread, under the lock).
    static std::optional<NavigationPath> FindPathInWorld(const glm::vec3& startWorld, const glm::vec3& targetWorld,
                                                         NavigationGrids& grids);
    // Expansions made by the latest search on this thread.
    static int LastExpansionCount();

    // The node a world position snaps to: the walkable one on the smallest square of up to four keys
    // around the ceiling of its doubled coordinates, else the node under that key, else (logged) an
    // unwalkable node at position zero that is in no grid.
    static NavigationNode GetNodeFromWorldPoint(const glm::vec3& worldPosition, const NavigationGrids& grids);
    static int CalculateHCost(const NavigationNode& a, const NavigationNode& b);
};
