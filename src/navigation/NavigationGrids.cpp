/*
 * Keeps the node map and the parallel slot arrays in step. Insert takes a slot, from the free list
 * first, and links it both ways with its present neighbours; Erase cuts those links and returns
 * the slot to the list. Neither takes the lock, so the caller must hold it.
 */
#include "navigation/NavigationGrids.h"

namespace {
// The offset opposite each neighbour offset.
constexpr int kOpposite[8] = {1, 0, 3, 2, 7, 6, 5, 4};
}  // namespace

void NavigationGrids::Insert(const glm::ivec2& key, std::shared_ptr<NavigationNode> node) {
    Erase(key);
    int32_t s = 0;
    if (!freeSlots_.empty()) {
        s = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        s = static_cast<int32_t>(slotNodes.size());
        neighbours.emplace_back();
        keys.emplace_back();
        walkable.emplace_back();
        slotNodes.emplace_back();
        search.emplace_back();
    }
    const size_t i = static_cast<size_t>(s);
    keys[i] = key;
    walkable[i] = node->walkable ? 1 : 0;
    slotNodes[i] = node.get();
    // A reused slot may still hold the search costs of its former node.
    search[i] = SearchState{};
    node->slot = s;
    for (int d = 0; d < 8; ++d) {
        neighbours[i][d] = -1;
        auto it = nodes.find(key + kNavigationNeighbourOffsets[d]);
        if (it == nodes.end()) continue;
        const int32_t other = it->second->slot;
        neighbours[i][d] = other;
        // The link back uses the opposite direction: the right neighbour (d = 3) records this node
        // as its left (2).
        neighbours[static_cast<size_t>(other)][kOpposite[d]] = s;
    }
    nodes.emplace(key, std::move(node));
}

void NavigationGrids::Erase(const glm::ivec2& key) {
    auto it = nodes.find(key);
    if (it == nodes.end()) return;
    const int32_t s = it->second->slot;
    const size_t i = static_cast<size_t>(s);
    for (int d = 0; d < 8; ++d) {
        const int32_t other = neighbours[i][d];
        if (other >= 0) neighbours[static_cast<size_t>(other)][kOpposite[d]] = -1;
        neighbours[i][d] = -1;
    }
    slotNodes[i] = nullptr;
    // Must precede the map erase, which may destroy the node.
    it->second->slot = -1;
    freeSlots_.push_back(s);
    nodes.erase(it);
}
