/*
 * Collects the distinct full-screen modes that each Direct3D adapter can show with hardware
 * support, and answers queries from that stored list. build opens a Direct3D object just for the
 * call and passes it to buildFrom, which fills, filters and sorts one block per adapter. The list
 * owns these blocks and clear frees them, so a pointer from d3dGetAdapterInfo ends with the next
 * build or clear. The queries never go back to Direct3D.
 */
#include "devices/Surfacedev/adapter_list.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/d3d9/d3d9.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace d3d9 = plat::d3d9;

void AdapterList::build() {
    // Cleared here as well as in buildFrom, so that a failed creation leaves an empty list and not
    // the previous one.
    clear();
    d3d9::Object* d3d = d3d9::Direct3DCreate9(d3d9::kSdkVersion);
    if (d3d == nullptr) {
        dbgPrint("Unable to create Direct3D8 Object!");
        return;
    }
    buildFrom(*d3d);
    d3d->Release();
}

void AdapterList::buildFrom(d3d9::Object& d3d) {
    clear();
    const uint32_t count = d3d.GetAdapterCount();
    for (uint32_t adapter = 0; adapter < count; ++adapter) {
        auto* info = static_cast<AdapterInfo*>(modAlloc(sizeof(AdapterInfo)));
        if (info == nullptr) {
            dbgPrint("Unable to allocate memory for new adapter driver info!");
            continue;
        }
        // Gives a mode count of 0 and an empty description, which stays empty when the identifier
        // cannot be read.
        std::memset(info, 0, sizeof *info);
        d3d9::AdapterIdentifier id;
        if (!d3d9::failed(d3d.GetAdapterIdentifier(adapter, 0, &id)))
            strCopy(info->description, id.description, sizeof info->description);

        // Declared outside the format loop on purpose: once the table has overflowed, the modes of
        // the next format are not read either, and the message is printed once per adapter.
        bool full = false;
        const struct {
            uint32_t format;
            int32_t bits;
        } formats[] = {{d3d9::kFmtR5G6B5, 16}, {d3d9::kFmtX8R8G8B8, 32}};
        for (const auto& f : formats) {
            const uint32_t modes = d3d.GetAdapterModeCount(adapter, f.format);
            for (uint32_t i = 0; i < modes && !full; ++i) {
                d3d9::DisplayMode m;
                if (d3d9::failed(d3d.EnumAdapterModes(adapter, f.format, i, &m))) continue;
                const auto w = static_cast<int32_t>(m.width);
                const auto h = static_cast<int32_t>(m.height);
                // 640 x 400 and 1024 x 768 pass; 768 x 1024 is dropped because it is taller than
                // wide.
                if (w < 640 || h < 400 || w < h) continue;
                if (d3d9::failed(d3d.CheckDeviceType(adapter, d3d9::kDevTypeHal, f.format, f.format, 0)))
                    continue;
                const DisplayMode mode{f.bits, w, h};
                const DisplayMode* begin = info->modes;
                const DisplayMode* end = begin + info->modeCount;
                // Direct3D lists a size once for each refresh rate, and the rate is not stored, so
                // 1024 x 768 at 60 and at 75 Hz would otherwise appear twice.
                if (std::any_of(begin, end, [&](const DisplayMode& d) {
                        return d.bitsPerPixel == mode.bitsPerPixel && d.width == mode.width &&
                               d.height == mode.height;
                    }))
                    continue;
                // Tested after the duplicate check, so a repeated mode does not count as an
                // overflow of a full table.
                if (info->modeCount == kAdapterMaxModes) {
                    dbgPrint("Too many modes for 3d device %s, NumNodes = %d!", info->description,
                             info->modeCount);
                    full = true;
                    break;
                }
                info->modes[info->modeCount++] = mode;
            }
        }
        // Mode numbers given to d3dGetMode refer to this order: 32-bit 800 x 600, then 32-bit 1024
        // x 768, then 16-bit 640 x 480.
        std::sort(info->modes, info->modes + info->modeCount, [](const DisplayMode& a, const DisplayMode& b) {
            if (a.bitsPerPixel != b.bitsPerPixel) return a.bitsPerPixel > b.bitsPerPixel;
            if (a.width != b.width) return a.width < b.width;
            return a.height < b.height;
        });
        try {
            // The list owns the block only once this succeeds; when it throws, the block is freed
            // here because clear would never reach it.
            adapters_.push_back(info);
        } catch (const std::bad_alloc&) {
            dbgPrint("Unable to append Display3D adapter info!");
            modFree(info);
        }
    }
}

void AdapterList::clear() {
    for (AdapterInfo* info : adapters_) modFree(info);
    adapters_.clear();
}

int AdapterList::d3dGetAdapterCount() { return static_cast<int>(adapters_.size()); }

const AdapterInfo* AdapterList::d3dGetAdapterInfo(int adapter) {
    if (adapter < 0 || adapter >= d3dGetAdapterCount()) return nullptr;
    return adapters_[static_cast<size_t>(adapter)];
}

int AdapterList::d3dGetModeCount(int adapter) {
    const AdapterInfo* info = d3dGetAdapterInfo(adapter);
    return info != nullptr ? info->modeCount : 0;
}

// With a bad adapter, a bad mode or no target nothing is written, so the caller's mode keeps its
// old content.
void AdapterList::d3dGetMode(int adapter, int mode, DisplayMode* out) {
    const AdapterInfo* info = d3dGetAdapterInfo(adapter);
    if (info == nullptr || out == nullptr || mode < 0 || mode >= info->modeCount) return;
    *out = info->modes[mode];
}
