/*
 * Creates, selects and destroys display devices, and passes texture, font and settings calls on to
 * them. While the list is empty, those calls use the rasterizer in the module state directly; once
 * mltCreateDevice has entered that device as the first record, they go through the records
 * instead. Creation borrows the module state to build a new device and usually puts the previous
 * one back, while selection copies a record's settings and rasterizer into it. deviceListShutdown
 * deletes rasterizers and deviceListClear does not, so a shutdown has to come before the clear if
 * the devices are to be released.
 */
#include "graphics/devices/device_list.h"

#include <cstring>

#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/rasterizer.h"
#include "support/module_globals.h"

namespace {

// Compares addresses, not ids, so it can pick out one record even when two carry the same adapter.
int matchRecord(const void* data, const void* key) { return data == key ? 1 : 0; }

}  // namespace

// Frees the records only; the rasterizers they point to are not released here.
DeviceList::~DeviceList() { deviceListClear(); }

// The lookup leaves the list's cursor on the match, which is why currentData can be read straight
// after it.
DeviceRecord* DeviceList::find(int deviceId) {
    return list_.listContainsId(deviceId) ? static_cast<DeviceRecord*>(list_.currentData()) : nullptr;
}

// The record is raw module memory with no constructor run, so both fields are assigned here. It is
// not linked yet: the caller appends it, or frees it if that fails.
DeviceRecord* DeviceList::newRecord(const DeviceSettings& settings, Rasterizer* rasterizer) {
    auto* record = static_cast<DeviceRecord*>(modAlloc(sizeof(DeviceRecord)));
    if (record == nullptr) return nullptr;
    record->settings = settings;
    record->rasterizer = rasterizer;
    return record;
}

// The device is released before its rasterizer is deleted. A record without a rasterizer is just
// freed.
void DeviceList::destroyRecord(DeviceRecord* record) {
    if (record->rasterizer != nullptr) {
        record->rasterizer->rastReleaseDevice();
        delete record->rasterizer;
    }
    modFree(record);
}

// Does nothing on an empty list, so callers handle the single-device case first.
template <typename Fn>
void DeviceList::forEachRasterizer(Fn fn) {
    for (ListNode* node = list_.first(); node != nullptr; node = node->next) {
        auto* record = static_cast<DeviceRecord*>(node->data);
        if (record != nullptr && record->rasterizer != nullptr) fn(record->rasterizer);
    }
}

int DeviceList::mltGetAdapterCount() {
    Rasterizer* current = gfxModuleState().rasterizer;
    return current != nullptr ? current->rastGetAdapterCount() : -1;
}

int DeviceList::mltGetCurrentDevice() { return gfxModuleState().deviceSettings.adapter; }

// The new device is made before an existing device of the same adapter is released, so that a
// creation that fails leaves that device as it was (and current, when it was current); the failed
// rasterizer is deleted. The new record and its list node are had before anything is released.
int DeviceList::mltCreateDevice(WindowHandle window, const DeviceSettings* settings) {
    if (settings == nullptr) return 0;
    GfxModuleState& state = gfxModuleState();
    if (window == nullptr) window = moduleGlobals().windowHandle;
    // The first device has no record yet. It is entered before a second one joins, because a
    // non-empty list makes the broadcasts stop using the module state and they would then miss it.
    if (list_.count() == 0) {
        DeviceRecord* first = newRecord(state.deviceSettings, state.rasterizer);
        if (first == nullptr || !list_.listAppend(first)) {
            modFree(first);
            dbgPrint("...failed to create new Device! DeviceID = %d", state.deviceSettings.adapter);
            return 0;
        }
    }
    DeviceRecord* old = find(settings->adapter);
    // Byte-identical settings need no new device. This reports success without making that device
    // current.
    if (old != nullptr && std::memcmp(&old->settings, settings, sizeof(DeviceSettings)) == 0) return 1;

    const DeviceSettings savedSettings = state.deviceSettings;
    Rasterizer* const savedRasterizer = state.rasterizer;
    auto restore = [&] {
        state.deviceSettings = savedSettings;
        state.rasterizer = savedRasterizer;
    };
    // The creation calls below take no settings, so the wanted ones go into the module state
    // first.
    state.deviceSettings = *settings;
    Rasterizer* created = rasterizerCreate();
    if (created == nullptr) {
        dbgPrint("...failed to create rasterizer!");
        restore();
        return 0;
    }
    state.rasterizer = created;
    if (!created->rastCreateDevice(window)) {
        dbgPrint("...failed to initalize rasterizer!");
        state.rasterizer = savedRasterizer;
        delete created;
        restore();
        return 0;
    }
    // The limit is kept per rasterizer, so a new one has to be given the module's value.
    created->rastSetTextureSizeLimit(state.textureSizeLimit);
    // The settings as device creation settled them.
    DeviceRecord* record = newRecord(state.deviceSettings, created);
    if (record == nullptr || !list_.listAppend(record)) {
        dbgPrint("...failed to create new Device! DeviceID = %d", settings->adapter);
        modFree(record);
        delete created;
        restore();
        return 0;
    }
    bool keepNew = false;
    if (old != nullptr) {
        // When the replaced device was the current one, the saved pointer is about to be deleted,
        // so the new device must stay current.
        keepNew = old->rasterizer == savedRasterizer;
        // Old and new records can share an adapter id at this point, so the old one is found by
        // address rather than by id.
        if (list_.listFind(matchRecord, old)) list_.listRemoveCurrent();
        destroyRecord(old);
    }
    // A device going full screen may have cost the others their devices.
    if (settings->fullScreen)
        for (ListNode* node = list_.first(); node != nullptr; node = node->next) {
            auto* other = static_cast<DeviceRecord*>(node->data);
            if (other != record && other->settings.adapter != record->settings.adapter &&
                other->rasterizer != nullptr)
                other->rasterizer->rastRestoreDevice();
        }
    // With adapter 0 current, creating adapter 1 returns to 0 here; re-creating adapter 0 skips
    // this and keeps the new rasterizer.
    if (!keepNew) restore();
    return 1;
}

