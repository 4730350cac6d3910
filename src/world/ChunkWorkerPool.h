#pragma once
// A fixed set of worker threads for chunk jobs, first in, first out. Bounded on purpose: a
// level's first pass asks for 169 chunks at once and a thread each would only fight over the
// cores. Jobs carry their own inputs by value and post their results to a queue they share
// ownership of, so the pool knows nothing of chunks.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ChunkWorkerPool {
public:
    using Job = std::function<void()>;

    // workerCount 0 or less: hardware threads less one, at least one.
    explicit ChunkWorkerPool(int workerCount = 0);
    // Drops the jobs not yet started and waits for the running ones.
    ~ChunkWorkerPool();
    ChunkWorkerPool(const ChunkWorkerPool&) = delete;
    ChunkWorkerPool& operator=(const ChunkWorkerPool&) = delete;

    static int DefaultWorkerCount();
    int WorkerCount() const { return static_cast<int>(threads_.size()); }

    void Post(Job job);
    // Drops every job not yet started; returns how many were dropped.
    size_t CancelQueued();
    size_t QueuedCount() const;
    // Blocks until nothing is queued or running (tools and benchmarks).
    void WaitIdle();

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
