/*
 * Paints bars, a grey ramp and a moving white column into its own pixel buffer, which it lends out
 * as a frame.
 */
#include "host/airhost/test_screen.h"

#include <cmath>

// At least one pixel each way, since draw divides by the width.
TestScreen::TestScreen(int width, int height)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

void TestScreen::draw(float seconds) {
    static const uint32_t kBars[8] = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000,
                                      0xC000C0, 0xC00000, 0x0000C0, 0x101010};
    const int barBottom = height_ * 2 / 3;
    // One crossing takes 4 s: at 2 s and width 640 the column is 320.
    const int sweep = static_cast<int>(std::fmod(seconds * 0.25f, 1.0f) * static_cast<float>(width_));
    for (int y = 0; y < height_; ++y) {
        uint32_t* row = &pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_)];
        for (int x = 0; x < width_; ++x) {
            uint32_t c;
            if (y < barBottom) {
                // With width 640, x = 639 gives 5112 / 640 = 7, the last bar.
                c = kBars[x * 8 / width_];
            } else {
                auto v = static_cast<uint32_t>(x * 255 / width_);  // a grey ramp
                c = v << 16 | v << 8 | v;
            }
            if (x == sweep) c = 0xFFFFFF;
            row[x] = c;
        }
    }
}

plat::win::Frame TestScreen::frame() const {
    plat::win::Frame f;
    // Points into pixels_, so the frame must not outlive this object.
    f.pixels = pixels_.data();
    f.width = width_;
    f.height = height_;
    f.pitchBytes = width_ * 4;
    return f;
}
