// Drawing on bitmap surfaces: GDI lines, rectangles, polygons and text through the surface's device
// context, text measuring, and panels (a shaded copy of the background under the surface).
#include <algorithm>
#include <vector>

#include "devices/Surfacedev/bitmap_surface.h"
#include "devices/Surfacedev/text_render.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"
#include "platform/sd7/surface.h"
#include "support/module_globals.h"

namespace gdi = plat::gdi;
namespace sd7 = plat::sd7;

namespace {

// The surface's device context for a scope.
class SurfaceDc {
public:
    // Both a null surface and a failed getDC leave get() null, so callers need one test only.
    explicit SurfaceDc(sd7::Surface* surface) : surface_(surface) {
        if (surface_ != nullptr && sd7::failed(surface_->getDC(&dc_))) dc_ = nullptr;
    }
    ~SurfaceDc() {
        if (dc_ != nullptr) surface_->releaseDC(dc_);
    }
    SurfaceDc(const SurfaceDc&) = delete;
    SurfaceDc& operator=(const SurfaceDc&) = delete;
    gdi::DeviceContext* get() const { return dc_; }

private:
    sd7::Surface* surface_;
    gdi::DeviceContext* dc_ = nullptr;
};

// Selects an object for a scope and deletes it afterwards (stock objects are left alone).
class Selected {
public:
    // Remembers the previous selection for the destructor. Declare it after the SurfaceDc, so that
    // it is destroyed before the context is released.
    Selected(gdi::DeviceContext& dc, gdi::Object* object) : dc_(dc), object_(object) {
        if (object_ != nullptr) old_ = dc_.selectObject(object_);
    }
    // The old object goes back first, because GDI does not delete a pen or brush still selected
    // into a device context.
    ~Selected() {
        if (object_ == nullptr) return;
        if (old_ != nullptr) dc_.selectObject(old_);
        gdi::deleteObject(object_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    gdi::DeviceContext& dc_;
    gdi::Object* object_;
    gdi::Object* old_ = nullptr;
};

// The count must not be negative, or the cast would make a huge length; callers have checked for 2
// or 3 points.
std::vector<gdi::Point> toPoints(const DspPoint* points, int count) {
    std::vector<gdi::Point> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = gdi::Point{points[i].x, points[i].y};
    return out;
}

// The factor of a panel pixel: the transparency inside, the highlight level in the top and left
// bands, the lowlight level in the bottom and right bands; where a top or left band meets a bottom
// or right band, the band whose outer edge is nearer wins (a tie goes to the highlight).
float panelFactor(const PanelSettings& p, int column, int row, int width, int height) {
    const int b = p.borderThickness;
    if (b <= 0) return p.transparency;
    // Depth into the top or left band, growing towards the outer edge: with a thickness of 3, row
    // 0 gives 3, row 2 gives 1 and row 3 gives 0.
    const int high = std::max(row < b ? b - row : 0, column < b ? b - column : 0);
    // The same for the bottom and right bands: with height 10 and thickness 3, row 6 gives 0, row
    // 7 gives 1 and row 9 gives 3.
    const int low = std::max(row > height - b - 1 ? row - (height - b - 1) : 0,
                             column > width - b - 1 ? column - (width - b - 1) : 0);
    if (high == 0 && low == 0) return p.transparency;
    if (low == 0) return p.highlightLevel;
    if (high == 0) return p.lowlightLevel;
    // Both depths are set where bands cross. In a 10 by 10 panel with thickness 3, column 9 of row
    // 1 has high 2 and low 3 and takes the lowlight; column 9 of row 0 has 3 against 3 and takes
    // the highlight.
    return high < low ? p.lowlightLevel : p.highlightLevel;
}

// Scales the three low bytes separately, so no channel carries into its neighbour; fractions are
// cut off and the top byte becomes 0. For example 0x804020 times 1.5 gives 0xC06030, and times 2
// gives 0xFF8040, the first channel stopping at 255.
uint32_t scaleColor(uint32_t color, float factor) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float v = static_cast<float>((color >> shift) & 0xFF) * factor;
        // The limits are tested before the cast, since converting an out-of-range float to an
        // unsigned integer is undefined.
        const uint32_t c = v <= 0.0f ? 0u : v >= 255.0f ? 255u : static_cast<uint32_t>(v);
        out |= c << shift;
    }
    return out;
}

}  // namespace

