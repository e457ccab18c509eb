/*
 * Lets one thread hold the lock repeatedly; the lock word guards only the brief changes to depth
 * and owner, not the whole time the lock is held.
 */
#include "support/reentrant_lock.h"

#include "platform/os/sync.h"

namespace {

void takeWord(ReentrantLock& lock) {
    while (plat::os::atomicExchange(&lock.lockWord, 1) == 1) plat::os::sleepMs(1);
}

void giveWord(ReentrantLock& lock) { plat::os::atomicExchange(&lock.lockWord, 0); }

}  // namespace

void ReentrantLock::init(int32_t waitMs) {
    lockWord = 0;
    waitTime = waitMs;
    depth = 0;
    owner = 0;
}

void ReentrantLock::enter() {
    const auto self = static_cast<int32_t>(plat::os::currentThreadId());
    takeWord(*this);
    while (owner != 0 && owner != self && depth > 0) {
        // The word is given back before sleeping, since the owner needs it in leave to lower the
        // depth.
        giveWord(*this);
        plat::os::sleepMs(static_cast<uint32_t>(waitTime));
        takeWord(*this);
    }
    ++depth;
    owner = self;
    giveWord(*this);
}

void ReentrantLock::leave() {
    takeWord(*this);
    if (--depth <= 0) {
        depth = 0;
        owner = 0;
    }
    giveWord(*this);
}
