#pragma once
// Finished chunk jobs waiting for the main thread, under one lock. Workers and the terrain
// manager share ownership, so a worker that finishes after the level is gone still has a queue
// to post to; once closed, the queue drops whatever arrives.
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

template <class T>
class ChunkResultQueue {
public:
    // False (and the item dropped) once the queue is closed.
    bool Push(T item) {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        items_.push_back(std::move(item));
        return true;
    }
    bool TryPop(T& out) {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return false;
        out = std::move(items_.front());
        items_.pop_front();
        return true;
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    // Drops what is waiting and everything posted later.
    void Close() {
        std::deque<T> dropped;
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(items_);
    }
    bool IsClosed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
    bool closed_ = false;
};
