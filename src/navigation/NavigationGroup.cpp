/*
 * Adds chunks to and removes them from the merged grid that searches read. The public chunk
 * methods take the grid's lock and leave the work to AddLocked and RemoveLocked, which need it
 * already held. Node lookups take the same lock. The group also publishes itself through
 * WorldFrame while it exists, unless another group is already there.
 */
#include "navigation/NavigationGroup.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "world/WorldFrame.h"

#include <cmath>
#include <stdexcept>
#include <string>

ENGINE_REGISTER_COMPONENT(NavigationGroup);


void NavigationGroup::OnCreate() {
    if (WorldFrame::navigationGroup() == nullptr) WorldFrame::SetNavigationGroup(this);
}

void NavigationGroup::OnDestroyed() {
    // A group that was never published must not clear another one's registration.
    if (WorldFrame::navigationGroup() == this) WorldFrame::SetNavigationGroup(nullptr);
}

void NavigationGroup::AddChunkNavigationGrid(const glm::ivec2& coord, NavigationGenerator& navigationGenerator) {
    std::lock_guard lock(grids->lock);
    AddLocked(coord, navigationGenerator);
}

void NavigationGroup::AddLocked(const glm::ivec2& coord, NavigationGenerator& navigationGenerator) {
    if (navigationGrids.count(coord) > 0) return;
    NavigationNodeMap& merged = grids->nodes;
    // Insert would silently replace another chunk's node, so clashes have to be found before the
    // first insertion.
    for (const auto& [key, node] : navigationGenerator.grids)
        if (merged.count(key) > 0)
            throw std::logic_error("navigation key (" + std::to_string(key.x) + ", " + std::to_string(key.y) +
                                   ") of chunk (" + std::to_string(coord.x) + ", " + std::to_string(coord.y) +
                                   ") is already in the merged grid");
    // The keys are recorded separately because the generator's own map may have been rebuilt, or
    // the generator be gone, by the time the chunk is removed.
    Registered entry{&navigationGenerator, {}};
    entry.keys.reserve(navigationGenerator.grids.size());
    for (const auto& [key, node] : navigationGenerator.grids) {
        grids->Insert(key, node);
        entry.keys.push_back(key);
    }
    navigationGrids.emplace(coord, std::move(entry));
    navigationGenerator.isAddNavigationMap = true;
    if (showAllGrid) navigationGenerator.showGrid = true;
}

void NavigationGroup::RemoveChunkNavigationGrid(const glm::ivec2& coord) {
    std::lock_guard lock(grids->lock);
    RemoveLocked(coord);
}

void NavigationGroup::RemoveLocked(const glm::ivec2& coord) {
    auto it = navigationGrids.find(coord);
    if (it == navigationGrids.end()) return;
    for (const glm::ivec2& key : it->second.keys) grids->Erase(key);
    // The nodes are taken out even when the handle no longer yields a generator.
    if (NavigationGenerator* generator = it->second.generator.Get()) generator->isAddNavigationMap = false;
    navigationGrids.erase(it);
}

void NavigationGroup::UpdateChunkNavigationGrid(const glm::ivec2& coord, NavigationGenerator& navigationGenerator) {
    // The rebuild makes new nodes in the generator's own map only; searches may go on meanwhile.
    navigationGenerator.CreateGrid();
    // One lock spans removal and insertion, so no search sees the grid without this chunk in
    // between. std::mutex is not recursive, hence the Locked variants here.
    std::lock_guard lock(grids->lock);
    // Does nothing for an unregistered coordinate, so an update also adds a chunk that was absent.
    RemoveLocked(coord);
    AddLocked(coord, navigationGenerator);
}

std::shared_ptr<NavigationNode> NavigationGroup::GetNodeFromWorldPoint(const glm::vec3& worldPosition) {
    const glm::vec3 world = WorldFrame::ToWorld(worldPosition);
    // World x 1.25 doubles to 2.5 and gives 2, while 1.75 doubles to 3.5 and gives 4. Only this
    // exact key is looked up, walkable or not.
    const int x = static_cast<int>(std::nearbyint(2.0f * world.x));  // the default rounding halves to even
    const int z = static_cast<int>(std::nearbyint(2.0f * world.z));
    engine::Log::Info("x:" + std::to_string(x) + "Y" + std::to_string(z));
    std::lock_guard lock(grids->lock);
    auto it = grids->nodes.find(glm::ivec2(x, z));
    return it == grids->nodes.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<NavigationNode>> NavigationGroup::GetNeighbors(const NavigationNode& node) {
    std::vector<std::shared_ptr<NavigationNode>> out;
    std::lock_guard lock(grids->lock);
    // Blocked neighbours are returned as well; the caller has to test walkable.
    for (const glm::ivec2& d : kNavigationNeighbourOffsets) {
        auto it = grids->nodes.find(glm::ivec2(node.gridX + d.x, node.gridY + d.y));
        if (it != grids->nodes.end()) out.push_back(it->second);
    }
    return out;
}

void NavigationGroup::SetShowAllGrid(bool show) {
    // Remembered so that AddLocked can switch the grid on for chunks added later.
    showAllGrid = show;
    for (auto& [coord, entry] : navigationGrids)
        if (NavigationGenerator* generator = entry.generator.Get()) generator->showGrid = show;
}
