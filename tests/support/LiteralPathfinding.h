#pragma once
// The path search written the plain way, step by step as the game describes it, over nodes of its own:
// every node reset, an append-ordered open list scanned for the lowest (f, h), a closed hash set, costs
// and parents in the nodes. Tests pin the fast search to it and the benchmarks compare against it.
#include "navigation/NavigationPathfinding.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace literal {

struct Node {
    NavigationNode node;
    int gCost = 0;
    int hCost = 0;
    Node* parent = nullptr;
    int fCost() const { return gCost + hCost; }
};

using Grid = std::unordered_map<glm::ivec2, std::shared_ptr<Node>, NavigationKeyHash>;

// A map of its own with a copy of every node of a merged grid.
inline Grid Copy(const NavigationGrids& grids) {
    Grid out;
    for (const NavigationNode& n : grids.Nodes()) out[n.Key()] = std::make_shared<Node>(Node{n});
    return out;
}

inline std::shared_ptr<Node> Snap(const glm::vec3& world, const Grid& grids, bool log) {
    const int x = static_cast<int>(std::ceil(2.0f * world.x));
    const int z = static_cast<int>(std::ceil(2.0f * world.z));
    for (int d = 0; d <= 4; ++d)
        for (int dx = -d; dx <= d; ++dx)
            for (int dz = -d; dz <= d; ++dz) {
                auto it = grids.find(glm::ivec2(x + dx, z + dz));
                if (it != grids.end() && it->second->node.walkable) return it->second;
            }
    auto it = grids.find(glm::ivec2(x, z));
    if (it != grids.end()) return it->second;
    if (log) engine::Log::Info("超出地形网格范围无法获取到");
    return std::make_shared<Node>(Node{NavigationNode(false, glm::vec3(0.0f), x, z)});
}

// Returns false for none; `expansions` counts the picks.
inline bool FindPath(const glm::vec3& startWorld, const glm::vec3& targetWorld, Grid& grids, NavigationPath& path,
                     int& expansions, bool log = true) {
    path.clear();
    expansions = 0;
    const auto start = Snap(startWorld, grids, log);
    const auto end = Snap(targetWorld, grids, log);
    if (!start->node.walkable || !end->node.walkable) {
        if (log) engine::Log::Info("起点为空或目的地为空");
        return false;
    }
    std::vector<Node*> openList{start.get()};
    std::unordered_set<Node*> closedList;
    for (auto& [key, node] : grids) {
        node->gCost = INT_MAX;
        node->hCost = 0;
        node->parent = nullptr;
    }
    auto h = [](const Node& a, const Node& b) {
        return std::abs(a.node.gridX - b.node.gridX) + std::abs(a.node.gridY - b.node.gridY);
    };
    start->gCost = 0;
    start->hCost = h(*start, *end);
    static const glm::ivec2 offsets[8] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    while (!openList.empty()) {
        if (expansions >= NavigationPathfinding::maxIterations) {
            if (log) engine::Log::Info("超过最大循环次数，停止寻路。");
            return false;
        }
        ++expansions;
        Node* node = openList[0];
        for (size_t i = 1; i < openList.size(); ++i)
            if (openList[i]->fCost() < node->fCost() ||
                (openList[i]->fCost() == node->fCost() && openList[i]->hCost < node->hCost))
                node = openList[i];
        if (node == end.get()) {
            for (Node* n = node; n != start.get(); n = n->parent) path.push_back(n->node);
            std::reverse(path.begin(), path.end());
            return true;
        }
        openList.erase(std::find(openList.begin(), openList.end(), node));
        closedList.insert(node);
        for (const glm::ivec2& d : offsets) {
            auto it = grids.find(glm::ivec2(node->node.gridX + d.x, node->node.gridY + d.y));
            if (it == grids.end()) continue;
            Node* n = it->second.get();
            if (!n->node.walkable || closedList.count(n) > 0) continue;
            const int g = node->gCost + 1;
            if (g >= n->gCost) continue;
            n->gCost = g;
            n->hCost = h(*n, *end);
            n->parent = node;
            if (std::find(openList.begin(), openList.end(), n) == openList.end()) openList.push_back(n);
        }
    }
    return false;
}

}  // namespace literal
