// Worker threads of the rasterizer. run() hands indices 0..count-1 to the workers and the calling
// thread, and returns when all are done. Which thread handles which index does not affect results:
// every index owns its own output.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plat::d3d9 {

class ThreadPool {
public:
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int threadCount() const { return static_cast<int>(workers_.size()) + 1; }
    void run(int count, const std::function<void(int index)>& job);

private:
    void workerLoop();

    std::vector<std::thread> workers_;
    std::mutex runMutex_;  // one run at a time, whatever thread calls
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0;
    int next_ = 0;
    int active_ = 0;
    uint64_t generation_ = 0;
    bool stop_ = false;
};

// The shared pool, sized by rasterThreadCount(); a new one is made when that count changes. The
// caller holds it for as long as it draws with it: a pool replaced meanwhile by another thread is
// destroyed only after its last holder let go.
std::shared_ptr<ThreadPool> sharedThreadPool();

}  // namespace plat::d3d9
