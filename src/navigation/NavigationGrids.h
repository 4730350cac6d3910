#pragma once
// The merged grid of the shown chunks, with the lock that every search and every grid change holds. Held by
// shared ownership, so a search task keeps the grid it reads alive.
//
// The merged grid is the set of shown blocks, each in a slot: the slot keeps the block (shared with its
// chunk's grid), its flags and base key for the search, and the slots of the eight blocks around it, so a
// search steps across a chunk border by index arithmetic. Showing or hiding a chunk writes a slot and its
// neighbours' links; no node is copied.
#include "navigation/NavigationBlock.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class NavigationGrids {
public:
    // Search state of one node, valid when `stamp` is the running search's.
    struct SearchState {
        uint32_t stamp;
        int32_t gCost;   // the lowest int once expanded
        int32_t parent;  // node index
        uint32_t order;  // when first appended to the open set
    };
    static constexpr uint32_t kNotAppended = 0xFFFFFFFFu;

    std::mutex lock;

    // Every change below runs under `lock`.
    // Puts a block into a free slot. A block coordinate already present throws std::logic_error.
    void AddBlock(std::shared_ptr<const NavigationBlock> block);
    // Nothing when the coordinate is absent.
    void RemoveBlock(const glm::ivec2& coord);
    void Clear();

    // Lookups by key.
    std::optional<NavigationNode> Find(const glm::ivec2& key) const;
    bool contains(const glm::ivec2& key) const { return Find(key).has_value(); }
    NavigationNode at(const glm::ivec2& key) const;  // std::out_of_range when absent
    // The block under a block coordinate, or none.
    const NavigationBlock* BlockAt(const glm::ivec2& coord) const;
    size_t NodeCount() const { return nodeCount_; }
    size_t BlockCount() const { return slotOf_.size(); }
    // Every node, ordered by key (x, then y); for tests and tools.
    std::vector<NavigationNode> Nodes() const;

    // Node index = slot · 1024 + cell; -1 when the key is absent.
    int32_t IndexOf(const glm::ivec2& key) const;
    NavigationNode NodeAt(int32_t index) const;
    size_t SlotCapacity() const { return cells_.size(); }
    // Per slot: the block's cell flags (none for a free slot), its first key, and the slots of the 3 by 3
    // blocks around it by (sx + 1) · 3 + (sy + 1), -1 where none is shown; entry 4 is the slot itself.
    const uint8_t* const* SlotCells() const { return cells_.data(); }
    const glm::ivec2* SlotBase() const { return base_.data(); }
    const std::array<int32_t, 9>* SlotAround() const { return around_.data(); }

    // The search's state page of a slot, made on first use and kept for the slot's later blocks.
    SearchState* SearchPage(int32_t slot) {
        SearchState* page = pages_[static_cast<size_t>(slot)].get();
        return page != nullptr ? page : MakeSearchPage(slot);
    }
    // A new search: every state written before reads as untouched.
    uint32_t NextSearchStamp();

private:
    int32_t SlotOf(const glm::ivec2& coord) const;
    void Link(int32_t slot, bool present);
    SearchState* MakeSearchPage(int32_t slot);

    std::vector<std::shared_ptr<const NavigationBlock>> blocks_;
    std::vector<const uint8_t*> cells_;
    std::vector<glm::ivec2> base_;
    std::vector<std::array<int32_t, 9>> around_;
    std::vector<int32_t> free_;
    std::unordered_map<glm::ivec2, int32_t, NavigationKeyHash> slotOf_;
    size_t nodeCount_ = 0;

    std::vector<std::unique_ptr<SearchState[]>> pages_;
    uint32_t stamp_ = 0;
};
