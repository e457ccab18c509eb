// A window double that keeps every picture presented to it, for tests of the layers that draw into
// the host's window (display objects, the 3-D device, the display module). Its client size and the
// screen size it reports are fields a test may change; it has no input and no message queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win/window.h"

namespace testkit {

class RecordingWindow final : public plat::win::Window {
public:
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;  // as presented, rows packed
        // The colour at (x, y) as 0x00RRGGBB (the unused top byte masked off).
        uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
    };

    void presentFrame(const plat::win::Frame& frame) override;
    void addInputListener(plat::win::InputListener*) override {}
    void removeInputListener(plat::win::InputListener*) override {}
    int clientWidth() const override { return width; }
    int clientHeight() const override { return height; }
    int systemMetric(plat::win::SystemMetric metric) const override;

    const Picture& last() const { return pictures.back(); }

    int width = 320;
    int height = 200;
    int screenWidth = 1024;
    int screenHeight = 768;
    std::vector<Picture> pictures;
};

}  // namespace testkit
