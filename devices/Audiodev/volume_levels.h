// Volume levels (the options screens' percentages 0 to 100) and volumes in hundredths of a
// decibel: a 101-entry table, entry 0 silent (-10000), entry L = 1000 x log10(L x 0.01) truncated.
#pragma once

#include <cstdint>

namespace audiodev {

class VolumeLevels {
public:
    VolumeLevels();
    // Entry 0 for a negative level, entry 100 above 100.
    int32_t levelToVolume(int32_t level) const;
    // The first level whose entry is at least the volume; 100 when there is none.
    int32_t volumeToLevel(int32_t volume) const;

private:
    int32_t table_[101];
};

}  // namespace audiodev
