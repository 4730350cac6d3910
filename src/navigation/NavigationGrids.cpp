#include "navigation/NavigationGrids.h"

#include <glm/common.hpp>

namespace {
// The offset opposite each neighbour offset.
constexpr int kOpposite[8] = {1, 0, 3, 2, 7, 6, 5, 4};
}  // namespace

int32_t NavigationGrids::NewSlot(const glm::ivec2& key, NavigationNode& node) {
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
    walkable[i] = node.walkable ? 1 : 0;
    slotNodes[i] = &node;
    search[i] = SearchState{};
    neighbours[i].fill(-1);
    node.slot = s;
    return s;
}

void NavigationGrids::Insert(const glm::ivec2& key, std::shared_ptr<NavigationNode> node) {
    Erase(key);
    const int32_t s = NewSlot(key, *node);
    const size_t i = static_cast<size_t>(s);
    for (int d = 0; d < 8; ++d) {
        neighbours[i][d] = -1;
        auto it = nodes.find(key + kNavigationNeighbourOffsets[d]);
        if (it == nodes.end()) continue;
        const int32_t other = it->second->slot;
        neighbours[i][d] = other;
        neighbours[static_cast<size_t>(other)][kOpposite[d]] = s;
    }
    nodes.emplace(key, std::move(node));
}

void NavigationGrids::InsertAll(const NavigationNodeMap& add) {
    if (add.empty()) return;
    glm::ivec2 lo = add.begin()->first, hi = lo;
    for (const auto& [key, node] : add) {
        lo = glm::min(lo, key);
        hi = glm::max(hi, key);
    }
    const int64_t w = int64_t(hi.x) - lo.x + 1, h = int64_t(hi.y) - lo.y + 1;
    if (w * h > 4 * static_cast<int64_t>(add.size())) {  // scattered keys: no box worth indexing
        for (const auto& [key, node] : add) Insert(key, node);
        return;
    }
    boxSlots_.assign(static_cast<size_t>(w * h), -1);
    const auto inBox = [&](const glm::ivec2& k) { return k.x >= lo.x && k.x <= hi.x && k.y >= lo.y && k.y <= hi.y; };
    const auto boxIndex = [&](const glm::ivec2& k) { return static_cast<size_t>(int64_t(k.y - lo.y) * w + (k.x - lo.x)); };
    nodes.reserve(nodes.size() + add.size());
    for (const auto& [key, node] : add) {
        boxSlots_[boxIndex(key)] = NewSlot(key, *node);
        nodes.emplace(key, node);
    }
    for (const auto& [key, node] : add) {
        const size_t i = static_cast<size_t>(node->slot);
        for (int d = 0; d < 8; ++d) {
            const glm::ivec2 k = key + kNavigationNeighbourOffsets[d];
            if (inBox(k) && boxSlots_[boxIndex(k)] >= 0) {
                neighbours[i][d] = boxSlots_[boxIndex(k)];  // that node links back in its own turn
                continue;
            }
            auto it = nodes.find(k);
            if (it == nodes.end()) continue;
            const int32_t other = it->second->slot;
            neighbours[i][d] = other;
            neighbours[static_cast<size_t>(other)][kOpposite[d]] = node->slot;
        }
    }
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
    it->second->slot = -1;
    freeSlots_.push_back(s);
    nodes.erase(it);
}
