/*
 * Copies each presented frame into a picture of its own, so a test can still read the pixels after
 * the frame's buffer has changed.
 */
#include "testing/recording_window.h"

namespace testkit {

void RecordingWindow::presentFrame(const plat::win::Frame& frame) {
    Picture p;
    p.width = frame.width;
    p.height = frame.height;
    p.pixels.reserve(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        // Rows lie pitchBytes apart, so the step is in bytes: at width 3 and pitch 16, 12 bytes
        // are copied and 4 skipped.
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(frame.pixels) +
                                                            static_cast<size_t>(y) * frame.pitchBytes);
        p.pixels.insert(p.pixels.end(), row, row + frame.width);
    }
    pictures.push_back(std::move(p));
}

int RecordingWindow::systemMetric(plat::win::SystemMetric metric) const {
    switch (metric) {
    case plat::win::kMetricScreenWidth: return screenWidth;
    case plat::win::kMetricScreenHeight: return screenHeight;
    default: return 0;
    }
}

}  // namespace testkit
