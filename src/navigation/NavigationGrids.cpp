/*
 * Keeps the shown blocks in numbered slots, with parallel arrays for flags, base keys, neighbour
 * links and search pages. AddBlock fills a slot and RemoveBlock frees it, both using Link to keep
 * the neighbours' links mutual. Lookups go from key to block coordinate to slot, and a node index
 * packs slot and cell into one integer. Search pages outlive the blocks in their slots, and a
 * stamp tells current entries from old ones.
 */
#include "navigation/NavigationGrids.h"

#include <algorithm>
#include <stdexcept>
#include <string>

int32_t NavigationGrids::SlotOf(const glm::ivec2& coord) const {
    auto it = slotOf_.find(coord);
    return it == slotOf_.end() ? -1 : it->second;
}

// Writes both directions of each link, or clears both when `present` is false. It reads the
// coordinate from blocks_, so the slot must still hold its block. For the neighbour at (1, 0),
// this slot's entry is 2 · 3 + 1 = 7 and the neighbour's entry for this slot is 0 · 3 + 1 = 1.
void NavigationGrids::Link(int32_t slot, bool present) {
    const glm::ivec2 coord = blocks_[static_cast<size_t>(slot)]->coord;
    for (int sx = -1; sx <= 1; ++sx)
        for (int sy = -1; sy <= 1; ++sy) {
            if (sx == 0 && sy == 0) continue;
            const int32_t other = SlotOf(coord + glm::ivec2(sx, sy));
            around_[static_cast<size_t>(slot)][static_cast<size_t>((sx + 1) * 3 + (sy + 1))] = present ? other : -1;
            if (other >= 0)
                around_[static_cast<size_t>(other)][static_cast<size_t>((1 - sx) * 3 + (1 - sy))] = present ? slot : -1;
        }
}

void NavigationGrids::AddBlock(std::shared_ptr<const NavigationBlock> block) {
    // Checked before anything changes, so a rejected block leaves the grid as it was.
    if (SlotOf(block->coord) >= 0)
        throw std::logic_error("navigation block (" + std::to_string(block->coord.x) + ", " +
                               std::to_string(block->coord.y) + ") is already in the merged grid");
    int32_t slot = 0;
    // Reusing freed slots keeps the arrays from growing as chunks come and go; a new slot extends
    // all five together so that one index fits them all.
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int32_t>(blocks_.size());
        blocks_.emplace_back();
        cells_.emplace_back();
        base_.emplace_back();
        around_.emplace_back();
        pages_.emplace_back();
    }
    const size_t s = static_cast<size_t>(slot);
    // A raw pointer into the block, valid for as long as blocks_ shares ownership of it.
    cells_[s] = block->cells.data();
    base_[s] = block->coord * NavigationBlock::kSide;
    around_[s].fill(-1);
    around_[s][4] = slot;
    nodeCount_ += static_cast<size_t>(block->present);
    slotOf_.emplace(block->coord, slot);
    blocks_[s] = std::move(block);
    // Runs last because it needs the block in place.
    Link(slot, true);
}

void NavigationGrids::RemoveBlock(const glm::ivec2& coord) {
    auto it = slotOf_.find(coord);
    if (it == slotOf_.end()) return;
    const int32_t slot = it->second;
    const size_t s = static_cast<size_t>(slot);
    // Has to come before the block is released, since Link reads its coordinate.
    Link(slot, false);
    slotOf_.erase(it);
    nodeCount_ -= static_cast<size_t>(blocks_[s]->present);
    around_[s].fill(-1);
    cells_[s] = nullptr;
    blocks_[s].reset();
    // The slot's search page stays allocated for the next block placed here.
    free_.push_back(slot);
}

void NavigationGrids::Clear() {
    // Coordinates are copied first because RemoveBlock erases from slotOf_, which would break a
    // loop running over it.
    std::vector<glm::ivec2> coords;
    for (const auto& [coord, slot] : slotOf_) coords.push_back(coord);
    for (const glm::ivec2& c : coords) RemoveBlock(c);
}

const NavigationBlock* NavigationGrids::BlockAt(const glm::ivec2& coord) const {
    const int32_t slot = SlotOf(coord);
    return slot < 0 ? nullptr : blocks_[static_cast<size_t>(slot)].get();
}

int32_t NavigationGrids::IndexOf(const glm::ivec2& key) const {
    const int32_t slot = SlotOf(NavigationBlock::CoordOf(key));
    if (slot < 0) return -1;
    const int cell = NavigationBlock::CellOf(key);
    if ((cells_[static_cast<size_t>(slot)][cell] & NavigationBlock::kPresent) == 0) return -1;
    // Slot 2, cell 5 gives 2 · 1024 + 5 = 2053, which NodeAt splits back into 2 and 5. An index
    // holds only while its block is shown, as the slot may later take another block.
    return slot * NavigationBlock::kCells + cell;
}

NavigationNode NavigationGrids::NodeAt(int32_t index) const {
    // No check is made: the index must be non-negative and its slot occupied.
    return blocks_[static_cast<size_t>(index / NavigationBlock::kCells)]->Node(index % NavigationBlock::kCells);
}

std::optional<NavigationNode> NavigationGrids::Find(const glm::ivec2& key) const {
    const int32_t index = IndexOf(key);
    if (index < 0) return std::nullopt;
    return NodeAt(index);
}

NavigationNode NavigationGrids::at(const glm::ivec2& key) const {
    if (auto node = Find(key)) return *node;
    throw std::out_of_range("no navigation node (" + std::to_string(key.x) + ", " + std::to_string(key.y) + ")");
}

std::vector<NavigationNode> NavigationGrids::Nodes() const {
    std::vector<NavigationNode> out;
    out.reserve(nodeCount_);
    for (const auto& block : blocks_)
        if (block)
            for (int cell = 0; cell < NavigationBlock::kCells; ++cell)
                if (block->cells[static_cast<size_t>(cell)] & NavigationBlock::kPresent) out.push_back(block->Node(cell));
    // Slot order depends on the history of adds and removes, so sorting makes the result
    // independent of it.
    std::sort(out.begin(), out.end(), [](const NavigationNode& a, const NavigationNode& b) {
        return a.gridX != b.gridX ? a.gridX < b.gridX : a.gridY < b.gridY;
    });
    return out;
}

NavigationGrids::SearchState* NavigationGrids::MakeSearchPage(int32_t slot) {
    std::unique_ptr<SearchState[]>& page = pages_[static_cast<size_t>(slot)];
    page = std::make_unique<SearchState[]>(NavigationBlock::kCells);
    // Stamp 0 marks an entry as untouched, as NextSearchStamp never returns 0.
    std::fill_n(page.get(), NavigationBlock::kCells, SearchState{0, 0, -1, kNotAppended});
    return page.get();
}

uint32_t NavigationGrids::NextSearchStamp() {
    // After 4294967295 the counter wraps to 0. Without the reset, entries left from the earlier
    // round would match the reused stamps and pass as current.
    if (++stamp_ == 0) {  // wrapped: forget every stamp once
        for (auto& page : pages_)
            if (page) std::fill_n(page.get(), NavigationBlock::kCells, SearchState{0, 0, -1, kNotAppended});
        stamp_ = 1;
    }
    return stamp_;
}
