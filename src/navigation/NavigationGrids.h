#pragma once
// The merged grid of the shown chunks with the lock that every search and every grid change holds.
// Held by shared ownership, so a search task keeps the grid it reads alive.
#include "navigation/NavigationNode.h"

#include <mutex>

class NavigationGrids {
public:
    std::mutex lock;
    NavigationNodeMap nodes;
    // Stamp of the latest search over these nodes; a node whose stamp differs has not been reached by it.
    uint32_t searchStamp = 0;
};
