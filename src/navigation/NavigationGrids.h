#pragma once
// The merged grid of the shown chunks with the lock that every search and every grid change holds.
// Held by shared ownership, so a search task keeps the grid it reads alive. Nodes go in and out through
// Insert and Erase, which keep each node's links to its present neighbours, so a search steps to a
// neighbour without a lookup.
#include "navigation/NavigationNode.h"

#include <mutex>

class NavigationGrids {
public:
    std::mutex lock;
    NavigationNodeMap nodes;  // read freely; change only through Insert and Erase
    // Stamp of the latest search over these nodes; a node whose stamp differs has not been reached by it.
    uint32_t searchStamp = 0;

    // Replaces any node under the key.
    void Insert(const glm::ivec2& key, std::shared_ptr<NavigationNode> node);
    // Nothing when the key is absent.
    void Erase(const glm::ivec2& key);
};
