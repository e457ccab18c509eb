#include "platform/os/sync.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace plat::os {

int32_t atomicExchange(int32_t* target, int32_t value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

int32_t atomicIncrement(int32_t* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }

int32_t atomicDecrement(int32_t* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }

namespace {

// The thread identity is kept per thread in a key of the threads library rather than in a
// thread_local variable. Every module links its own copy of this file: a thread_local there would
// either take room in the process's small static TLS block, which the loader gives back only when
// the module unloaded last is the one loaded last (so a host that loads and frees its modules a few
// times runs out and can no longer load one), or leave a dynamic TLS block of an unloaded module in
// the thread's vector. A key holds a plain number, needs no block and is deleted with the module.
class ThreadIdKey {
public:
    ThreadIdKey() { ok_ = ::pthread_key_create(&key_, nullptr) == 0; }
    ~ThreadIdKey() {
        if (ok_) ::pthread_key_delete(key_);
    }
    ThreadIdKey(const ThreadIdKey&) = delete;
    ThreadIdKey& operator=(const ThreadIdKey&) = delete;

    uint32_t get() const {
        return ok_ ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(::pthread_getspecific(key_))) : 0;
    }
    void set(uint32_t id) const {
        if (ok_) ::pthread_setspecific(key_, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    }

private:
    pthread_key_t key_{};
    bool ok_ = false;
};

const ThreadIdKey& threadIdKey() {
    static const ThreadIdKey key;
    return key;
}

}  // namespace

uint32_t currentThreadId() {
    const ThreadIdKey& key = threadIdKey();
    uint32_t id = key.get();
    if (id == 0) {
        id = static_cast<uint32_t>(::syscall(SYS_gettid));
        if (id == 0) id = 1;  // never 0: 0 means "no owner" to the locks
        key.set(id);
    }
    return id;
}

void sleepMs(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

uint64_t monotonicUs() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now() - start).count());
}

uint32_t monotonicMs() { return static_cast<uint32_t>(monotonicUs() / 1000u); }

// All events share one mutex and condition variable, which makes waiting for any of several
// events simple; events are set rarely, so the shared wake-ups cost nothing that matters. The same
// mutex guards the list of running threads and what each of them waits for.
namespace {
std::mutex g_eventMutex;
std::condition_variable g_eventChanged;
}  // namespace

struct Thread {
    std::thread thread;
    uint32_t result = 0;
    uint32_t id = 0;  // currentThreadId of the thread, set when it starts (under g_eventMutex)
    // While the thread is blocked in an event wait: the events it waits for (under g_eventMutex).
    Event* const* waitEvents = nullptr;
    int waitCount = 0;
};

namespace {

std::vector<Thread*> g_runningThreads;  // started by threadStart and not yet ended

// The calling thread's record when threadStart started it, found by its identity. Under
// g_eventMutex.
Thread* selfThread() {
    const uint32_t id = currentThreadId();
    for (Thread* t : g_runningThreads)
        if (t->id == id) return t;
    return nullptr;
}

void forgetThread(Thread* t) {
    {
        std::lock_guard<std::mutex> lock(g_eventMutex);
        g_runningThreads.erase(std::remove(g_runningThreads.begin(), g_runningThreads.end(), t),
                               g_runningThreads.end());
    }
    g_eventChanged.notify_all();
}

}  // namespace

Thread* threadStart(ThreadFunction function, void* argument) {
    if (function == nullptr) return nullptr;
    auto* t = new (std::nothrow) Thread;
    if (t == nullptr) return nullptr;
    {
        // Listed before it runs, so that a wait for idle threads never misses a thread just started.
        std::lock_guard<std::mutex> lock(g_eventMutex);
        g_runningThreads.push_back(t);
    }
    try {
        t->thread = std::thread([t, function, argument] {
            {
                std::lock_guard<std::mutex> lock(g_eventMutex);
                t->id = currentThreadId();
            }
            t->result = function(argument);
            forgetThread(t);
        });
    } catch (...) {
        forgetThread(t);
        delete t;
        return nullptr;
    }
    return t;
}