int BitmapSurface::dspDrawLine(const DspLine* line) {
    if (line == nullptr || line->points == nullptr || line->pointCount < 2 || line->thickness < 1) {
        dbgPrint("Invalid data passed to dspDrawLine, NumPoints = %d, Thickness = %d...",
                 line != nullptr ? line->pointCount : 0, line != nullptr ? line->thickness : 0);
        return 0;
    }
    SurfaceDc dc(surface_);
    if (dc.get() == nullptr) {
        dbgPrint("Error in dspDrawLine: unable to get device context!");
        return 0;
    }
    gdi::Pen* pen = gdi::createPen(gdi::kPsSolid, line->thickness, line->color);
    if (pen == nullptr) {
        dbgPrint("Error in dspDrawLine: unable to create pen!");
        return 0;
    }
    Selected selectedPen(*dc.get(), pen);
    const std::vector<gdi::Point> points = toPoints(line->points, line->pointCount);
    dc.get()->polyline(points.data(), line->pointCount);
    // Two reports are due: getDirtyRect counts one down for each rectangle it hands out, and
    // rectangles are kept for two parities.
    dirty_ = 2;
    return 1;
}

int BitmapSurface::dspDrawRectangle(const DspRectangle* r) {
    if (r == nullptr || r->left >= r->right || r->top >= r->bottom) {
        dbgPrint("Invalid data passed to dspDrawRectangle, l = %d, r = %d, t = %d, b = %d",
                 r != nullptr ? r->left : 0, r != nullptr ? r->right : 0, r != nullptr ? r->top : 0,
                 r != nullptr ? r->bottom : 0);
        return 0;
    }
    SurfaceDc dc(surface_);
    if (dc.get() == nullptr) {
        dbgPrint("Error in dspDrawRectangle: unable to get device context!");
        return 0;
    }
    gdi::Brush* brush = gdi::createSolidBrush(r->fillColor);
    if (brush == nullptr) {
        dbgPrint("Error in dspDrawRectangle: unable to create brush!");
        return 0;
    }
    // fillRect takes the brush as an argument, so nothing is selected and the brush is deleted by
    // hand. In the bordered case the Selected objects delete both pen and brush.
    if (r->borderThickness < 1) {
        dc.get()->fillRect(gdi::Rect{r->left, r->top, r->right, r->bottom}, brush);
        gdi::deleteObject(brush);
    } else {
        gdi::Pen* pen = gdi::createPen(gdi::kPsSolid, r->borderThickness, r->borderColor);
        if (pen == nullptr) {
            // No Selected object owns the brush yet, so this exit must delete it.
            gdi::deleteObject(brush);
            dbgPrint("Error in dspDrawRectangle: unable to create pen!");
            return 0;
        }
        Selected selectedBrush(*dc.get(), brush);
        Selected selectedPen(*dc.get(), pen);
        dc.get()->rectangle(r->left, r->top, r->right, r->bottom);
    }
    dirty_ = 2;
    return 1;
}

int BitmapSurface::dspDrawPolygon(const DspPolygon* polygon) {
    if (polygon == nullptr || polygon->points == nullptr || polygon->pointCount < 3) {
        dbgPrint("Invalid data passed to dspDrawPolygon, NumPoints = %d",
                 polygon != nullptr ? polygon->pointCount : 0);
        return 0;
    }
    SurfaceDc dc(surface_);
    if (dc.get() == nullptr) {
        dbgPrint("Error in dspDrawPolygon: unable to get device context!");
        return 0;
    }
    // Without a border a null pen is selected; otherwise GDI would outline the shape with whatever
    // pen the context holds.
    gdi::Pen* pen = polygon->borderThickness > 0
                        ? gdi::createPen(gdi::kPsSolid, polygon->borderThickness, polygon->borderColor)
                        : gdi::createPen(gdi::kPsNull, 1, 0);
    if (pen == nullptr) {
        dbgPrint("Error in dspDrawPolygon: unable to create pen!");
        return 0;
    }
    gdi::Brush* brush = gdi::createSolidBrush(polygon->fillColor);
    if (brush == nullptr) {
        gdi::deleteObject(pen);
        dbgPrint("Error in dspDrawPolygon: unable to create brush!");
        return 0;
    }
    Selected selectedPen(*dc.get(), pen);
    Selected selectedBrush(*dc.get(), brush);
    const std::vector<gdi::Point> points = toPoints(polygon->points, polygon->pointCount);
    dc.get()->polygon(points.data(), polygon->pointCount);
    dirty_ = 2;
    return 1;
}

