// MLT: the graphics engine's display devices, one per display adapter. Every GFX operation works on
// the current device; the host program creates devices for further adapters and switches between
// them. A device id is the adapter ordinal (the first word of DeviceSettings).
#pragma once

#include "support/interfaces/app.h"
#include "support/interfaces/graphics_records.h"

// Operations in slot order.
class MltInterface {
public:
    // The current device's adapter count; -1 without a current device.
    virtual int mltGetAdapterCount() = 0;
    // Creates, or re-creates with other settings, the device of the settings' adapter (window 0: the
    // application's main window). 1 on success or when the device exists with equal settings.
    virtual int mltCreateDevice(WindowHandle window, const DeviceSettings* settings) = 0;
    virtual int mltGetCurrentDevice() = 0;
    // 1 when the device is (now) current; 0 for an unknown device or one without a rasterizer.
    virtual int mltSelectDevice(int deviceId) = 0;

protected:
    ~MltInterface() = default;
};
