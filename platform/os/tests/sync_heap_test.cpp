#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <set>

#include "platform/os/heap.h"
#include "platform/os/sync.h"

namespace {

using namespace plat::os;

TEST(Sync, AtomicsReturnTheDocumentedValues) {
    int32_t v = 5;
    EXPECT_EQ(atomicExchange(&v, 9), 5);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(atomicIncrement(&v), 10);
    EXPECT_EQ(atomicDecrement(&v), 9);
}

uint32_t recordThreadId(void* arg) {
    *static_cast<uint32_t*>(arg) = currentThreadId();
    return 7;
}

TEST(Sync, ThreadsHaveDistinctNonZeroIds) {
    uint32_t other = 0;
    Thread* t = threadStart(recordThreadId, &other);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(threadJoin(t), 7u);
    EXPECT_NE(other, 0u);
    EXPECT_NE(currentThreadId(), 0u);
    EXPECT_NE(other, currentThreadId());
}

TEST(Sync, MonotonicClockAdvancesAcrossASleep) {
    uint64_t a = monotonicUs();
    sleepMs(5);
    EXPECT_GE(monotonicUs() - a, 4000u);
}

struct EventPair {
    Event* request;
    Event* reply;
};

uint32_t echo(void* arg) {
    auto* p = static_cast<EventPair*>(arg);
    if (!eventWait(p->request, kWaitInfinite)) return 1;
    eventSet(p->reply);
    return 0;
}

TEST(Sync, AutoResetEventsWakeAWaiterOnce) {
    EventPair p{eventCreate(false), eventCreate(false)};
    Thread* t = threadStart(echo, &p);
    eventSet(p.request);
    EXPECT_TRUE(eventWait(p.reply, 5000));
    EXPECT_FALSE(eventWait(p.reply, 10));  // reset by the first wait
    EXPECT_EQ(threadJoin(t), 0u);
    Event* both[2] = {p.request, p.reply};
    eventSet(p.reply);
    EXPECT_EQ(eventWaitAny(both, 2, 0), 1);
    EXPECT_EQ(eventWaitAny(both, 2, 5), -1);
    eventDestroy(p.request);
    eventDestroy(p.reply);
}

// A worker that counts the events it handles until the stop event comes.
struct Worker {
    Event* events[2];  // 0 work, 1 stop
    int handled = 0;
};

uint32_t countWork(void* arg) {
    auto* w = static_cast<Worker*>(arg);
    while (eventWaitAny(w->events, 2, kWaitInfinite) == 0) ++w->handled;
    return 0;
}

TEST(Sync, WaitingForIdleThreadsReturnsOnceEverySetEventWasHandled) {
    Worker w{{eventCreate(false), eventCreate(false)}};
    Thread* t = threadStart(countWork, &w);
    for (int i = 1; i <= 50; ++i) {
        eventSet(w.events[0]);
        ASSERT_TRUE(threadsWaitIdle(5000));
        EXPECT_EQ(w.handled, i);  // no other synchronisation: the wait alone makes this safe
    }
    eventSet(w.events[1]);
    EXPECT_EQ(threadJoin(t), 0u);
    EXPECT_TRUE(threadsWaitIdle(0));  // an ended thread does not count
    // A thread that runs outside an event wait is not idle.
    static std::atomic<bool> release;
    release = false;
    Thread* spinner = threadStart(
        [](void*) -> uint32_t {
            while (!release) sleepMs(1);
            return 0;
        },
        nullptr);
    EXPECT_FALSE(threadsWaitIdle(20));
    release = true;
    threadJoin(spinner);
    EXPECT_TRUE(threadsWaitIdle(0));
    eventDestroy(w.events[0]);
    eventDestroy(w.events[1]);
}

TEST(Sync, TheProcessorCountIsTheProcessorsThisProcessMayRunOn) {
    // A fresh process (the count is read once) limited to one processor, as a cpuset or `taskset`
    // limits a build machine, counts one: a worker for every processor of the machine would only
    // queue for that one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            sched_getaffinity(0, sizeof(allowed), &allowed);
            int first = 0;
            while (!CPU_ISSET(first, &allowed)) ++first;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(first, &one);
            sched_setaffinity(0, sizeof(one), &one);
            std::exit(static_cast<int>(processorCount()));
        },
        testing::ExitedWithCode(1), "");
}

TEST(Heap, DestroyFreesEveryBlockAndForeignPointersAreRefused) {
    Heap* heap = heapCreate();
    ASSERT_NE(heap, nullptr);
    void* a = heapAlloc(heap, 100);
    void* b = heapAlloc(heap, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(heapBlockCount(heap), 2u);
    int local = 0;
    EXPECT_FALSE(heapFree(heap, &local));
    EXPECT_TRUE(heapFree(heap, a));
    EXPECT_FALSE(heapFree(heap, a));  // twice
    EXPECT_EQ(heapBlockCount(heap), 1u);
    heapCompact(heap);
    heapDestroy(heap);  // frees b
    EXPECT_GT(physicalMemoryBytes(), 0u);
    EXPECT_GE(pageSize(), 4096u);
}

}  // namespace
