// An x87 control word held in memory for the graphics engine's control-word port, with every load
// written down in order. port() starts a new record.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/engine_entry/fpu_control.h"

namespace testkit {

struct RecordingFpuWord {
    static inline uint16_t word = 0;
    static inline std::vector<uint16_t> loads;
    static uint16_t read() { return word; }
    static void load(uint16_t w) {
        word = w;
        loads.push_back(w);
    }
    static FpuPort port() {
        loads.clear();
        return FpuPort{read, load};
    }
};

}  // namespace testkit