uint32_t threadJoin(Thread* thread) {
    if (thread == nullptr) return 0;
    if (thread->thread.joinable()) thread->thread.join();
    uint32_t result = thread->result;
    delete thread;
    return result;
}

uint32_t processorCount() {
    // Asking the system opens and reads a file each time, and the rasterizer asks on every draw;
    // the count does not change while the program runs.
    // The processors this process may run on (a cpuset or `taskset` limits them), not every one
    // the machine has: a worker per processor beyond those only queues for the same ones.
    static const uint32_t count = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof(set), &set) == 0) {
            const int allowed = CPU_COUNT(&set);
            if (allowed > 0) return static_cast<uint32_t>(allowed);
        }
        const unsigned n = std::thread::hardware_concurrency();
        return n == 0 ? 1u : n;
    }();
    return count;
}

struct Event {
    bool set = false;
};

Event* eventCreate(bool initiallySet) {
    auto* e = new (std::nothrow) Event;
    if (e) e->set = initiallySet;
    return e;
}

void eventDestroy(Event* event) { delete event; }

void eventSet(Event* event) {
    if (event == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(g_eventMutex);
        event->set = true;
    }
    g_eventChanged.notify_all();
}

void eventReset(Event* event) {
    if (event == nullptr) return;
    std::lock_guard<std::mutex> lock(g_eventMutex);
    event->set = false;
}

namespace {

// Takes the first set event of the list (auto-reset); -1 when none is set. Under g_eventMutex.
int takeSetEvent(Event* const* events, int count) {
    for (int i = 0; i < count; ++i) {
        if (events[i] && events[i]->set) {
            events[i]->set = false;
            return i;
        }
    }
    return -1;
}

// Marks the calling thread (when threadStart started it) as blocked on the events, or as running
// again (count 0). Under g_eventMutex; a thread that starts to wait wakes threadsWaitIdle.
void markWaiting(Event* const* events, int count) {
    Thread* self = selfThread();
    if (self == nullptr) return;
    const bool starts = self->waitEvents == nullptr && count > 0;
    self->waitEvents = count > 0 ? events : nullptr;
    self->waitCount = count;
    if (starts) g_eventChanged.notify_all();
}

}  // namespace

int eventWaitAny(Event* const* events, int count, uint32_t timeoutMs) {
    if (events == nullptr || count <= 0) return -1;
    std::unique_lock<std::mutex> lock(g_eventMutex);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int taken = takeSetEvent(events, count);
        if (taken >= 0) {
            markWaiting(nullptr, 0);
            return taken;
        }
        markWaiting(events, count);
        if (timeoutMs == kWaitInfinite) {
            g_eventChanged.wait(lock);
        } else if (g_eventChanged.wait_until(lock, deadline) == std::cv_status::timeout) {
            markWaiting(nullptr, 0);
            return takeSetEvent(events, count);
        }
    }
}

bool threadsWaitIdle(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(g_eventMutex);
    auto idle = [] {
        for (const Thread* t : g_runningThreads) {
            if (t->waitEvents == nullptr) return false;
            for (int i = 0; i < t->waitCount; ++i)
                if (t->waitEvents[i] && t->waitEvents[i]->set) return false;
        }
        return true;
    };
    return g_eventChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), idle);
}

bool eventWait(Event* event, uint32_t timeoutMs) { return eventWaitAny(&event, 1, timeoutMs) == 0; }

struct CriticalSection {
    std::recursive_mutex mutex;
};

CriticalSection* criticalSectionCreate() { return new (std::nothrow) CriticalSection; }
void criticalSectionDestroy(CriticalSection* section) { delete section; }
void criticalSectionEnter(CriticalSection* section) {
    if (section) section->mutex.lock();
}
void criticalSectionLeave(CriticalSection* section) {
    if (section) section->mutex.unlock();
}

}  // namespace plat::os
