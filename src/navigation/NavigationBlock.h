#pragma once
// Navigation nodes in flat arrays. A block holds the 32 by 32 keys from (32·bx, 32·by) to
// (32·bx + 31, 32·by + 31): exactly one chunk's grid, since chunk corners lie on multiples of 16 units and
// keys count half units. A cell is a byte of flags; the node itself follows from its key (position key / 2
// at the block's height), so nothing per node is allocated.
#include "navigation/NavigationNode.h"

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct NavigationBlock {
    static constexpr int kShift = 5;
    static constexpr int kSide = 1 << kShift;
    static constexpr int kCells = kSide * kSide;
    static constexpr uint8_t kPresent = 1;
    static constexpr uint8_t kWalkable = 2;  // only with kPresent

    glm::ivec2 coord{0};
    float height = 0.0f;  // y of every node's position: the chunk corner's
    int present = 0;      // cells with kPresent
    std::array<uint8_t, kCells> cells{};

    // Arithmetic shifts and masks: keys below zero land in the block below zero.
    static glm::ivec2 CoordOf(const glm::ivec2& key) { return {key.x >> kShift, key.y >> kShift}; }
    static int CellOf(const glm::ivec2& key) { return (key.x & (kSide - 1)) | ((key.y & (kSide - 1)) << kShift); }
    glm::ivec2 KeyOf(int cell) const { return coord * kSide + glm::ivec2(cell & (kSide - 1), cell >> kShift); }
    NavigationNode Node(int cell) const {
        const glm::ivec2 k = KeyOf(cell);
        return NavigationNode((cells[static_cast<size_t>(cell)] & kWalkable) != 0,
                              glm::vec3(0.5f * static_cast<float>(k.x), height, 0.5f * static_cast<float>(k.y)), k.x, k.y);
    }
};

// The nodes of one chunk's grid (or of any grid a tool or a test lays out) as blocks. A merged grid shares
// the blocks it was given; changing a node of a shared block copies that block first, so the merged grid
// and a search running under its lock never see a half-built grid.
class NavigationBlocks {
public:
    // Adds or replaces the node under `key`; `height` becomes its block's height.
    void Set(const glm::ivec2& key, bool walkable, float height = 0.0f);
    void Clear();

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool contains(const glm::ivec2& key) const { return Find(key).has_value(); }
    std::optional<NavigationNode> Find(const glm::ivec2& key) const;
    // Throws std::out_of_range when the key is absent.
    NavigationNode at(const glm::ivec2& key) const;
    // Every node, block by block.
    std::vector<NavigationNode> Nodes() const;
    const std::vector<std::shared_ptr<NavigationBlock>>& Blocks() const { return blocks_; }

private:
    NavigationBlock& Writable(const glm::ivec2& coord);

    std::vector<std::shared_ptr<NavigationBlock>> blocks_;
    std::unordered_map<glm::ivec2, size_t, NavigationKeyHash> index_;  // block coordinate -> blocks_ index
    size_t count_ = 0;
    size_t last_ = 0;  // the block Set wrote last: grids are laid out block by block
};
