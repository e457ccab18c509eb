// The headless window's force-feedback motors: every call is written down in the window's haptic
// record (a test reads it back), nothing is played. Effect ids count from 0 per device.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/haptics.h"

namespace plat::win {

// The record the devices of one window write into, and what a test may make them refuse.
struct HapticJournal {
    std::vector<HapticRecord> records;
    bool refuseStarts = false;  // startEffect answers false (and is still written down)
};

class RecordingHapticDevice final : public HapticDevice {
public:
    RecordingHapticDevice(HapticJournal* journal, int controller);

    int createEffect(const HapticEffect& effect) override;
    bool startEffect(int id, uint32_t iterations) override;
    bool stopEffect(int id) override;
    bool setEffectGain(int id, int32_t gain) override;
    void destroyEffect(int id) override;
    void release() override;

private:
    ~RecordingHapticDevice() = default;
    bool known(int id) const;
    void write(int32_t op, int32_t effect, int32_t value, const HapticEffect& shape = HapticEffect());

    HapticJournal* journal_;
    int controller_;
    std::vector<bool> live_;  // by effect id
};

}  // namespace plat::win
