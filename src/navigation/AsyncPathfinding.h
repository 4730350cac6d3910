#pragma once
// Path searches as background tasks: each takes the grid's lock for its whole search and hands its result
// back on the main thread through the dispatcher. A task shares ownership of the grid it reads. A search
// that throws is logged and hands back none, so the caller's failure path runs.
#include "navigation/NavigationPathfinding.h"

#include <functional>
#include <memory>
#include <optional>

class AsyncPathfinding {
public:
    using Callback = std::function<void(const std::optional<NavigationPath>&)>;
    // World-frame start and target, under the grid's lock.
    using Search = std::function<std::optional<NavigationPath>(const glm::vec3&, const glm::vec3&, NavigationGrids&)>;

    // Scene positions, converted to the world frame now, on the main thread. Returns at once.
    static void FindPathAsync(const glm::vec3& startPos, const glm::vec3& targetPos,
                              const std::shared_ptr<NavigationGrids>& grids, float radius, Callback onPathFound);
    // Blocks until no search is queued or running (tests and tools); the hand-backs still wait for the
    // dispatcher's drain.
    static void WaitIdle();
    // Replaces the search that later tasks run (tests put in one that fails); an empty one restores
    // NavigationPathfinding::FindPathInWorld.
    static void SetSearch(Search search);
};
