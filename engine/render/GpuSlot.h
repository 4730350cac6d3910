#pragma once
// Where a mesh or texture lives in the GPU tables of the window's renderer. The renderer fills it on the
// first draw; destroying the owner queues the GPU objects for release, which the renderer carries out on
// the main thread at its next frame (the owner may die on any thread, the GL context lives on one).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class GpuSlot {
public:
    GpuSlot() = default;
    // A copy is another resource: it uploads its own GPU objects.
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot& other);
    GpuSlot(GpuSlot&& other) noexcept;
    GpuSlot& operator=(GpuSlot&& other) noexcept;
    ~GpuSlot() { Release(); }

    bool IsUploadedBy(uint32_t rendererGeneration) const { return id_ != 0 && generation_ == rendererGeneration; }
    uint32_t Id() const { return id_; }
    void Assign(uint32_t rendererGeneration, uint32_t id);
    // Queues the GPU objects for release and empties the slot.
    void Release();

    // Renderer side: the ids released since the last call that belong to `rendererGeneration`; ids of
    // renderers that no longer exist are dropped.
    static void TakeReleased(uint32_t rendererGeneration, std::vector<uint32_t>& out);
    // Slots queued and not yet taken (tests).
    static size_t PendingReleases();

private:
    uint32_t id_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
