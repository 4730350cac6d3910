/*
 * Keeps a mutex-guarded list of armed faults that file code queries before a step. An atomic flag
 * mirrors whether the list has entries, so an idle query skips the lock.
 */
#include "engine/data/IoFaults.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace engine {

namespace {

struct Armed {
    IoStep step;
    int error;
    std::string pathPart;
    int count;
};

std::mutex g_mutex;
std::vector<Armed> g_armed;
std::atomic<bool> g_any{false};

}  // namespace

void IoFaults::FailNext(IoStep step, int error, const std::string& pathPart, int count) {
    std::lock_guard lock(g_mutex);
    g_armed.push_back({step, error, pathPart, count});
    g_any.store(true, std::memory_order_relaxed);
}

void IoFaults::Clear() {
    std::lock_guard lock(g_mutex);
    g_armed.clear();
    g_any.store(false, std::memory_order_relaxed);
}

bool IoFaults::Fire(IoStep step, const std::string& path) {
    if (!g_any.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(g_mutex);
    for (auto it = g_armed.begin(); it != g_armed.end(); ++it) {
        // The earliest armed match wins, and an empty pathPart matches every path.
        if (it->step != step || path.find(it->pathPart) == std::string::npos) continue;
        errno = it->error;
        // The entry goes with its last use, so a count of 2 fires twice; a count of 0 still fires
        // once.
        if (--it->count <= 0) g_armed.erase(it);
        if (g_armed.empty()) g_any.store(false, std::memory_order_relaxed);
        return true;
    }
    return false;
}

}  // namespace engine
