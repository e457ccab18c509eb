#include "support/reentrant_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/os/sync.h"

namespace {

TEST(ReentrantLock, OwnerReentersAndASecondThreadWaitsForDepthZero) {
    ReentrantLock lock;
    lock.init();
    EXPECT_EQ(lock.waitTime, 5);
    lock.enter();
    lock.enter();  // re-entrance is immediate
    lock.enter();
    EXPECT_EQ(lock.depth, 3);
    EXPECT_EQ(lock.owner, static_cast<int32_t>(plat::os::currentThreadId()));

    // The other thread says when it goes for the lock, and on getting in reads whether the owner had
    // already made its last leave: getting in any earlier (at depth 2 or 1) would read false.
    std::atomic<bool> trying{false};
    std::atomic<bool> lastLeaveDone{false};
    std::atomic<int> sawLastLeave{-1};
    std::thread other([&] {
        trying = true;
        lock.enter();
        sawLastLeave = lastLeaveDone ? 1 : 0;
        lock.leave();
    });
    while (!trying) std::this_thread::yield();
    lock.leave();
    lock.leave();
    EXPECT_EQ(sawLastLeave, -1);  // depth 1: still owned
    lastLeaveDone = true;
    lock.leave();
    other.join();
    EXPECT_EQ(sawLastLeave, 1);
    EXPECT_EQ(lock.depth, 0);
    EXPECT_EQ(lock.owner, 0);
    EXPECT_EQ(lock.lockWord, 0);
}

TEST(ReentrantLock, ExtraLeavesDoNotDriveTheDepthNegative) {
    ReentrantLock lock;
    lock.init(1);
    lock.leave();
    EXPECT_EQ(lock.depth, 0);
    EXPECT_EQ(lock.owner, 0);
}

TEST(ReentrantLock, KeepsACounterConsistentUnderContention) {
    ReentrantLock lock;
    lock.init(1);
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 200; ++i) {
            LockScope outer(lock);
            LockScope inner(lock);
            int v = counter;
            std::this_thread::yield();
            counter = v + 1;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 400);
}

}  // namespace
