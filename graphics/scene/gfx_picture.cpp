/*
 * Loads an image file, cuts it into textures that fit the device and draws them side by side as
 * one picture. The constructor does all the loading: it records the size, makes and fills one
 * texture per tile, and then releases the image. The drawing methods only walk the tile list and
 * pass each usable texture to the engine. Each tile owns its texture until the destructor returns
 * it to the texture list.
 */
#include "graphics/scene/gfx_picture.h"

#include <cstring>

#include "graphics/devices/texture_list.h"
#include "graphics/imagefile/image.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/rasterizer.h"
#include "graphics/scene/engine_calls.h"
#include "support/module_globals.h"
#include "support/paths.h"

namespace {

constexpr int kPathSize = 260;

// Copies a region of the image into a tile texture's pixels: byte for byte when the tile has the
// image's depth (alpha kept), else converted to the tile's format (paletted images).
void copyRegion(Image& image, void* pixels, int pitch, const PixelFormatDescriptor& format, int x, int y,
                int width, int height) {
    const int bits = image.bitsPerPixel();
    // Equal depth allows a plain copy of rows. Each side steps by its own pitch, since the image
    // row spans the whole picture and the tile row only its part; at 24 bits, a tile at x 256
    // starts 768 bytes into the row.
    if (bits == format.bitsPerPixel) {
        const int bytes = bits / 8;
        const uint8_t* in = image.pixels();
        auto* out = static_cast<uint8_t*>(pixels);
        for (int row = 0; row < height; ++row)
            std::memcpy(out + static_cast<size_t>(row) * pitch,
                        in + static_cast<size_t>(y + row) * image.rowPitch() + static_cast<size_t>(x) * bytes,
                        static_cast<size_t>(width) * bytes);
        return;
    }
    // The right and bottom edges are exclusive: x 256 with width 88 gives 256 to 344.
    const ImageRect rect{x, y, x + width, y + height};
    image.copyRectToBuffer(pixels, pitch, format, &rect, nullptr);
}

}  // namespace

GfxPicture* pictureCreate(const char* file) { return new GfxPicture(file); }

// Every early return leaves a usable object that has no tiles and draws nothing.
GfxPicture::GfxPicture(const char* file) {
    if (file == nullptr || file[0] == 0) return;
    char name[kPathSize];
    pathSetDefaultExtension(file, "TGA", name, sizeof name);
    GfxImageFiles files;
    Image* image = imageLoad(files.files(), name);
    // An image can come back and still be invalid; it must be released all the same.
    if (image == nullptr || !image->isValid()) {
        dbgPrint("Failed to load texture %s!", file);
        if (image != nullptr) image->release();
        return;
    }
    GfxModuleState& state = gfxModuleState();
    // Stays 0 without a rasterizer, which ends the load below with the size known but no tiles.
    const int m = state.rasterizer != nullptr ? state.rasterizer->rastGetMaxTextureSize() : 0;
    // Must be set before the first addTile, which divides by both values.
    width_ = image->width();
    height_ = image->height();
    TextureList* textures = state.textures;
    if (textures == nullptr || m <= 0) {
        image->release();
        return;
    }
    if (width_ <= m && height_ <= m) {
        // The devices take the whole image; the texture list keeps no copy of it.
        addTile(textures->texListCreateFromImage(image, 1), 0, 0, width_, height_);
        image->release();
        return;
    }
    // With m = 256, a width of 600 gives nx 2 and rx 88, so 3 columns of 256, 256 and 88. A width
    // of 512 leaves rx 0 and gives exactly 2 columns, with no empty strip at the edge.
    const int nx = width_ / m, rx = width_ - nx * m;
    const int ny = height_ / m, ry = height_ - ny * m;
    const int columns = nx + (rx > 0 ? 1 : 0), rows = ny + (ry > 0 ? 1 : 0);
    tiles_.arrReserve(columns * rows);
    // Tiles of a paletted image take 24 bits.
    const int depth = image->bitsPerPixel();
    // Keeping 16, 24 or 32 bits lets copyRegion take its plain copy; an 8-bit image gets 24 and
    // goes through the conversion.
    const int bits = depth == 16 || depth == 24 || depth == 32 ? depth : 24;
    for (int row = 0; row < rows; ++row) {
        // Only the last row can be shorter, and only if there is a remainder; the column width
        // below follows the same rule.
        const int th = (row == rows - 1 && ry > 0) ? ry : m;
        for (int column = 0; column < columns; ++column) {
            const int tw = (column == columns - 1 && rx > 0) ? rx : m;
            const int x = column * m, y = row * m;
            int texture = textures->texListCreateEmpty(tw, th, bits, 1);
            void* pixels = nullptr;
            if (texture >= 0 && textures->texListLock(texture, &pixels)) {
                copyRegion(*image, pixels, textures->texListGetPitch(texture),
                           *textures->texListGetPixelFormat(texture), x, y, tw, th);
                textures->texListUnlock(texture, &pixels);
            } else if (texture >= 0) {
                // A texture that cannot be locked has no pixels, so it is given back at once. The
                // tile is still added with -1, which drawing and the destructor skip, so the other
                // tiles keep their places.
                textures->texListRelease(texture);
                texture = -1;
            }
            addTile(texture, x, y, tw, th);
        }
    }
    image->release();
}

