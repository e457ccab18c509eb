#include "platform/d3d9/thread_pool.h"

#include <cstdlib>

#include "platform/d3d9/adapter_profile.h"
#include "platform/os/sync.h"

namespace plat::d3d9 {

ThreadPool::ThreadPool(int threads) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { workerLoop(); });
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
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = &job;
    count_ = count;
    next_ = 0;
    active_ = static_cast<int>(workers_.size());
    ++generation_;
    wake_.notify_all();
    while (next_ < count_) {
        const int index = next_++;
        lock.unlock();
        job(index);
        lock.lock();
    }
    done_.wait(lock, [this] { return active_ == 0; });
    job_ = nullptr;
}

void ThreadPool::workerLoop() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        while (next_ < count_) {
            const int index = next_++;
            lock.unlock();
            (*job_)(index);
            lock.lock();
        }
        if (--active_ == 0) done_.notify_all();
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
