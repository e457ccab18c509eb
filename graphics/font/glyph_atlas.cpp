/*
 * Lays out the cells of all characters first, then draws them with GDI into a bitmap and packs its
 * pixels into 16-bit texels. The layout works from measured sizes alone, so it can be repeated at
 * a doubled size before any bitmap exists. Cell coordinates are fractions of the final side
 * length, and the font keeps them after the texels are gone. On failure the result has size 0 and
 * no texels.
 */
#include "graphics/font/glyph_atlas.h"

#include <cmath>

#include "graphics/rasterizer/raster_font.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"

namespace gdi = plat::gdi;

namespace {

struct Measured {
    int width;
    int height;
};

// Places every character left to right in rows of the cell height; false when a row falls below
// the bottom.
bool layout(const Measured* sizes, int size, GlyphAtlas& out, int* xs, int* ys) {
    int x = 0, y = 0;
    bool fits = true;
    for (int i = 0; i < kGlyphCount; ++i) {
        // One texel stays free to the right of each cell and below each row, so neighbours never
        // touch. At size 256 and x = 240 a width of 15 still fits (240 + 15 + 1 = 256), while 16
        // starts a new row.
        if (x + sizes[i].width + 1 > size) {
            y += sizes[i].height + 1;
            x = 0;
        }
        xs[i] = x;
        ys[i] = y;
        // The loop goes on after a miss, because the caller needs every position to tell which
        // cells to cut.
        if (y + sizes[i].height > size) fits = false;
        const float s = static_cast<float>(size);
        out.cells[i] = {static_cast<float>(x) / s, static_cast<float>(y) / s,
                        static_cast<float>(x + sizes[i].width) / s,
                        static_cast<float>(y + sizes[i].height) / s};
        x += sizes[i].width + 1;
    }
    return fits;
}

}  // namespace

int glyphAtlasPreferredSize(int pixelHeight) {
    return pixelHeight < 21 ? 256 : pixelHeight < 41 ? 512 : 1024;
}

bool glyphAtlasBuild(const char* face, int pixelHeight, int flags, int maxTextureSize, GlyphAtlas& out) {
    out = GlyphAtlas{};
    int size = glyphAtlasPreferredSize(pixelHeight);
    if (maxTextureSize > 0 && size > maxTextureSize) {
        // A height of 48 prefers 1024; on a device limited to 512 the scale is 0.5 and the font is
        // made 24 high.
        out.scale = static_cast<float>(maxTextureSize) / static_cast<float>(size);
        size = maxTextureSize;
    }
    gdi::LogFont description;
    const float height = static_cast<float>(pixelHeight) * out.scale;
    description.height = height < 1.0f ? 1 : height > 4096.0f ? 4096 : static_cast<int>(height);
    description.weight = (flags & kFontBold) ? gdi::kFwBold : gdi::kFwNormal;
    description.italic = (flags & kFontItalic) != 0;
    description.quality = gdi::kAntialiasedQuality;
    description.faceName = face != nullptr ? face : "";
    gdi::Font* font = gdi::createFont(description);
    if (font == nullptr) return false;
    gdi::DeviceContext* dc = gdi::createCompatibleDc(nullptr);
    if (dc == nullptr) {
        gdi::deleteObject(font);
        return false;
    }
    dc->selectObject(font);
    dc->setMapMode(gdi::kMmText);
    dc->setTextColor(gdi::rgb(255, 255, 255));
    dc->setBkColor(0);
    dc->setTextAlign(gdi::kTaLeft | gdi::kTaTop);

    Measured sizes[kGlyphCount];
    for (int i = 0; i < kGlyphCount; ++i) {
        const char c = static_cast<char>(kGlyphFirst + i);
        gdi::Size extent;
        dc->getTextExtentPoint(&c, 1, &extent);
        sizes[i] = {extent.cx, extent.cy};
    }
    // A larger texture before cutting rows off, as far as the device goes.
    int xs[kGlyphCount], ys[kGlyphCount];
    while (!layout(sizes, size, out, xs, ys) && size * 2 <= maxTextureSize) size *= 2;

    bool ok = false;
    void* bits = nullptr;
    gdi::Bitmap* bitmap = gdi::createDibSection(size, size, &bits);
    if (bitmap != nullptr) {
        dc->selectObject(bitmap);
        for (int i = 0; i < kGlyphCount; ++i) {
            // The empty cell also has zero width, so a cut character takes no room in drawn or
            // measured text.
            if (ys[i] + sizes[i].height > size) {
                out.cells[i] = {0.0f, 0.0f, 0.0f, 0.0f};
                ++out.cutRows;
                continue;
            }
            const char c = static_cast<char>(kGlyphFirst + i);
            const gdi::Rect cell{xs[i], ys[i], xs[i] + sizes[i].width, ys[i] + sizes[i].height};
            dc->extTextOut(xs[i], ys[i], gdi::kEtoOpaque, &cell, &c, 1);
        }
        out.size = size;
        out.texels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
        for (int y = 0; y < size; ++y) {
            const uint32_t* row = bitmap->row(y);
            uint16_t* texel = out.texels.data() + static_cast<size_t>(y) * static_cast<size_t>(size);
            for (int x = 0; x < size; ++x) {
                // White text on black makes the low byte the coverage, of which the top four bits
                // are kept: 0x80 becomes 0x8FFF, and anything below 0x10 becomes 0.
                const auto a = static_cast<uint16_t>((row[x] & 0xFFu) >> 4);
                texel[x] = a != 0 ? static_cast<uint16_t>(a << 12 | 0x0FFF) : 0;
            }
        }
        ok = true;
    }
    // The context goes first, since GDI does not delete a bitmap or font that is still selected
    // into one.
    gdi::deleteDc(dc);
    if (bitmap != nullptr) gdi::deleteObject(bitmap);
    gdi::deleteObject(font);
    return ok;
}
