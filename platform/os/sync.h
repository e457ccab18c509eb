// Atomic operations, thread identity, sleeping, time, threads, events and critical sections.
#pragma once

#include <cstdint>

namespace plat::os {

// Atomic exchange: stores value, returns the old value.
int32_t atomicExchange(int32_t* target, int32_t value);
// Atomic increment and decrement: return the new value.
int32_t atomicIncrement(int32_t* target);
int32_t atomicDecrement(int32_t* target);

// The calling thread's identity; never 0.
uint32_t currentThreadId();

void sleepMs(uint32_t milliseconds);

// Monotonic milliseconds since an arbitrary start (wraps after 49.7 days, like a system timer).
uint32_t monotonicMs();
// Monotonic time in microseconds (no wrap).
uint64_t monotonicUs();

// Threads.
struct Thread;
using ThreadFunction = uint32_t (*)(void* argument);
// Starts a thread; null on failure.
Thread* threadStart(ThreadFunction function, void* argument);
// Waits for the thread to end, returns its result and frees the handle.
uint32_t threadJoin(Thread* thread);
// Number of processors available.
uint32_t processorCount();
// Waits until every thread started with threadStart (and not yet ended) is blocked in eventWait or
// eventWaitAny on events none of which is set: the threads have handled every event set so far and
// wait for the next. Tests that drive a virtual clock use it as their handshake with worker
// threads. False when timeoutMs passed first.
bool threadsWaitIdle(uint32_t timeoutMs);

// Auto-reset events.
struct Event;
Event* eventCreate(bool initiallySet);
void eventDestroy(Event* event);
void eventSet(Event* event);
void eventReset(Event* event);
// Waits until the event is set (and resets it); timeout in milliseconds, kWaitInfinite for none.
// Returns true when the event was set, false on timeout.
constexpr uint32_t kWaitInfinite = 0xFFFFFFFFu;
bool eventWait(Event* event, uint32_t timeoutMs);
// Waits for any of count events; returns its index, or -1 on timeout.
int eventWaitAny(Event* const* events, int count, uint32_t timeoutMs);

// Critical sections (recursive mutexes).
struct CriticalSection;
CriticalSection* criticalSectionCreate();
void criticalSectionDestroy(CriticalSection* section);
void criticalSectionEnter(CriticalSection* section);
void criticalSectionLeave(CriticalSection* section);

}  // namespace plat::os
