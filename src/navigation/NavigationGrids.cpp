#include "navigation/NavigationGrids.h"

namespace {
// The offset opposite each neighbour offset.
constexpr int kOpposite[8] = {1, 0, 3, 2, 7, 6, 5, 4};
}  // namespace

void NavigationGrids::Insert(const glm::ivec2& key, std::shared_ptr<NavigationNode> node) {
    Erase(key);
    NavigationNode* n = node.get();
    for (int i = 0; i < 8; ++i) {
        n->neighbours[i] = nullptr;
        auto it = nodes.find(key + kNavigationNeighbourOffsets[i]);
        if (it == nodes.end()) continue;
        n->neighbours[i] = it->second.get();
        it->second->neighbours[kOpposite[i]] = n;
    }
    nodes.emplace(key, std::move(node));
}

void NavigationGrids::Erase(const glm::ivec2& key) {
    auto it = nodes.find(key);
    if (it == nodes.end()) return;
    NavigationNode* n = it->second.get();
    for (int i = 0; i < 8; ++i) {
        if (n->neighbours[i] != nullptr) n->neighbours[i]->neighbours[kOpposite[i]] = nullptr;
        n->neighbours[i] = nullptr;
    }
    nodes.erase(it);
}
