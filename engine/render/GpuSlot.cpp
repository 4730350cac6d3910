/*
 * Passes the ids of unneeded GPU copies from the objects that held them to the renderer that can
 * delete them. Release queues an id with its renderer's generation under a lock, and TakeReleased
 * later hands a renderer its own ids, so releasing a slot needs no GL context.
 */
#include "engine/render/GpuSlot.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

struct Released {
    uint32_t generation;
    uint32_t id;
};

std::mutex& QueueLock() {
    static std::mutex lock;
    return lock;
}

std::vector<Released>& Queue() {
    static std::vector<Released> queue;
    return queue;
}

}  // namespace

// The other slot's id is not taken over: one copy must have one owner, or it would be released
// twice.
GpuSlot& GpuSlot::operator=(const GpuSlot& other) {
    if (this != &other) Release();
    return *this;
}

GpuSlot::GpuSlot(GpuSlot&& other) noexcept : id_(std::exchange(other.id_, 0)), generation_(std::exchange(other.generation_, 0)) {}

GpuSlot& GpuSlot::operator=(GpuSlot&& other) noexcept {
    if (this != &other) {
        Release();
        id_ = std::exchange(other.id_, 0);
        generation_ = std::exchange(other.generation_, 0);
    }
    return *this;
}

void GpuSlot::Assign(uint32_t rendererGeneration, uint32_t id) {
    Release();
    generation_ = rendererGeneration;
    id_ = id;
}

// Id 0 marks an empty slot, so repeated calls queue nothing more.
void GpuSlot::Release() {
    if (id_ == 0) return;
    {
        std::lock_guard<std::mutex> hold(QueueLock());
        Queue().push_back({generation_, id_});
    }
    id_ = 0;
    generation_ = 0;
}

void GpuSlot::TakeReleased(uint32_t rendererGeneration, std::vector<uint32_t>& out) {
    out.clear();
    std::lock_guard<std::mutex> hold(QueueLock());
    for (const Released& r : Queue())
        if (r.generation == rendererGeneration) out.push_back(r.id);
    Queue().clear();
}

size_t GpuSlot::PendingReleases() {
    std::lock_guard<std::mutex> hold(QueueLock());
    return Queue().size();
}

}  // namespace engine
