/*
 * Creates the zeroed arrays and holds the two pools with their mutex as function-local statics,
 * which are built on first call.
 */
#include "world/IntCache.h"

#include <algorithm>

IntArray::IntArray(size_t size) : data_(size > 0 ? std::make_shared<int32_t[]>(size) : nullptr), size_(size) {}

bool operator==(const IntArray& a, const IntArray& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// A negative size is turned into 0 before the cast, which would otherwise make it enormous.
IntArray IntCache::getIntCache(int32_t size) { return IntArray(size > 0 ? static_cast<size_t>(size) : 0); }

void IntCache::releaseIntCacheAllIntCache() {}

// Every other handle to these cells sees the zeroes too.
void IntCache::releaseIntCache(IntArray array) {
    if (array.empty()) return;
    std::fill(array.begin(), array.end(), 0);
    std::lock_guard lock(PoolMutex());
    cachePool().push_back(std::move(array));
}

std::vector<IntArray>& IntCache::cachePool() {
    static std::vector<IntArray> pool;
    return pool;
}

std::vector<IntArray>& IntCache::tempCachePool() {
    static std::vector<IntArray> pool;
    return pool;
}

std::mutex& IntCache::PoolMutex() {
    static std::mutex mutex;
    return mutex;
}