// Textures can be returned only while the module state has a texture list; the tile records are
// freed either way.
GfxPicture::~GfxPicture() {
    TextureList* textures = gfxModuleState().textures;
    for (int32_t i = 0; i < tiles_.count(); ++i) {
        auto* t = static_cast<PictureTile*>(tiles_.item(i));
        if (t->texture >= 0 && textures != nullptr) textures->texListRelease(t->texture);
        modFree(t);
    }
    tiles_.arrClear();
}

// Takes over the texture: if the tile cannot be allocated or stored, the texture is released here,
// so the constructor has nothing to undo. The fractions place the tile within the whole image: x
// 512 and width 88 of 600 become about 0.853 and 0.147.
void GfxPicture::addTile(int32_t texture, int32_t x, int32_t y, int32_t width, int32_t height) {
    auto* t = static_cast<PictureTile*>(modAlloc(sizeof(PictureTile)));
    if (t == nullptr) {
        if (texture >= 0 && gfxModuleState().textures != nullptr)
            gfxModuleState().textures->texListRelease(texture);
        return;
    }
    *t = {texture,
          x,
          y,
          width,
          height,
          static_cast<float>(x) / static_cast<float>(width_),
          static_cast<float>(y) / static_cast<float>(height_),
          static_cast<float>(width) / static_cast<float>(width_),
          static_cast<float>(height) / static_cast<float>(height_)};
    // On failure nothing else would hold the tile or its texture, so both are given up here.
    if (!tiles_.arrPush(t)) {
        if (texture >= 0 && gfxModuleState().textures != nullptr)
            gfxModuleState().textures->texListRelease(texture);
        modFree(t);
    }
}

// Draws at the image's own pixel size: at x 10, a tile whose offset is 512 lands at 522.
void GfxPicture::pictureDraw(int x, int y) {
    GfxEngineCalls* engine = gfxModuleState().engine;
    if (engine == nullptr) return;
    for (int32_t i = 0; i < tiles_.count(); ++i) {
        const auto* t = static_cast<const PictureTile*>(tiles_.item(i));
        if (t->texture >= 0) engine->gfxDrawImage(x + t->x, y + t->y, t->width, t->height, t->texture, 0);
    }
}

void GfxPicture::pictureDrawRel(float x, float y, float w, float h) {
    GfxEngineCalls* engine = gfxModuleState().engine;
    if (engine == nullptr) return;
    for (int32_t i = 0; i < tiles_.count(); ++i) {
        const auto* t = static_cast<const PictureTile*>(tiles_.item(i));
        if (t->texture >= 0)
            engine->gfxDrawImageRel(x + w * t->fx, y + h * t->fy, w * t->fwidth, h * t->fheight, t->texture,
                                    0);
    }
}
