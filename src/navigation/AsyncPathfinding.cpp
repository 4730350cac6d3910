/*
 * Turns a path request into a background task. FindPathAsync converts both ends to the world
 * frame, copies the current search function and posts a task to the single-worker pool; the task
 * searches under the grid's lock and queues the callback for the main thread. SetSearch and
 * FindPathAsync share the search function under g_searchLock.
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

std::mutex g_searchLock;
AsyncPathfinding::Search& CurrentSearch() {
    static AsyncPathfinding::Search search;
    return search;
}

}  // namespace

void AsyncPathfinding::SetSearch(Search search) {
    std::lock_guard lock(g_searchLock);
    CurrentSearch() = std::move(search);
}

void AsyncPathfinding::FindPathAsync(const glm::vec3& startPos, const glm::vec3& targetPos,
                                     const std::shared_ptr<NavigationGrids>& grids, float radius,
                                     Callback onPathFound) {
    (void)radius;
    const glm::vec3 startWorld = WorldFrame::ToWorld(startPos);
    const glm::vec3 targetWorld = WorldFrame::ToWorld(targetPos);
    Search search;
    {
        std::lock_guard lock(g_searchLock);
        // The task gets its own copy, so a later SetSearch affects only requests made after it.
        search = CurrentSearch();
    }
    if (!search) search = &NavigationPathfinding::FindPathInWorld;
    Pool().Post([startWorld, targetWorld, grids, search = std::move(search), onPathFound = std::move(onPathFound)] {
        std::optional<NavigationPath> path;
        try {
            // A null grid skips the search, and the callback still runs with an empty path.
            if (grids) {
                std::lock_guard lock(grids->lock);
                path = search(startWorld, targetWorld, *grids);
            }
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("path search failed: ") + e.what());
            path.reset();
        } catch (...) {
            engine::Log::Error("path search failed");
            path.reset();
        }
        // The grid's lock is already released here, since its guard ended with the inner block.
        if (onPathFound) MainThreadDispatcher::Enqueue([onPathFound, path = std::move(path)] { onPathFound(path); });
    });
}

void AsyncPathfinding::WaitIdle() { Pool().WaitIdle(); }
