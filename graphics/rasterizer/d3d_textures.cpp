// Texture slots: registration of images through D3DX (size limit, format choice, DXT1, palettes),
// priority and preload; render-target textures and switching the render target.
#include "graphics/rasterizer/d3d_rasterizer.h"

#include <algorithm>
#include <new>

#include "graphics/imagefile/image.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx.h"
#include "support/module_globals.h"

namespace d3d = plat::d3d9;

namespace {

// The layout of an image's pixels as a device format; unknown codes give kFmtUnknown.
uint32_t sourceFormatOf(int code) {
    switch (code) {
    case kPixelFormatP8: return d3d::kFmtP8;
    case kPixelFormatA8: return d3d::kFmtA8;
    case kPixelFormatL8: return d3d::kFmtL8;
    case kPixelFormatR3G3B2: return d3d::kFmtR3G3B2;
    case kPixelFormatR5G6B5: return d3d::kFmtR5G6B5;
    case kPixelFormatA1R5G5B5: return d3d::kFmtA1R5G5B5;
    case kPixelFormatA4R4G4B4: return d3d::kFmtA4R4G4B4;
    case kPixelFormatA8L8: return d3d::kFmtA8L8;
    case kPixelFormatR8G8B8: return d3d::kFmtR8G8B8;
    case kPixelFormatA8R8G8B8: return d3d::kFmtA8R8G8B8;
    default: return d3d::kFmtUnknown;
    }
}

// Both the clamp on a target's sides and the shared depth surface take their size from this,
// because Direct3D 9 needs a depth surface at least as large as the target it is used with. Change
// one and the other must follow.
constexpr int kRenderTargetSide = 256;

}  // namespace

// Null stands for a refused id as well as for an empty slot. No reference is added, so the pointer
// is good only while the slot keeps its texture.
d3d::Texture* D3DRasterizer::slotTexture(int id) const {
    return validTextureId(id) ? slots_.record(id)->texture : nullptr;
}

void D3DRasterizer::allocateTextureSlots() {
    // Textures of the old slots are released before the array is allocated anew, because the slots
    // hold the references that this class must give back.
    for (int32_t i = 0; i < slots_.count(); ++i) putSlotTexture(i, nullptr);
    slots_.blockArrayAlloc(gfxModuleState().deviceSettings.textureListSize);
    for (int32_t i = 0; i < slots_.count(); ++i) slots_.record(i)->priority = -1;
}

// The slot takes the texture (or becomes empty); a texture it held is released.
void D3DRasterizer::putSlotTexture(int id, d3d::Texture* texture) {
    // The null check on the record lets a caller pass an id that has no slot; the texture then
    // stays with the caller.
    TextureSlot* slot = slots_.record(id);
    if (slot == nullptr) return;
    // Putting back the texture the slot already holds must not release it, since the slot would
    // then keep a dead pointer.
    if (slot->texture != nullptr && slot->texture != texture) slot->texture->Release();
    slot->texture = texture;
    // The marks describe the former texture, so they are reset: a later priority of 0 differs from
    // -1 and reaches the new texture, and preloading can happen again.
    slot->priority = -1;
    slot->preloaded = 0;
}

int D3DRasterizer::rastClearTextureSlot(int id) {
    if (!validTextureId(id)) {
        dbgPrint("Unable to RegisterTexture: Invalid Texture ID %d!", id);
        return 0;
    }
    // The texture list empties a fresh slot whose image it registers later. The slot is the only owner
    // of its texture, so a texture still there is released rather than lost.
    putSlotTexture(id, nullptr);
    return 1;
}

