/*
 * Keeps the mode, gamma ramp and surface list behind a display and turns the front buffer into the
 * picture that is shown. present() picks the visible area, converts it through the ramp into
 * frame, counts it and passes it to the window if there is one. The functions take no lock
 * themselves. Changing the ramp empties lut565, and the next 16-bit present fills it again.
 */
#include "platform/sd7/display_state.h"

#include <algorithm>

#include "platform/sd7/display.h"
#include "platform/sd7/surface.h"
#include "platform/win/window.h"

namespace plat::sd7 {

// current is copied from desktop, so desktop must stay declared before it.
DisplayState::DisplayState() : desktop(desktopMode()), current(desktop) { resetGamma(); }

void DisplayState::resetGamma() {
    for (int i = 0; i < 256; ++i) {
        // Spreads 0..255 over 0..65535: 128 becomes 0x8080, whose top byte is 128 again, so this
        // ramp changes no colour.
        const auto v = static_cast<uint16_t>(i * 257);
        gamma.red[i] = v;
        gamma.green[i] = v;
        gamma.blue[i] = v;
    }
    lut565.clear();
}

void DisplayState::setGamma(const GammaRamp& ramp) {
    gamma = ramp;
    lut565.clear();
}

// Only sets the flag; system-memory surfaces are skipped.
void DisplayState::loseSurfaces() {
    for (Surface* s : surfaces)
        if ((s->caps_ & kCapsSystemMemory) == 0) s->lost_ = true;
}

void DisplayState::present() {
    Surface* front = primary;
    // Nothing is shown from a missing or lost primary, and the previous frame stays.
    if (front == nullptr || front->lost_) return;
    Rect area{0, 0, front->width_, front->height_};
    plat::win::Window* win = plat::win::windowFromHandle(window);
    if (!exclusive()) {
        // The view is clipped to the surface: -10, 20, 300, 220 on 1024x768 becomes 0, 20, 300,
        // 220, a picture of 300x200.
        if (viewSet)
            area = {std::max(0, view.left), std::max(0, view.top), std::min(area.right, view.right),
                    std::min(area.bottom, view.bottom)};
        else if (win != nullptr)
            area = {0, 0, std::min(area.right, win->clientWidth()),
                    std::min(area.bottom, win->clientHeight())};
    }
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    // An empty area leaves the last frame and the count alone.
    if (w <= 0 || h <= 0) return;

    uint8_t lutR[256];
    uint8_t lutG[256];
    uint8_t lutB[256];
    for (int i = 0; i < 256; ++i) {
        lutR[i] = static_cast<uint8_t>(gamma.red[i] >> 8);
        lutG[i] = static_cast<uint8_t>(gamma.green[i] >> 8);
        lutB[i] = static_cast<uint8_t>(gamma.blue[i] >> 8);
    }
    const auto throughRamp = [&](uint32_t c) {
        return (static_cast<uint32_t>(lutR[(c >> 16) & 0xFF]) << 16) |
               (static_cast<uint32_t>(lutG[(c >> 8) & 0xFF]) << 8) | lutB[c & 0xFF];
    };
    const bool wide = front->format_.bitCount == 32;
    bool identity = true;
    for (int i = 0; i < 256 && identity; ++i) identity = lutR[i] == i && lutG[i] == i && lutB[i] == i;
    // One table entry for each 16-bit value, so a pixel then costs a single lookup until the ramp
    // changes.
    if (!wide && lut565.empty()) {
        lut565.resize(65536);
        for (uint32_t p = 0; p < 65536; ++p) lut565[p] = throughRamp(colorFrom565(p));
    }
    // The picture is packed, w pixels to a row, which is why the window gets a pitch of w * 4.
    frame.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = front->row(area.top + y);
        uint32_t* dst = frame.data() + static_cast<size_t>(y) * w;
        if (wide && identity) {
            const uint32_t* px = reinterpret_cast<const uint32_t*>(src) + area.left;
            // Clears the unused top byte, as throughRamp does on the other path.
            for (int x = 0; x < w; ++x) dst[x] = px[x] & 0xFFFFFF;
        } else if (wide) {
            const uint32_t* px = reinterpret_cast<const uint32_t*>(src) + area.left;
            for (int x = 0; x < w; ++x) dst[x] = throughRamp(px[x]);
        } else {
            const uint16_t* px = reinterpret_cast<const uint16_t*>(src) + area.left;
            for (int x = 0; x < w; ++x) dst[x] = lut565[px[x]];
        }
    }
    frameWidth = w;
    frameHeight = h;
    ++presents;
    if (win != nullptr) win->presentFrame(plat::win::Frame{frame.data(), w, h, w * 4});
}

}  // namespace plat::sd7
