// The re-entrant lock of the core services and of many modules: a lock word taken by atomic
// exchange, the owning thread and a depth. A thread that finds the lock owned by another sleeps
// the wait time between looks; the owner enters again at once.
#pragma once

#include <cstdint>

struct ReentrantLock {
    int32_t lockWord = 0;  // 0 free, 1 taken; changed only by atomic exchange
    int32_t waitTime = 5;  // milliseconds
    int32_t depth = 0;
    int32_t owner = 0;  // thread identity, 0 when the depth is 0

    void init(int32_t waitMs = 5);
    void enter();
    void leave();
};

// Enters a lock for a scope.
class LockScope {
public:
    explicit LockScope(ReentrantLock& lock) : lock_(lock) { lock_.enter(); }
    ~LockScope() { lock_.leave(); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

private:
    ReentrantLock& lock_;
};
