#include "platform/d3d9/thread_pool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/d3d9/adapter_profile.h"
#include "platform/os/sync.h"

namespace plat::d3d9 {

ThreadPool::ThreadPool(int threads) : ranges_(new Range[static_cast<size_t>(std::max(threads, 1))]) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { workerLoop(i); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void ThreadPool::run(int count, const std::function<void(int)>& job) {
    if (count <= 0) return;
    std::lock_guard<std::mutex> runLock(runMutex_);
    if (workers_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) job(i);
        return;
    }
    uint32_t generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        generation = ++generation_;
        job_ = &job;
        count_ = count;
        finished_.store(0, std::memory_order_relaxed);
        const uint64_t tag = uint64_t(generation) << 32;
        const int ranges = threadCount();
        for (int r = 0; r < ranges; ++r) {
            ranges_[r].end.store(tag | uint32_t(rangeBegin(count, ranges, r + 1)), std::memory_order_relaxed);
            ranges_[r].claim.store(tag | uint32_t(rangeBegin(count, ranges, r)), std::memory_order_relaxed);
        }
        published_.store(generation, std::memory_order_release);
    }
    wake_.notify_all();
    work(generation, 0, count, job);
    if (finished_.load(std::memory_order_acquire) == count) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return finished_.load(std::memory_order_acquire) == count; });
}

void ThreadPool::work(uint32_t generation, int self, int count, const std::function<void(int)>& job) {
    const uint64_t tag = uint64_t(generation) << 32, tagMask = ~uint64_t(0xFFFFFFFF);
    const int ranges = threadCount();
    for (int k = 0; k < ranges; ++k) {
        Range& range = ranges_[(self + k) % ranges];
        // An end of this generation proves which indices the range holds in this run; a claim of
        // this generation below it proves that the run is still going on, so its job is alive.
        const uint64_t end = range.end.load(std::memory_order_acquire);
        if ((end & tagMask) != tag) return;  // a later run began: this one is over
        uint64_t seen = range.claim.load(std::memory_order_acquire);
        for (;;) {
            if ((seen & tagMask) != tag || (seen & 0xFFFFFFFF) >= (end & 0xFFFFFFFF)) break;
            if (!range.claim.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel,
                                                   std::memory_order_acquire))
                continue;
            job(static_cast<int>(seen & 0xFFFFFFFF));
            if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
                // The caller may be asleep: wake it under the lock so that it cannot miss the news.
                std::lock_guard<std::mutex> lock(mutex_);
                done_.notify_all();
                return;
            }
            seen = range.claim.load(std::memory_order_acquire);
        }
    }
}

namespace {

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

bool ThreadPool::awaitRun(uint32_t seen) const {
    // The runs of one draw, and the draws of a frame, follow each other closely: a worker that
    // watches for a little while starts at once instead of waiting to be woken.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kWatchMicroseconds);
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (published_.load(std::memory_order_relaxed) != seen) return true;
            pause();
        }
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

void ThreadPool::workerLoop(int self) {
    uint32_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (generation_ == seen && !stop_) {
            lock.unlock();
            awaitRun(seen);
            lock.lock();
        }
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        const std::function<void(int)>* job = job_;
        const int count = count_;
        lock.unlock();
        // A claimed index proves that this run is still going on, so its job is still alive.
        work(seen, self, count, *job);
        lock.lock();
    }
}

namespace {
std::mutex gPoolMutex;
std::shared_ptr<ThreadPool> gPool;
int gRequestedThreads = 0;

int threadCountLocked() {
    int n = gRequestedThreads;
    if (n <= 0) {
        const char* env = std::getenv("AIRHOST_RASTER_THREADS");
        if (env) n = std::atoi(env);
    }
    if (n <= 0) n = static_cast<int>(plat::os::processorCount());
    if (n < 1) n = 1;
    if (n > 64) n = 64;
    return n;
}
}  // namespace

void setRasterThreadCount(int count) {
    std::lock_guard<std::mutex> lock(gPoolMutex);
    gRequestedThreads = count < 0 ? 0 : count;
}

int rasterThreadCount() {
    std::lock_guard<std::mutex> lock(gPoolMutex);
    return threadCountLocked();
}

std::shared_ptr<ThreadPool> sharedThreadPool() {
    std::shared_ptr<ThreadPool> previous;  // released after the lock: its workers are joined then
    std::lock_guard<std::mutex> lock(gPoolMutex);
    const int n = threadCountLocked();
    if (!gPool || gPool->threadCount() != n) {
        previous = std::move(gPool);
        gPool = std::make_shared<ThreadPool>(n);
    }
    return gPool;
}

}  // namespace plat::d3d9
