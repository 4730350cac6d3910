#pragma once
// The merged grid of the shown chunks with the lock that every search and every grid change holds.
// Held by shared ownership, so a search task keeps the grid it reads alive.
//
// Beside the map, each node in the grid has a slot in compact arrays: its key, walkability and the slots of
// its present neighbours, kept by Insert and Erase, plus the per-search state of the search under the lock.
// A search walks those arrays only, which keeps it inside the cache.
#include "navigation/NavigationNode.h"

#include <array>
#include <mutex>
#include <vector>

class NavigationGrids {
public:
    struct SearchState {
        uint32_t stamp = 0;  // the search that wrote this entry; any other stamp reads as untouched
        int32_t gCost = 0;
        int32_t hCost = 0;
        uint32_t openOrder = 0;  // when the slot was first appended to the open set
        int32_t parent = -1;
        bool closed = false;
    };

    std::mutex lock;
    NavigationNodeMap nodes;  // read freely; change only through Insert and Erase

    // Replaces any node under the key.
    void Insert(const glm::ivec2& key, std::shared_ptr<NavigationNode> node);
    // Nothing when the key is absent.
    void Erase(const glm::ivec2& key);

    // Slot arrays, valid for slots of nodes in the grid. Neighbours in the search's order; -1 when absent.
    std::vector<std::array<int32_t, 8>> neighbours;
    std::vector<glm::ivec2> keys;
    std::vector<uint8_t> walkable;
    std::vector<NavigationNode*> slotNodes;
    std::vector<SearchState> search;
    uint32_t searchStamp = 0;

private:
    std::vector<int32_t> freeSlots_;
};
