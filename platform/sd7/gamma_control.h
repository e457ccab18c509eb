// Gamma control of the primary surface: one ramp per display, identity (i * 257) until set, applied
// to every presented picture and back to identity when the primary surface goes away.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/sd7/sd7_types.h"

namespace plat::sd7 {

struct DisplayState;

class GammaControl {
public:
    GammaControl(const GammaControl&) = delete;
    GammaControl& operator=(const GammaControl&) = delete;

    uint32_t addRef();
    uint32_t release();

    Result getGammaRamp(uint32_t flags, GammaRamp* out) const;
    // Takes the ramp and shows the current front buffer through it at once.
    Result setGammaRamp(uint32_t flags, const GammaRamp* ramp);

private:
    friend class Surface;
    explicit GammaControl(std::shared_ptr<DisplayState> state);
    ~GammaControl() = default;

    std::atomic<uint32_t> refs_{1};
    std::shared_ptr<DisplayState> state_;
};

}  // namespace plat::sd7
