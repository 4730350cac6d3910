#pragma once
// One node of the navigation grid: the corner of a 0.5 by 0.5 cell. Keys, grid indices and positions are
// in the unshifted world frame, so an origin shift changes no grid; searches and agents convert at use.
// Nodes are shared: a search or a walking agent that still holds one keeps it valid after its chunk's grid
// was rebuilt or removed.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class NavigationNode : public std::enable_shared_from_this<NavigationNode> {
public:
    bool walkable = false;
    glm::vec3 worldPosition{0.0f};  // the cell corner; y is the chunk corner's height
    int gridX = 0;                  // doubled world x of the corner
    int gridY = 0;                  // doubled world z of the corner
    int gCost = 0;                  // written by the search, under the grid's lock
    int hCost = 0;
    NavigationNode* parent = nullptr;
    // Its slot in the merged grid's compact arrays while it is in one; -1 otherwise.
    int32_t slot = -1;

    NavigationNode(bool _walkable, const glm::vec3& _worldPosition, int _gridX, int _gridY)
        : walkable(_walkable), worldPosition(_worldPosition), gridX(_gridX), gridY(_gridY) {}

    int fCost() const { return gCost + hCost; }
};

// Neighbour offsets in the search's order: up, down, left, right, then the four diagonals.
inline constexpr glm::ivec2 kNavigationNeighbourOffsets[8] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0},
                                                               {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// (gridX, gridY) keys.
struct NavigationKeyHash {
    size_t operator()(const glm::ivec2& k) const {
        const uint64_t v = (static_cast<uint64_t>(static_cast<uint32_t>(k.x)) << 32) | static_cast<uint32_t>(k.y);
        return std::hash<uint64_t>{}(v * 0x9E3779B97F4A7C15ull);
    }
};

using NavigationNodeMap = std::unordered_map<glm::ivec2, std::shared_ptr<NavigationNode>, NavigationKeyHash>;
