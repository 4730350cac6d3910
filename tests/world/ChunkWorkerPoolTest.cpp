// The bounded chunk worker pool and the result queue it posts to. Run under TSan too.
#include "world/ChunkResultQueue.h"
#include "world/ChunkWorkerPool.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// A gate a job can wait at until the test opens it.
class Gate {
public:
    // Setting the flag under the mutex closes the gap in which a waiter has tested it but not yet
    // gone to sleep, so no wake-up is lost. Nothing resets the flag: a Wait that comes after Open
    // returns at once.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping and after each wake-up, so spurious wake-ups do
        // not let a job through.
        cv_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

TEST(ChunkWorkerPool, SizeIsHardwareThreadsLessOne) {
    const unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; 0 and 1 both give one worker,
    // while 8 gives 7.
    EXPECT_EQ(ChunkWorkerPool::DefaultWorkerCount(), hw > 1 ? int(hw) - 1 : 1);
    EXPECT_EQ(ChunkWorkerPool().WorkerCount(), ChunkWorkerPool::DefaultWorkerCount());
    EXPECT_EQ(ChunkWorkerPool(3).WorkerCount(), 3);
}

TEST(ChunkWorkerPool, RunsEveryJobOnItsOwnThreadsAndOneWorkerKeepsOrder) {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> done{0};
    {
        // Declared after the mutex, the set and the counter, so the pool is gone before what its
        // jobs refer to.
        ChunkWorkerPool pool(3);
        for (int k = 0; k < 300; ++k)
            pool.Post([&] {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
                ++done;
            });
        pool.WaitIdle();
        EXPECT_EQ(done.load(), 300);
        EXPECT_EQ(pool.QueuedCount(), 0u);
    }
    // An upper bound only: a quick worker may take so many jobs that another never gets one.
    EXPECT_LE(threads.size(), 3u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);

    std::vector<int> order;
    ChunkWorkerPool single(1);
    // No lock is needed here: the one worker is the only writer, and this thread reads the vector
    // only after WaitIdle.
    for (int k = 0; k < 50; ++k) single.Post([&order, k] { order.push_back(k); });
    single.WaitIdle();
    ASSERT_EQ(order.size(), 50u);
    for (int k = 0; k < 50; ++k) EXPECT_EQ(order[size_t(k)], k);
}

TEST(ChunkWorkerPool, CancelDropsQueuedJobsAndTheRunningOneFinishes) {
    Gate gate;
    std::atomic<int> ran{0};
    auto capture = std::make_shared<int>(1);
    ChunkWorkerPool pool(1);
    // Holds the only worker at the gate, so the ten jobs posted next must stay queued until the
    // cancel.
    pool.Post([&] { gate.Wait(); ++ran; });
    while (pool.QueuedCount() != 0) std::this_thread::yield();  // the first job has started
    for (int k = 0; k < 10; ++k) pool.Post([&ran, capture] { ++ran; });
    // One reference here and one in each queued job: 1 + 10 = 11.
    EXPECT_EQ(capture.use_count(), 11);
    EXPECT_EQ(pool.CancelQueued(), 10u);
    EXPECT_EQ(capture.use_count(), 1);  // the dropped jobs let go of what they held
    gate.Open();
    pool.WaitIdle();
    EXPECT_EQ(ran.load(), 1);
    pool.Post([&] { ++ran; });  // still usable after a cancel
    pool.WaitIdle();
    EXPECT_EQ(ran.load(), 2);
}

TEST(ChunkWorkerPool, DestroyingThePoolWaitsForRunningJobsAndSkipsTheRest) {
    Gate gate;
    std::atomic<int> ran{0};
    auto pool = std::make_unique<ChunkWorkerPool>(2);
    for (int k = 0; k < 2; ++k) pool->Post([&] { gate.Wait(); ++ran; });
    while (pool->QueuedCount() != 0) std::this_thread::yield();
    for (int k = 0; k < 20; ++k) pool->Post([&] { ++ran; });
    // The gate has to be opened from another thread, since reset() blocks this one until the gated
    // jobs end. The delay lets reset() begin first; workers released earlier could take some of
    // the 20 queued jobs and push the count past 2.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Open();
    });
    pool.reset();  // returns only once both running jobs are through
    EXPECT_EQ(ran.load(), 2);
    opener.join();
}

TEST(ChunkWorkerPool, AJobThatThrowsIsLoggedAndTheWorkerGoesOn) {
    engine::Log::SetConsole(false);
    engine::LogCapture log;
    std::atomic<int> ran{0};
    {
        ChunkWorkerPool pool(1);
        // With a single worker, the second job can run only if the exception did not end that
        // worker's loop.
        pool.Post([] { throw std::runtime_error("boom"); });
        pool.Post([&] { ++ran; });
        pool.WaitIdle();
    }
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(log.Contains("ChunkWorkerPool: a job failed: boom"));
    engine::Log::SetConsole(true);
}

// Workers post into a queue they share; after the owner closes it, late results are dropped and
// the queue lives until the last worker lets go.
TEST(ChunkResultQueue, LateResultsAfterCloseAreDropped) {
    auto queue = std::make_shared<ChunkResultQueue<std::unique_ptr<int>>>();
    std::weak_ptr<ChunkResultQueue<std::unique_ptr<int>>> watch = queue;
    ChunkWorkerPool pool(4);
    Gate gate;
    std::atomic<int> refused{0};
    for (int k = 0; k < 100; ++k)
        pool.Post([queue, k, &gate, &refused] {
            // Jobs 50 to 99 reach their push only after the gate opens, which is after Close. The
            // first 50 push freely.
            if (k >= 50) gate.Wait();
            if (!queue->Push(std::make_unique<int>(k))) ++refused;
        });
    while (queue->Count() < 50 - 4) std::this_thread::yield();
    queue->Close();
    const auto owner = std::move(queue);  // the manager's copy goes
    gate.Open();
    pool.WaitIdle();
    std::unique_ptr<int> item;
    // Close also discards what was already queued: at least 46 items had been accepted, yet none
    // can be taken.
    EXPECT_FALSE(owner->TryPop(item));
    EXPECT_EQ(owner->Count(), 0u);
    // The 50 gated jobs are all refused. Up to four of the first 50 may also still be on their way
    // when the queue closes, so the total lies between 50 and 54.
    EXPECT_GE(refused.load(), 50);
    EXPECT_TRUE(owner->IsClosed());
}

TEST(ChunkResultQueue, ManyWritersOneReaderLoseNothing) {
    auto queue = std::make_shared<ChunkResultQueue<int>>();
    ChunkWorkerPool pool(6);
    for (int k = 0; k < 2000; ++k) pool.Post([queue, k] { queue->Push(k); });
    std::vector<char> seen(2000, 0);
    int taken = 0;
    while (taken < 2000) {
        int v = 0;
        if (queue->TryPop(v)) {
            // Six workers push in no fixed order, so values are ticked off rather than compared in
            // sequence. No value twice and 2000 taken means each of 0 to 1999 arrived once.
            EXPECT_FALSE(seen[size_t(v)]);
            seen[size_t(v)] = 1;
            ++taken;
        } else {
            std::this_thread::yield();
        }
    }
    pool.WaitIdle();
    EXPECT_EQ(queue->Count(), 0u);
}

}  // namespace