// Chooses a size and device format, creates a managed texture and fills each mip level from the
// image's pixels. The slot changes only at the very end, so after any failure it still holds its
// former texture. Gives 1 on success and 0 otherwise.
int D3DRasterizer::rastRegisterTexture(int id, Image* image, int mipLevels) {
    // The id is checked before anything is made, so that a refused id leaves no texture behind.
    if (!validTextureId(id)) {
        dbgPrint("Unable to RegisterTexture: Invalid Texture ID %d!", id);
        return 0;
    }
    if (device_ == nullptr || image == nullptr || image->pixels() == nullptr) {
        dbgPrint("Unable to RegisterTexture: failed to create texture, size %d x %d!",
                 image != nullptr ? image->width() : 0, image != nullptr ? image->height() : 0);
        return 0;
    }
    const int imageWidth = image->width(), imageHeight = image->height();
    const int code = image->pixelFormatCode();
    const uint32_t sourceFormat = sourceFormatOf(code);
    d3d::PaletteEntry palette[256];
    const uint8_t* imagePalette = image->palette();
    const bool paletted = imagePalette != nullptr && sourceFormat == d3d::kFmtP8;
    if (paletted) {
        // The image keeps four bytes per entry with blue first, while a palette entry starts with
        // red: entry 1 takes its red, green and blue from bytes 6, 5 and 4. Byte 7 is ignored and
        // the entry is made opaque.
        for (int i = 0; i < 256; ++i)
            palette[i] = {imagePalette[4 * i + 2], imagePalette[4 * i + 1], imagePalette[4 * i], 0xFF};
    }

    int width = imageWidth, height = imageHeight;
    // A limit of 0 or less means no limit. Each side is cut on its own, so proportions can change:
    // with a limit of 256, a 1024 x 128 image gets a 256 x 128 texture.
    if (textureSizeLimit_ > 0) {
        width = std::min(width, textureSizeLimit_);
        height = std::min(height, textureSizeLimit_);
    }
    const bool deep = gfxModuleState().deviceSettings.colorDepth == 32;
    uint32_t format;
    // The two 16-bit formats with alpha are kept at either colour depth. A 32-bit image with alpha
    // drops to four bits per channel on a display that is not 32-bit, which keeps some alpha; the
    // remaining codes, palettes included, take the last branch.
    if (code == kPixelFormatA1R5G5B5) {
        format = d3d::kFmtA1R5G5B5;
    } else if (code == kPixelFormatA4R4G4B4) {
        format = d3d::kFmtA4R4G4B4;
    } else if (code == kPixelFormatA8R8G8B8) {
        format = deep ? d3d::kFmtA8R8G8B8 : d3d::kFmtA4R4G4B4;
    } else {
        format = deep ? d3d::kFmtA8R8G8B8 : d3d::kFmtR5G6B5;
    }
    // This overrides the choice above, and only for sources that carry no alpha of their own.
    if (dxt1_ && textureCompression_ && (code == kPixelFormatR5G6B5 || code == kPixelFormatR8G8B8))
        format = d3d::kFmtDxt1;

    d3d::Texture* texture = nullptr;
    // Zero mip levels, which a negative count also becomes, asks D3DX for the full chain down to 1
    // x 1.
    const d3d::Result r = d3d::D3DXCreateTexture(
        device_, static_cast<uint32_t>(std::max(width, 0)), static_cast<uint32_t>(std::max(height, 0)),
        static_cast<uint32_t>(std::max(mipLevels, 0)), 0, format, d3d::kPoolManaged, &texture);
    if (d3d::failed(r) || texture == nullptr) {
        dbgPrint("Unable to RegisterTexture: failed to create texture, size %d x %d!", width, height);
        return 0;
    }
    // Every level is filtered down from the whole image, also when the texture is smaller than it.
    const d3d::Rect sourceRect{0, 0, imageWidth, imageHeight};
    // The count is read back from the texture because the requested number may have been 0: a full
    // chain for 256 x 256 has 9 levels.
    const uint32_t levels = texture->GetLevelCount();
    for (uint32_t level = 0; level < levels; ++level) {
        d3d::Surface* surface = nullptr;
        if (d3d::failed(texture->GetSurfaceLevel(level, &surface)) || surface == nullptr) {
            dbgPrint("Unable to RegisterTexture: failed to get surface level %d!", static_cast<int>(level));
            texture->Release();
            return 0;
        }
        const d3d::Result loaded = d3d::D3DXLoadSurfaceFromMemory(
            surface, nullptr, nullptr, image->pixels(), sourceFormat,
            static_cast<uint32_t>(image->rowPitch()), paletted ? palette : nullptr, &sourceRect,
            d3d::kXFilterTriangle | d3d::kXFilterMirror | d3d::kXFilterDither, 0);
        // GetSurfaceLevel added a reference, so it is given back before the result is tested and
        // both paths are covered.
        surface->Release();
        if (d3d::failed(loaded)) {
            dbgPrint("Unable to RegisterTexture: failed to load texture, surface level %d!",
                     static_cast<int>(level));
            texture->Release();
            return 0;
        }
    }
    putSlotTexture(id, texture);
    return 1;
}

void D3DRasterizer::rastUnregisterTexture(int id) {
    if (!validTextureId(id)) {
        dbgPrint("Unable to UnregisterTexture: Invalid Texture ID %d!", id);
        return;
    }
    putSlotTexture(id, nullptr);
}

void D3DRasterizer::rastSetTexturePriority(int id, int priority, int preload) {
    if (!validTextureId(id)) {
        dbgPrint("Unable to SetTexturePriority: Invalid Texture ID %d!", id);
        return;
    }
    TextureSlot* slot = slots_.record(id);
    if (slot->texture == nullptr) return;
    const auto wanted = static_cast<int16_t>(priority);
    // The slot remembers the last priority, so repeating the same one costs no device call.
    if (wanted != slot->priority) {
        slot->priority = wanted;
        slot->texture->SetPriority(static_cast<uint32_t>(priority));
    }
    if (preload && !slot->preloaded) {
        slot->preloaded = 1;
        slot->texture->PreLoad();
    }
}

// ---- Render targets ----

