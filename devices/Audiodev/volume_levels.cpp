/*
 * Fills a table of volumes once, then converts level to volume by index and volume to level by a
 * search from the bottom.
 */
#include "devices/Audiodev/volume_levels.h"

#include <cmath>

namespace audiodev {

VolumeLevels::VolumeLevels() {
    table_[0] = -10000;
    // The hundredth in single precision (0.0099999998), as the table was always built.
    const double hundredth = static_cast<double>(0.01f);
    for (int level = 1; level <= 100; ++level)
        table_[level] = static_cast<int32_t>(std::trunc(1000.0 * std::log10(level * hundredth)));
}

int32_t VolumeLevels::levelToVolume(int32_t level) const {
    if (level < 0) return table_[0];
    if (level > 100) return table_[100];
    return table_[level];
}

int32_t VolumeLevels::volumeToLevel(int32_t volume) const {
    // Entries rise with the level, so the first hit is the quietest level that suffices: -301
    // gives 50, -300 gives 51.
    for (int32_t level = 0; level <= 100; ++level)
        if (table_[level] >= volume) return level;
    return 100;
}

}  // namespace audiodev