int DeviceList::mltSelectDevice(int deviceId) {
    GfxModuleState& state = gfxModuleState();
    // Also lets the sole device be selected while it has no record.
    if (deviceId == state.deviceSettings.adapter) return 1;
    DeviceRecord* record = find(deviceId);
    if (record == nullptr || record->rasterizer == nullptr) return 0;
    state.deviceSettings = record->settings;
    state.rasterizer = record->rasterizer;
    return 1;
}

void DeviceList::deviceListApplySettings(const DeviceSettings* settings) {
    if (settings == nullptr) return;
    GfxModuleState& state = gfxModuleState();
    if (list_.count() == 0) {
        // With adapter 0 current, settings for adapter 1 are ignored rather than applied to the
        // wrong device.
        if (settings->adapter == state.deviceSettings.adapter && state.rasterizer != nullptr)
            state.rasterizer->rastUpdateSettings(settings);
        return;
    }
    DeviceRecord* record = find(settings->adapter);
    if (record != nullptr && record->rasterizer != nullptr) record->rasterizer->rastUpdateSettings(settings);
}

int DeviceList::deviceListCreateRenderTargetTexture(int id, int width, int height, int format) {
    if (list_.count() == 0) {
        Rasterizer* r = gfxModuleState().rasterizer;
        return r != nullptr ? r->rastCreateRenderTargetTexture(id, width, height, format) : 0;
    }
    int result = 0;
    // The OR does not short-circuit, so later devices are still called after one succeeds. Results
    // 1 and 0 give 1, so a nonzero result does not prove that every device has the texture.
    forEachRasterizer(
        [&](Rasterizer* r) { result |= r->rastCreateRenderTargetTexture(id, width, height, format); });
    return result;
}

int DeviceList::deviceListRegisterTexture(int id, Image* image, int mipLevels) {
    if (list_.count() == 0) {
        Rasterizer* r = gfxModuleState().rasterizer;
        return r != nullptr ? r->rastRegisterTexture(id, image, mipLevels) : 0;
    }
    int result = 0;
    forEachRasterizer([&](Rasterizer* r) { result |= r->rastRegisterTexture(id, image, mipLevels); });
    return result;
}

int DeviceList::deviceListClearTextureSlot(int id) {
    if (list_.count() == 0) {
        Rasterizer* r = gfxModuleState().rasterizer;
        return r != nullptr ? r->rastClearTextureSlot(id) : 0;
    }
    int result = 0;
    forEachRasterizer([&](Rasterizer* r) { result |= r->rastClearTextureSlot(id); });
    return result;
}

void DeviceList::deviceListUnregisterTexture(int id) {
    if (list_.count() == 0) {
        if (Rasterizer* r = gfxModuleState().rasterizer) r->rastUnregisterTexture(id);
        return;
    }
    forEachRasterizer([&](Rasterizer* r) { r->rastUnregisterTexture(id); });
}

void DeviceList::deviceListSetTexturePriority(int id, int priority, int preload) {
    if (list_.count() == 0) {
        if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSetTexturePriority(id, priority, preload);
        return;
    }
    forEachRasterizer([&](Rasterizer* r) { r->rastSetTexturePriority(id, priority, preload); });
}

int DeviceList::deviceListCreateFont(const TextFontSettings* settings) {
    if (list_.count() == 0) {
        Rasterizer* r = gfxModuleState().rasterizer;
        return r != nullptr ? r->rastCreateFont(settings) : -1;
    }
    int result = -1;
    forEachRasterizer([&](Rasterizer* r) {
        const int index = r->rastCreateFont(settings);
        // The font is created on each device before this test, whatever the result so far. Indices
        // 1 and then 0 give 1, so the returned index need not match the one on later devices.
        if (result == -1) result = index;
    });
    return result;
}

void DeviceList::deviceListShutdown() {
    GfxModuleState& state = gfxModuleState();
    if (list_.count() == 0) {
        if (state.rasterizer != nullptr) {
            state.rasterizer->rastReleaseDevice();
            delete state.rasterizer;
        }
    } else {
        // Destroying a record leaves its list node intact, so the walk can still read next; the
        // nodes go afterwards.
        for (ListNode* node = list_.first(); node != nullptr; node = node->next)
            destroyRecord(static_cast<DeviceRecord*>(node->data));
        list_.listClear();
    }
    // The rasterizer it pointed to has been deleted in either branch. With the list empty too, a
    // second shutdown finds nothing to do.
    state.rasterizer = nullptr;
}

// Leaves the module state alone, so the current rasterizer stays usable and later calls reach it
// through the empty-list path.
void DeviceList::deviceListClear() {
    for (ListNode* node = list_.first(); node != nullptr; node = node->next) modFree(node->data);
    list_.listClear();
}
