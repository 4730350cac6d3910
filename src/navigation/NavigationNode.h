#pragma once
// One node of the navigation grid: the corner of a 0.5 by 0.5 cell, held by value. Keys, grid indices and
// positions are in the unshifted world frame, so an origin shift changes no grid; searches and agents
// convert at use. A node is a copy of what its grid said when it was read: nothing a search or an agent
// holds refers back into a grid, so a chunk's grid can be rebuilt or removed at any time.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>

class NavigationNode {
public:
    bool walkable = false;
    glm::vec3 worldPosition{0.0f};  // the cell corner; y is the chunk corner's height
    int gridX = 0;                  // doubled world x of the corner
    int gridY = 0;                  // doubled world z of the corner

    NavigationNode() = default;
    NavigationNode(bool _walkable, const glm::vec3& _worldPosition, int _gridX, int _gridY)
        : walkable(_walkable), worldPosition(_worldPosition), gridX(_gridX), gridY(_gridY) {}

    glm::ivec2 Key() const { return {gridX, gridY}; }
    bool operator==(const NavigationNode&) const = default;
};

// Neighbour offsets in the search's order: up, down, left, right, then the four diagonals.
inline constexpr glm::ivec2 kNavigationNeighbourOffsets[8] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0},
                                                               {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// (gridX, gridY) keys, and chunk or block coordinates.
struct NavigationKeyHash {
    size_t operator()(const glm::ivec2& k) const {
        const uint64_t v = (static_cast<uint64_t>(static_cast<uint32_t>(k.x)) << 32) | static_cast<uint32_t>(k.y);
        return std::hash<uint64_t>{}(v * 0x9E3779B97F4A7C15ull);
    }
};
