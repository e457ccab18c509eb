// Screen capture: the displayed picture (the front buffer, so the last presented frame with its
// fade) copied into a 24-bit BMP image and written to a file.
#include "graphics/rasterizer/d3d_rasterizer.h"

#include "graphics/imagefile/image.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "platform/d3d9/d3d9.h"
#include "support/module_globals.h"

namespace d3d = plat::d3d9;

// Returns what the image's save returns, or 0 when an earlier step fails. Each failure after the
// image is made still reaches the release of what was created so far.
int D3DRasterizer::rastTakeScreenShot(const char* fileName) {
    if (device_ == nullptr || fileName == nullptr) return 0;
    const uint32_t width = present_.backBufferWidth, height = present_.backBufferHeight;
    Image* image = bmpImageCreate(static_cast<int>(width), static_cast<int>(height), 24);
    if (image == nullptr) return 0;
    if (!image->isValid()) {
        image->release();
        return 0;
    }
    // Describes the locked pixels to copyFromBuffer. It has to name the same format as the surface
    // below, while the image itself holds 24 bits per pixel.
    PixelFormatDescriptor format;
    pixelFormatFromCode(format, kPixelFormatA8R8G8B8);

    int result = 0;
    d3d::Surface* surface = nullptr;
    // GetFrontBufferData accepts only a system-memory surface in this format, whatever the back
    // buffer uses.
    const d3d::Result created = device_->CreateOffscreenPlainSurface(width, height, d3d::kFmtA8R8G8B8,
                                                                     d3d::kPoolSystemMem, &surface, nullptr);
    if (d3d::failed(created) || surface == nullptr) {
        dbgPrint("gfxTakeScreenShot: CreateOffscreenPlainSurface Failed! <HRESULT: %d>", created);
    } else {
        const d3d::Result read = device_->GetFrontBufferData(0, surface);
        d3d::LockedRect locked;
        d3d::Result lockResult = d3d::kOk;
        if (d3d::failed(read)) {
            dbgPrint("gfxTakeScreenShot: GetFrontBufferData Failed! <HRESULT: %d>", read);
        } else if (d3d::failed(lockResult = surface->LockRect(&locked, nullptr,
                                                              d3d::kLockNoSysLock | d3d::kLockReadOnly)) ||
                   locked.bits == nullptr) {
            dbgPrint("gfxTakeScreenShot: LockRect Failed! <HRESULT: %d>", lockResult);
        } else {
            // Rows may be padded, so the pitch is passed along: 800 pixels take 3200 bytes, but
            // the next row can start later.
            const int copied = image->copyFromBuffer(locked.bits, locked.pitch, format);
            // Unlocked before the result is tested, so a failed copy does not leave the surface
            // locked.
            surface->UnlockRect();
            if (!copied) {
                dbgPrint("gfxTakeScreenShot: imgCopyBufferToImage Failed!");
            } else {
                GfxImageFiles files;
                result = image->save(files.files(), fileName);
            }
        }
        surface->Release();
    }
    image->release();
    return result;
}
