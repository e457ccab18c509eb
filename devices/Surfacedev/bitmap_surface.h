// Bitmap surfaces: a picture on a Surfacedev off-screen surface (loaded from a BMP file, an empty
// canvas, or a copy of another surface), drawn at its position with its source rectangle, with a
// magenta colour key, dirty rectangles per flip parity, GDI drawing, text and panel shading.
#pragma once

#include <cstdint>

#include "devices/Surfacedev/compositor.h"
#include "graphics/imagefile/pixel_format.h"

class Image;

class BitmapSurface final : public DspBitmapSurface, public DspCompositor {
public:
    // A canvas of the given size (cleared to pixel 0). Null only when the object cannot be allocated;
    // a surface whose Surfacedev surface could not be made has no picture and is not visible.
    static BitmapSurface* createEmpty(SurfaceHost* host, int width, int height);
    // The picture of a BMP file (the extension "BMP" is added when the name has none), read through
    // the file manager; the name is remembered.
    static BitmapSurface* createFromFile(SurfaceHost* host, const char* fileName);
    // A surface of the source's size holding a copy of its whole picture.
    static BitmapSurface* createCopy(SurfaceHost* host, BitmapSurface* source);

    // 1 when the Surfacedev surface exists.
    int hasPicture() const { return surface_ != nullptr ? 1 : 0; }
    plat::sd7::Surface* sd7Surface() const { return surface_; }
    const PixelFormatDescriptor& pixelFormat() const { return format_; }
    int restorePending() const { return restorePending_; }
    int dirtyCount() const { return dirty_; }
    void markDirty() { dirty_ = 2; }
    // Copies the part of the picture shown inside the screen rectangle (at the surface's position,
    // through its source rectangle) into the target at the same place, without colour key.
    int drawArea(plat::sd7::Surface* target, const DspRect& screenRect);
    // Fills the whole surface with the pixel value (no dirty marking).
    void fillPixels(uint32_t pixel);

    // Client interface.
    int query(int id, void** out) override;
    int isVisible() override { return visible_; }
    void setVisible(int visible) override;
    void setPosition(int x, int y) override;
    void getPosition(int* x, int* y) override;
    void setSourceRect(int left, int top, int right, int bottom) override;
    void getSourceRect(DspRect* out) override;
    void resetSourceRect() override;
    void getSize(int* width, int* height) override;
    int getBitsPerPixel() override { return format_.bitsPerPixel; }
    void bringToFront() override;
    void sendToBack() override;
    void* lockPixels(int* pitch) override;
    void unlockPixels() override;
    uint32_t colorToPixel(uint32_t color) override { return pixelFromColor(color, format_); }
    uint32_t pixelToColor(uint32_t pixel) override { return ::pixelToColor(pixel, format_); }
    int savePicture() override;
    int restore() override;
    void clear() override { fillPixels(0); }
    int copyFrom(DspBitmapSurface* source, int transparent) override;
    int makePanel(const PanelSettings* settings) override;
    void setColorKey(uint32_t pixel) override;
    void setColorKeyFromColor(uint32_t color) override { setColorKey(colorToPixel(color)); }
    void fill(uint32_t pixel) override;
    void fillWithColor(uint32_t color) override { fill(colorToPixel(color)); }
    int dspDrawLine(const DspLine* line) override;
    int dspDrawRectangle(const DspRectangle* rectangle) override;
    int dspDrawPolygon(const DspPolygon* polygon) override;
    int drawTextInRect(const TextSettings* settings, const DspRect* clip) override;
    int drawText(const TextSettings* settings) override;
    int measureText(const TextSettings* settings, int maxExtent, int* fitCount, int* extents,
                    int* width) override;
    const char* getFileName() override { return fileName_; }

    // Compositor interface (the rest is shared with the client interface).
    void destroy() override;
    void advance(int) override {}
    int getDirtyRect(int parity, DspRect* out) override;
    int draw(plat::sd7::Surface* target, int parity, int transparent) override;

    explicit BitmapSurface(SurfaceHost* host) : host_(host) {}
    ~BitmapSurface();
    BitmapSurface(const BitmapSurface&) = delete;
    BitmapSurface& operator=(const BitmapSurface&) = delete;

private:
    // Makes the Surfacedev surface, reads its format, clears it, keys magenta; true on success.
    bool makeSurface(int width, int height);
    void releaseSurface();
    // Converts an image into the surface's pixels and keys the surface again; true on success.
    bool copyPicture(Image& image);
    // Reads the BMP file; null (logged) when it cannot be read.
    static Image* readPicture(const char* fileName, bool restoring);
    void applyColorKey();
    // Draws text through a device context of the surface; clip may be null.
    int renderText(const char* caller, const TextSettings* settings, const DspRect* clip);

    SurfaceHost* host_;
    plat::sd7::Surface* surface_ = nullptr;
    PixelFormatDescriptor format_{};
    char* fileName_ = nullptr;
    int restorePending_ = 0;
    Image* saved_ = nullptr;
    int visible_ = 0;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    DspRect source_{0, 0, 0, 0};
    int dirty_ = 0;
    int16_t drawn_[2] = {0, 0};
    DspRect drawnRect_[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    uint32_t colorKey_ = 0;
};