// Shared body of drawText and drawTextInRect; caller only names the method in the log. A false
// result from dspRenderText is logged as a font failure and leaves dirty_ alone.
int BitmapSurface::renderText(const char* caller, const TextSettings* settings, const DspRect* clip) {
    if (settings == nullptr) return 0;
    SurfaceDc dc(surface_);
    if (dc.get() == nullptr) {
        dbgPrint("Error in %s: unable to get device context!", caller);
        return 0;
    }
    if (!dspRenderText(*dc.get(), *settings, clip)) {
        dbgPrint("Error in %s: unable to create font %s!", caller, settings->fontName);
        return 0;
    }
    dirty_ = 2;
    return 1;
}

int BitmapSurface::drawTextInRect(const TextSettings* settings, const DspRect* clip) {
    return renderText("dspDrawTextInRect", settings, clip);
}

int BitmapSurface::drawText(const TextSettings* settings) {
    return renderText("dspDrawText", settings, nullptr);
}

// Does not use the surface, so it also works without a picture. It returns 1 even for null
// settings or a failed measurement; the size is then reset before the width is written.
int BitmapSurface::measureText(const TextSettings* settings, int maxExtent, int* fitCount, int* extents,
                               int* width) {
    gdi::Size size;
    if (settings == nullptr || !dspMeasureText(*settings, maxExtent, fitCount, extents, &size))
        size = gdi::Size{};
    if (width != nullptr) *width = size.cx;
    return 1;
}

// Copies the background lying under the surface into it, then multiplies the pixels by the panel
// factors. Null settings stop after the copy; without a usable background the surface's own pixels
// are shaded.
int BitmapSurface::makePanel(const PanelSettings* settings) {
    if (surface_ == nullptr) return 0;
    // Every bitmap surface of the module is one.
    auto* background = static_cast<BitmapSurface*>(host_ != nullptr ? host_->backgroundSurface() : nullptr);
    if (background != nullptr && background != this && background->surface_ != nullptr) {
        // The background under the drawn part, into the source rectangle.
        const int sw = source_.right - source_.left;
        const int sh = source_.bottom - source_.top;
        const DspRect under{std::max(x_, background->x_), std::max(y_, background->y_),
                            std::min(x_ + sw, background->x_ + background->width_),
                            std::min(y_ + sh, background->y_ + background->height_)};
        if (under.left < under.right && under.top < under.bottom) {
            // The overlap, found in screen coordinates, is moved into each surface's own. With x_
            // 100, source_.left 10 and the background at 20, an overlap starting at 100 reads from
            // column 80 and writes to column 10.
            const sd7::Rect from{under.left - background->x_, under.top - background->y_,
                                 under.right - background->x_, under.bottom - background->y_};
            const sd7::Rect to{under.left - x_ + source_.left, under.top - y_ + source_.top,
                               under.right - x_ + source_.left, under.bottom - y_ + source_.top};
            surface_->blt(&to, background->surface_, &from, sd7::kBltWait, nullptr);
        }
    }
    if (settings != nullptr) {
        int pitch = 0;
        // The lock comes after the copy, since a blt cannot run on a locked surface. Shading
        // covers the whole surface, so the bands follow width_ and height_, not the source
        // rectangle.
        auto* pixels = static_cast<uint8_t*>(lockPixels(&pitch));
        if (pixels == nullptr) return 0;
        const int bytes = format_.bitsPerPixel / 8;
        for (int row = 0; row < height_; ++row) {
            uint8_t* line = pixels + static_cast<ptrdiff_t>(row) * pitch;
            for (int column = 0; column < width_; ++column) {
                uint8_t* at = line + static_cast<ptrdiff_t>(column) * bytes;
                uint32_t pixel = 0;
                // Builds the pixel low byte first, so one loop serves formats of different sizes:
                // bytes 0x34, 0x12 become 0x1234.
                for (int i = 0; i < bytes; ++i) pixel |= static_cast<uint32_t>(at[i]) << (8 * i);
                const float factor = panelFactor(*settings, column, row, width_, height_);
                // Scaling works on 8-bit channels, so the pixel becomes a colour and then a pixel
                // again. The :: is needed because the one-argument member pixelToColor hides the
                // free function.
                pixel = pixelFromColor(scaleColor(::pixelToColor(pixel, format_), factor), format_);
                for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(pixel >> (8 * i));
            }
        }
        unlockPixels();
    }
    dirty_ = 2;
    return 1;
}
