/*
 * Keeps one merged grid in step with the generators of the added chunks. The public add, remove
 * and update calls take the grid's lock and leave the work to AddLocked and RemoveLocked, which
 * expect it to be held already. Each registration remembers which blocks it put in, so removal
 * relies on that record and not on the generator's present state.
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
    // The first group created takes the global slot; a later one leaves it alone, and OnDestroyed
    // clears the slot just for the group that holds it.
    if (WorldFrame::navigationGroup() == nullptr) WorldFrame::SetNavigationGroup(this);
}

void NavigationGroup::OnDestroyed() {
    if (WorldFrame::navigationGroup() == this) WorldFrame::SetNavigationGroup(nullptr);
}

void NavigationGroup::AddChunkNavigationGrid(const glm::ivec2& coord, NavigationGenerator& navigationGenerator) {
    std::lock_guard lock(grids->lock);
    AddLocked(coord, navigationGenerator);
}

void NavigationGroup::AddLocked(const glm::ivec2& coord, NavigationGenerator& navigationGenerator) {
    // A registered coordinate keeps its old blocks, which is why an update has to remove the chunk
    // before adding it again.
    if (navigationGrids.count(coord) > 0) return;
    for (const auto& block : navigationGenerator.grids.Blocks()) {
        const NavigationBlock* there = grids->BlockAt(block->coord);
        if (there == nullptr) continue;
        // Falls back to the block's first cell, so the error names a key even when the two blocks
        // share no present cell.
        glm::ivec2 key = block->KeyOf(0);
        for (int cell = 0; cell < NavigationBlock::kCells; ++cell)
            if ((block->cells[static_cast<size_t>(cell)] & there->cells[static_cast<size_t>(cell)] & NavigationBlock::kPresent) != 0) {
                key = block->KeyOf(cell);
                break;
            }
        throw std::logic_error("navigation key (" + std::to_string(key.x) + ", " + std::to_string(key.y) +
                               ") of chunk (" + std::to_string(coord.x) + ", " + std::to_string(coord.y) +
                               ") is already in the merged grid");
    }
    Registered entry{&navigationGenerator, {}};
    entry.blocks.reserve(navigationGenerator.grids.Blocks().size());
    for (const auto& block : navigationGenerator.grids.Blocks()) {
        grids->AddBlock(block);
        entry.blocks.push_back(block->coord);
    }
    navigationGrids.emplace(coord, std::move(entry));
    navigationGenerator.isAddNavigationMap = true;
    if (showAllGrid) ShowGrid(navigationGenerator);
}

void NavigationGroup::ShowGrid(NavigationGenerator& generator) {
    generator.showGrid = true;
    if (!generator.gridMesh) generator.GenerateMeshData();
}

void NavigationGroup::RemoveChunkNavigationGrid(const glm::ivec2& coord) {
    std::lock_guard lock(grids->lock);
    RemoveLocked(coord);
}

void NavigationGroup::RemoveLocked(const glm::ivec2& coord) {
    auto it = navigationGrids.find(coord);
    if (it == navigationGrids.end()) return;
    // Goes by the recorded coordinates, because an update has already rebuilt the generator's own
    // grid by now.
    for (const glm::ivec2& block : it->second.blocks) grids->RemoveBlock(block);
    if (NavigationGenerator* generator = it->second.generator.Get()) generator->isAddNavigationMap = false;
    navigationGrids.erase(it);
}

void NavigationGroup::UpdateChunkNavigationGrid(const glm::ivec2& coord, NavigationGenerator& navigationGenerator) {
    // The rebuild makes new nodes in the generator's own map only; searches may go on meanwhile.
    navigationGenerator.CreateGrid();
    // One lock spans both steps, so no search sees the merged grid with the chunk missing between
    // them.
    std::lock_guard lock(grids->lock);
    RemoveLocked(coord);
    AddLocked(coord, navigationGenerator);
}

std::optional<NavigationNode> NavigationGroup::GetNodeFromWorldPoint(const glm::vec3& worldPosition) {
    const glm::vec3 world = WorldFrame::ToWorld(worldPosition);
    // World x 1.25 doubles to 2.5 and gives key 2, while 1.75 doubles to 3.5 and gives 4. Just
    // this one key is looked up, unlike the path search, which rounds up and tries the keys around
    // it.
    const int x = static_cast<int>(std::nearbyint(2.0f * world.x));  // the default rounding halves to even
    const int z = static_cast<int>(std::nearbyint(2.0f * world.z));
    engine::Log::Info("x:" + std::to_string(x) + "Y" + std::to_string(z));
    std::lock_guard lock(grids->lock);
    return grids->Find(glm::ivec2(x, z));
}

std::vector<NavigationNode> NavigationGroup::GetNeighbors(const NavigationNode& node) {
    std::vector<NavigationNode> out;
    std::lock_guard lock(grids->lock);
    // Keys without a node are skipped, so the result may hold fewer than eight. Walkability is not
    // tested here.
    for (const glm::ivec2& d : kNavigationNeighbourOffsets)
        if (auto n = grids->Find(glm::ivec2(node.gridX + d.x, node.gridY + d.y))) out.push_back(*n);
    return out;
}

void NavigationGroup::SetShowAllGrid(bool show) {
    // Kept as well as passed on, so that a chunk added later is drawn too.
    showAllGrid = show;
    for (auto& [coord, entry] : navigationGrids)
        if (NavigationGenerator* generator = entry.generator.Get()) {
            if (show) ShowGrid(*generator);
            else generator->showGrid = false;
        }
}
