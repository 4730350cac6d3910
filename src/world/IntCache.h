#pragma once
// Integer arrays of the biome layers. An IntArray is a shared handle: copies see the same
// cells, so a layer's output can sit in the step list and be handed on without copying.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class IntArray {
public:
    IntArray() = default;
    // A new array of `size` zeros.
    explicit IntArray(size_t size);

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    int32_t* data() { return data_.get(); }
    const int32_t* data() const { return data_.get(); }
    int32_t& operator[](size_t i) { return data_[i]; }
    const int32_t& operator[](size_t i) const { return data_[i]; }
    int32_t* begin() { return data_.get(); }
    int32_t* end() { return data_.get() + size_; }
    const int32_t* begin() const { return data_.get(); }
    const int32_t* end() const { return data_.get() + size_; }

    std::vector<int32_t> ToVector() const { return std::vector<int32_t>(begin(), end()); }
    // True when both handles refer to the same cells (not merely equal values).
    bool SameArray(const IntArray& other) const { return data_ == other.data_; }
    // Value equality.
    friend bool operator==(const IntArray& a, const IntArray& b);

private:
    std::shared_ptr<int32_t[]> data_;
    size_t size_ = 0;
};

// Allocator of the layer arrays. Every request gets a fresh zero-filled array; nothing is
// taken back from the pools, so no array is ever shared between layers, runs or threads.
class IntCache {
public:
    static IntArray getIntCache(int32_t size);
    // Kept as the start-of-run hook; there is nothing to release.
    static void releaseIntCacheAllIntCache();
    // Zeroes the array and parks it in cachePool (an empty handle is ignored).
    static void releaseIntCache(IntArray array);

    // The pools, created empty on first use. Touch them only under PoolMutex().
    static std::vector<IntArray>& cachePool();
    static std::vector<IntArray>& tempCachePool();
    static std::mutex& PoolMutex();
};
