/*
 * Plays the part of a sound device with a thread that compares the steady clock with the frames
 * produced so far and renders the difference. The mutex guards source, sink and running flag, but
 * is released around render and write.
 */
#include "platform/ad8/clocked_output.h"

#include <algorithm>
#include <chrono>

namespace plat::ad8 {

namespace {
constexpr int kChunkFrames = 1024;
constexpr auto kPeriod = std::chrono::milliseconds(5);
}  // namespace

ClockedOutput::~ClockedOutput() { stop(source_); }

bool ClockedOutput::start(AudioSource* source, int rate) {
    if (source == nullptr || rate <= 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (source_ != nullptr) return false;
    source_ = source;
    rate_ = rate;
    running_ = true;
    frames_.assign(static_cast<size_t>(kChunkFrames) * 2, 0);
    // The new thread waits for the mutex until start has returned, so it sees the fields complete.
    thread_ = std::thread([this] { run(); });
    return true;
}

void ClockedOutput::stop(AudioSource* source) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (source_ == nullptr || source_ != source) return;
        running_ = false;
    }
    wake_.notify_all();
    // The join needs the mutex free, and stop must not be called from render. source_ is cleared
    // afterwards, so start is refused until the thread is gone.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    source_ = nullptr;
}

void ClockedOutput::setSink(FrameSink* sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    sink_ = sink;
}

void ClockedOutput::run() {
    using clock = std::chrono::steady_clock;
    const clock::time_point begin = clock::now();
    int64_t produced = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (running_) {
        const double seconds = std::chrono::duration<double>(clock::now() - begin).count();
        // Counted from the start, so rounding does not add up: at 22,050 Hz, 110 frames are due
        // after 5 ms and 220 in total after 10.
        int64_t due = static_cast<int64_t>(seconds * rate_) - produced;
        while (due > 0 && running_) {
            const int n = static_cast<int>(std::min<int64_t>(due, kChunkFrames));
            AudioSource* source = source_;
            FrameSink* sink = sink_;
            lock.unlock();
            source->render(frames_.data(), n);
            if (sink != nullptr) sink->write(frames_.data(), n, rate_);
            lock.lock();
            produced += n;
            due -= n;
        }
        wake_.wait_for(lock, kPeriod);
    }
}

}  // namespace plat::ad8
