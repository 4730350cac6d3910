/*
 * Runs path searches on a private one-thread pool. FindPathAsync converts both ends on the calling
 * thread, the task searches under the grid's lock, and the result goes back through
 * MainThreadDispatcher. WaitIdle waits on that same pool.
 */
#include "navigation/AsyncPathfinding.h"

#include "core/MainThreadDispatcher.h"
#include "engine/core/Log.h"
#include "world/ChunkWorkerPool.h"
#include "world/WorldFrame.h"

#include <exception>
#include <mutex>

namespace {

// One worker: searches serialise on the grid's lock anyway, and one keeps them in request order.
ChunkWorkerPool& Pool() {
    static ChunkWorkerPool pool(1);
    return pool;
}

}  // namespace

void AsyncPathfinding::FindPathAsync(const glm::vec3& startPos, const glm::vec3& targetPos,
                                     const std::shared_ptr<NavigationGrids>& grids, float radius,
                                     Callback onPathFound) {
    (void)radius;
    // The task captures world positions by value, so an origin shift while it is queued cannot
    // move the ends of the search.
    const glm::vec3 startWorld = WorldFrame::ToWorld(startPos);
    const glm::vec3 targetWorld = WorldFrame::ToWorld(targetPos);
    Pool().Post([startWorld, targetWorld, grids, onPathFound = std::move(onPathFound)] {
        std::optional<NavigationPath> path;
        try {
            // A null grid still calls back, with an empty optional; only an exception leaves the
            // caller without an answer.
            if (grids) {
                std::lock_guard lock(grids->lock);
                path = NavigationPathfinding::FindPathInWorld(startWorld, targetWorld, *grids);
            }
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("path search failed: ") + e.what());
            return;
        } catch (...) {
            engine::Log::Error("path search failed");
            return;
        }
        if (onPathFound) MainThreadDispatcher::Enqueue([onPathFound, path = std::move(path)] { onPathFound(path); });
    });
}

void AsyncPathfinding::WaitIdle() { Pool().WaitIdle(); }
