/*
 * Each double installs itself in moduleGlobals() when constructed and puts the previous service
 * back when destroyed, so nested ones must go in reverse order.
 */
#include "testing/module_doubles.h"

#include <algorithm>
#include <cstdlib>

#include "support/module_globals.h"

namespace testkit {

CountingMem::CountingMem() : previous_(moduleGlobals().mem) { moduleGlobals().mem = this; }

CountingMem::~CountingMem() {
    moduleGlobals().mem = previous_;
    // Frees whatever the code under test left allocated.
    for (void* p : live_) std::free(p);
}

void* CountingMem::memAllocate(size_t size, int, int, const char* owner) {
    ++requests_;
    lastOwner_ = owner ? owner : "";
    largest_ = std::max(largest_, size);
    if (size == 0 || fail_ || (failSize_ != 0 && size == failSize_)) return nullptr;
    // Odd sizes are rounded up to even: 5 becomes 6.
    void* p = std::malloc(size + (size & 1));
    if (p) live_.insert(p);
    return p;
}

void CountingMem::memFree(void* block) {
    auto it = live_.find(block);
    // Null, foreign and already freed blocks are ignored.
    if (it == live_.end()) return;
    live_.erase(it);
    std::free(block);
}

RecordingDbg::RecordingDbg() : previous_(moduleGlobals().dbg) { moduleGlobals().dbg = this; }

RecordingDbg::~RecordingDbg() { moduleGlobals().dbg = previous_; }

bool RecordingDbg::contains(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace testkit
