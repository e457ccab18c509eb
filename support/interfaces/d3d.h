// D3D: the list of Direct3D adapters and the display modes each can use full screen, built by the
// display module when it starts (registered without an owner module). The options screen reads it.
#pragma once

#include <cstdint>

// A display mode: bits per pixel, width, height.
struct DisplayMode {
    int32_t bitsPerPixel;
    int32_t width;
    int32_t height;
};

inline constexpr int kAdapterDescriptionSize = 128;
inline constexpr int kAdapterMaxModes = 256;

struct AdapterInfo {
    char description[kAdapterDescriptionSize];  // terminated
    int32_t modeCount;
    // Bits descending, then width ascending, then height ascending.
    DisplayMode modes[kAdapterMaxModes];
};

// Operations in slot order.
class D3dInterface {
public:
    virtual int d3dGetAdapterCount() = 0;
    // Null when the index is out of range.
    virtual const AdapterInfo* d3dGetAdapterInfo(int adapter) = 0;
    // 0 when the index is out of range.
    virtual int d3dGetModeCount(int adapter) = 0;
    // Copies the mode; out stays as it was when either index is out of range.
    virtual void d3dGetMode(int adapter, int mode, DisplayMode* out) = 0;

protected:
    ~D3dInterface() = default;
};
