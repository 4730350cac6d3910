/*
 * Stores navigation nodes as flag bytes in shared blocks, found through a map from block
 * coordinate to position in the block list. Set goes through Writable, which finds, creates or
 * copies the block, while Find, at and Nodes rebuild node values from the flags and the block's
 * height.
 */
#include "navigation/NavigationBlock.h"

#include <stdexcept>
#include <string>

NavigationBlock& NavigationBlocks::Writable(const glm::ivec2& coord) {
    size_t i = last_;
    // Consecutive writes to one block skip the map lookup; the bounds test covers an empty list,
    // where last_ is 0 but names nothing.
    if (i >= blocks_.size() || blocks_[i]->coord != coord) {
        auto it = index_.find(coord);
        if (it == index_.end()) {
            auto block = std::make_shared<NavigationBlock>();
            block->coord = coord;
            it = index_.emplace(coord, blocks_.size()).first;
            blocks_.push_back(std::move(block));
        }
        i = last_ = it->second;
    }
    std::shared_ptr<NavigationBlock>& block = blocks_[i];
    // The copy takes the same list position, so index_ and last_ stay valid.
    if (block.use_count() > 1) block = std::make_shared<NavigationBlock>(*block);  // a merged grid holds it
    return *block;
}

void NavigationBlocks::Set(const glm::ivec2& key, bool walkable, float height) {
    // Key (-1, 33) falls in block (-1, 1), cell 31 + 1 · 32 = 63.
    NavigationBlock& block = Writable(NavigationBlock::CoordOf(key));
    uint8_t& cell = block.cells[static_cast<size_t>(NavigationBlock::CellOf(key))];
    // Replacing a present node leaves both counts alone.
    if ((cell & NavigationBlock::kPresent) == 0) {
        ++block.present;
        ++count_;
    }
    cell = NavigationBlock::kPresent | (walkable ? NavigationBlock::kWalkable : 0);
    block.height = height;
}

void NavigationBlocks::Clear() {
    // Drops only this object's references; a block that a merged grid holds lives on there.
    blocks_.clear();
    index_.clear();
    count_ = 0;
    last_ = 0;
}

std::optional<NavigationNode> NavigationBlocks::Find(const glm::ivec2& key) const {
    auto it = index_.find(NavigationBlock::CoordOf(key));
    if (it == index_.end()) return std::nullopt;
    const NavigationBlock& block = *blocks_[it->second];
    const int cell = NavigationBlock::CellOf(key);
    if ((block.cells[static_cast<size_t>(cell)] & NavigationBlock::kPresent) == 0) return std::nullopt;
    return block.Node(cell);
}

NavigationNode NavigationBlocks::at(const glm::ivec2& key) const {
    if (auto node = Find(key)) return *node;
    throw std::out_of_range("no navigation node (" + std::to_string(key.x) + ", " + std::to_string(key.y) + ")");
}

std::vector<NavigationNode> NavigationBlocks::Nodes() const {
    std::vector<NavigationNode> out;
    out.reserve(count_);
    for (const auto& block : blocks_)
        for (int cell = 0; cell < NavigationBlock::kCells; ++cell)
            if (block->cells[static_cast<size_t>(cell)] & NavigationBlock::kPresent) out.push_back(block->Node(cell));
    return out;
}
