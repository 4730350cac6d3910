/*
 * Runs posted jobs on a fixed set of threads, started in the order they were queued. One mutex
 * guards the queue, the running count and the stop flag; wake_ tells workers about jobs or
 * stopping, idle_ tells WaitIdle that nothing is queued or running.
 */
#include "world/ChunkWorkerPool.h"

#include "engine/core/Log.h"

#include <exception>

ChunkWorkerPool::ChunkWorkerPool(int workerCount) {
    const int count = workerCount > 0 ? workerCount : DefaultWorkerCount();
    threads_.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) threads_.emplace_back([this] { Run(); });
}

ChunkWorkerPool::~ChunkWorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Jobs not yet started are discarded, so the joins wait just for those already running.
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

int ChunkWorkerPool::DefaultWorkerCount() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 1 ? static_cast<int>(hardware) - 1 : 1;
}

void ChunkWorkerPool::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

size_t ChunkWorkerPool::CancelQueued() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(jobs_);
        // With no job running, no worker would reach its own notification, and a waiting WaitIdle
        // would sleep on.
        if (running_ == 0) idle_.notify_all();
    }
    return dropped.size();  // the jobs' captures are released here, outside the lock
}

size_t ChunkWorkerPool::QueuedCount() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void ChunkWorkerPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Must not be called from a job: that job counts as running, so the wait would never end.
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void ChunkWorkerPool::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
        lock.unlock();
        // Jobs report their own failures; this only keeps a stray error from ending the thread.
        try {
            job();
        } catch (const std::exception& e) {
            engine::Log::ErrorF("ChunkWorkerPool: a job failed: {0}", e.what());
        } catch (...) {
            engine::Log::Error("ChunkWorkerPool: a job failed");
        }
        // Releases the captures outside the lock and before the job stops counting as running.
        job = nullptr;
        lock.lock();
        --running_;
        if (running_ == 0 && jobs_.empty()) idle_.notify_all();
    }
}
