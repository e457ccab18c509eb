// The engine's display devices: one rasterizer per display adapter. The current device (its settings
// and rasterizer) is module-wide state that every GFX operation reads; the device list holds a record
// per device once a second one was created through MLT (with one device the list stays empty and the
// current rasterizer is in no record). Operations that create per-device resources (textures, fonts,
// render-target textures) are broadcast to every device.
#pragma once

#include <cstdint>

#include "support/interfaces/graphics_records.h"
#include "support/interfaces/mlt.h"
#include "support/list.h"

class Image;
class Rasterizer;
struct TextFontSettings;

// One device: a copy of its settings (the device id, its adapter, first) and its rasterizer.
struct DeviceRecord {
    DeviceSettings settings;
    Rasterizer* rasterizer;
};

class DeviceList final : public MltInterface {
public:
    DeviceList() = default;
    ~DeviceList();
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    // MLT, in slot order.
    int mltGetAdapterCount() override;
    int mltCreateDevice(WindowHandle window, const DeviceSettings* settings) override;
    int mltGetCurrentDevice() override;
    int mltSelectDevice(int deviceId) override;

    // A repeated gfxInitialize: the device of the settings' adapter is offered the settings.
    void deviceListApplySettings(const DeviceSettings* settings);

    // Broadcasts to every device (or to the current rasterizer while the list is empty). Registering
    // and clearing combine by bitwise OR, so a texture counts as registered when one device has it; a
    // font gives the first index that is not -1.
    int deviceListCreateRenderTargetTexture(int id, int width, int height, int format);
    int deviceListRegisterTexture(int id, Image* image, int mipLevels);
    int deviceListClearTextureSlot(int id);
    void deviceListUnregisterTexture(int id);
    void deviceListSetTexturePriority(int id, int priority, int preload);
    int deviceListCreateFont(const TextFontSettings* settings);

    // Releases and deletes every device (the current rasterizer alone while the list is empty) and
    // empties the list; the current rasterizer becomes null.
    void deviceListShutdown();
    // Forgets the records without touching their rasterizers (the engine's load-time reset).
    void deviceListClear();

    int32_t count() const { return list_.count(); }
    // The record of a device, null when there is none (the list's cursor moves to it).
    DeviceRecord* find(int deviceId);

private:
    DeviceRecord* newRecord(const DeviceSettings& settings, Rasterizer* rasterizer);
    // Releases and deletes the record's rasterizer and frees the record (it must be unlinked).
    static void destroyRecord(DeviceRecord* record);
    template <typename Fn>
    void forEachRasterizer(Fn fn);

    List list_;
};