int D3DRasterizer::rastCreateRenderTargetTexture(int id, int width, int height, int format) {
    if (device_ == nullptr || !renderTargetTextures_ || !validTextureId(id)) return 0;
    // The record belongs to this method until renderTargets_ takes it, so both failure paths below
    // delete it.
    auto* record = new (std::nothrow) RenderTargetRecord{id, width, height, format};
    if (record == nullptr) return 0;
    if (!createRenderTargetTexture(*record)) {
        delete record;
        return 0;
    }
    if (!renderTargets_.arrPush(record)) {
        // An untracked default-pool texture would block the next device reset.
        putSlotTexture(id, nullptr);
        delete record;
        return 0;
    }
    return 1;
}

// The record's texture in its slot (also after every reset): at most the size limit and 256 on each
// side, in the back-buffer format. All render-target textures share one 256 x 256 depth surface.
int D3DRasterizer::createRenderTargetTexture(const RenderTargetRecord& record) {
    // With no size limit, a 512 x 128 request becomes 256 x 128.
    int w = record.width, h = record.height;
    if (textureSizeLimit_ > 0) {
        w = std::min(w, textureSizeLimit_);
        h = std::min(h, textureSizeLimit_);
    }
    w = std::clamp(w, 0, kRenderTargetSide);
    h = std::clamp(h, 0, kRenderTargetSide);
    d3d::Texture* texture = nullptr;
    const d3d::Result r = d3d::D3DXCreateTexture(device_, static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                                 1, d3d::kUsageRenderTarget, present_.backBufferFormat,
                                                 d3d::kPoolDefault, &texture);
    if (d3d::failed(r) || texture == nullptr) {
        dbgPrint("...failed to create RenderToSurface Texture! <HRESULT: %d>", r);
        return 0;
    }
    putSlotTexture(record.textureId, texture);
    // One depth surface serves all targets, so it is made with the first and again only after
    // releaseRenderTargetSurfaces has cleared it.
    if (renderTargetDepth_ == nullptr)
        device_->CreateDepthStencilSurface(kRenderTargetSide, kRenderTargetSide,
                                           present_.autoDepthStencilFormat, d3d::kMultiSampleNone, 0, 1,
                                           &renderTargetDepth_, nullptr);
    return 1;
}

// A valid id sends drawing to that slot's texture, and an invalid one sends it back to the screen.
// The screen's surfaces are saved on leaving it and kept while drawing moves from texture to
// texture, so one call with an invalid id restores them.
void D3DRasterizer::rastSetRenderTarget(int id) {
    if (device_ == nullptr) return;
    const bool valid = validTextureId(id);
    d3d::Texture* texture = valid ? slots_.record(id)->texture : nullptr;
    // A slot without a texture changes nothing: the device keeps drawing where it draws.
    if (valid && texture == nullptr) return;
    if (renderTargetSurface_ == nullptr) {
        // The saved back buffer is tested too, because a failed GetSurfaceLevel below leaves it
        // saved with no target surface held. Saving again would overwrite the pointers and lose
        // their references.
        if (valid && savedBackBuffer_ == nullptr) {
            device_->GetRenderTarget(0, &savedBackBuffer_);
            if (!d3d::failed(device_->GetDepthStencilSurface(&savedDepthStencil_)))
                device_->SetDepthStencilSurface(renderTargetDepth_);
        }
    } else {
        renderTargetSurface_->Release();
        renderTargetSurface_ = nullptr;
    }
    if (valid) {
        if (d3d::failed(texture->GetSurfaceLevel(0, &renderTargetSurface_))) {
            renderTargetSurface_ = nullptr;
            return;
        }
        if (d3d::failed(device_->SetRenderTarget(0, renderTargetSurface_)))
            dbgPrint("...failed to set render target to texture %d!", id);
        resetStateCaches();
        return;
    }
    // Back to the screen.
    if (savedDepthStencil_ != nullptr) {
        // The device takes its own reference when a surface is set, so the saved one can be
        // released after that. The null pointer lets the next switch save afresh.
        device_->SetDepthStencilSurface(savedDepthStencil_);
        savedDepthStencil_->Release();
        savedDepthStencil_ = nullptr;
    }
    if (savedBackBuffer_ != nullptr) {
        device_->SetRenderTarget(0, savedBackBuffer_);
        savedBackBuffer_->Release();
        savedBackBuffer_ = nullptr;
    }
    resetStateCaches();
}

// References to the back buffer or to default-pool surfaces make a device reset fail, so they are
// all dropped here. The pointers become null, which makes a second call harmless.
void D3DRasterizer::releaseRenderTargetSurfaces() {
    auto release = [](d3d::Surface*& surface) {
        if (surface != nullptr) surface->Release();
        surface = nullptr;
    };
    release(savedBackBuffer_);
    release(renderTargetSurface_);
    release(savedDepthStencil_);
    release(renderTargetDepth_);
}
