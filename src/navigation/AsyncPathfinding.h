#pragma once
// Path searches as background tasks: each takes the grid's lock for its whole search and hands its result
// back on the main thread through the dispatcher. A task shares ownership of the grid it reads; a search
// that throws hands back nothing.
#include "navigation/NavigationPathfinding.h"

#include <functional>
#include <memory>
#include <optional>

class AsyncPathfinding {
public:
    using Callback = std::function<void(const std::optional<NavigationPath>&)>;

    // Scene positions, converted to the world frame now, on the main thread. Returns at once.
    static void FindPathAsync(const glm::vec3& startPos, const glm::vec3& targetPos,
                              const std::shared_ptr<NavigationGrids>& grids, float radius, Callback onPathFound);
    // Blocks until no search is queued or running (tests and tools); the hand-backs still wait for the
    // dispatcher's drain.
    static void WaitIdle();
};
