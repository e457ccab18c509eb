// DSP: the display manager of the menu front end (module Surfacedev). It sets the display mode, keeps
// a background and an ordered list of overlay surfaces (pictures, texts, animations), composes them
// into the back buffer once per frame with dirty rectangles and presents the frame; it also sets the
// brightness and reads text and panel settings for the menus.
//
// Colours are 0x00RRGGBB. Pixel values are in the surface's own format (see colorToPixel).
#pragma once

#include <cstdint>

#include "support/interfaces/d3d.h"

class IniFile;

// Style flags of TextSettings.
enum DspTextStyle : int32_t {
    kDspStyleThin = 0x1,
    kDspStyleBold = 0x2,
    kDspStyleHeavy = 0x4,
    kDspStyleItalic = 0x10,
    kDspStyleUnderline = 0x20,
    kDspStyleStrikeOut = 0x40,
};

// Alignment flags: one horizontal and one vertical.
enum DspAlign : int32_t {
    kDspAlignCenter = 0x1,
    kDspAlignLeft = 0x2,
    kDspAlignRight = 0x4,
    kDspAlignMiddle = 0x10,  // vertical centre
    kDspAlignTop = 0x20,
    kDspAlignBottom = 0x40,
};

// Effect flags (shadow and outline are drawn only over a transparent background).
enum DspTextEffect : int32_t {
    kDspEffectShadow = 0x100,
    kDspEffectOutline = 0x200,
};

inline constexpr int kDspNameSize = 260;

struct TextSettings {
    const char* text;  // not read or written by dspReadTextSettings
    int32_t x;
    int32_t y;
    char fontName[kDspNameSize];
    int32_t textSize;  // font (cell) height in pixels
    int32_t styleFlags;
    int32_t alignFlags;
    uint32_t foregroundColor;
    int32_t transparentBackground;
    uint32_t backgroundColor;
    int32_t effectFlags;
    uint32_t shadowColor;
    int32_t shadowOffset;
};

struct PanelSettings {
    float transparency;  // factor of the interior
    int32_t borderThickness;
    float highlightLevel;  // factor of the top and left bands
    float lowlightLevel;   // factor of the bottom and right bands
};

struct AnimationSettings {
    char fileName[kDspNameSize];  // one frame: the file; more: "<name>01.<ext>", "<name>02.<ext>", ...
    int32_t loop;
    int32_t frameTime;  // milliseconds per frame
    int32_t frameCount;
    int32_t x;
    int32_t y;
    int32_t transparent;
};

// Left and top inside, right and bottom outside.
struct DspRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct DspPoint {
    int32_t x;
    int32_t y;
};

struct DspLine {
    int32_t pointCount;  // at least 2
    const DspPoint* points;
    int32_t thickness;  // at least 1
    uint32_t color;
};

struct DspRectangle {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t borderThickness;  // below 1: filled only
    uint32_t borderColor;
    uint32_t fillColor;
};

struct DspPolygon {
    int32_t pointCount;  // at least 3
    const DspPoint* points;
    int32_t borderThickness;  // 0 or less: no outline
    uint32_t borderColor;
    uint32_t fillColor;
};

// Ids of the query operation of every surface interface.
enum DspInterfaceId : int32_t {
    kDspClientInterface = 0,      // the object's own client interface
    kDspCompositorInterface = 1,  // the interface the display manager uses
    kDspBitmapInterface = 2,
    kDspAnimationInterface = 3,
    kDspTextInterface = 4,
};

// A picture: loaded from a BMP file, an empty canvas, or a copy of another surface. Operations in
// slot order; "dirty" changes are redrawn by the next composed frames.
class DspBitmapSurface {
public:
    // 1 and the interface in *out for an id the surface has; 0 and null otherwise.
    virtual int query(int id, void** out) = 0;
    virtual int isVisible() = 0;
    virtual void setVisible(int visible) = 0;
    virtual void setPosition(int x, int y) = 0;
    virtual void getPosition(int* x, int* y) = 0;
    // The part of the surface that is drawn (at the position).
    virtual void setSourceRect(int left, int top, int right, int bottom) = 0;
    virtual void getSourceRect(DspRect* out) = 0;
    virtual void resetSourceRect() = 0;
    virtual void getSize(int* width, int* height) = 0;
    virtual int getBitsPerPixel() = 0;
    // Drawn last (on top) / first among the overlays.
    virtual void bringToFront() = 0;
    virtual void sendToBack() = 0;
    // The whole surface locked for writing; null when there is no picture or it fails.
    virtual void* lockPixels(int* pitch) = 0;
    virtual void unlockPixels() = 0;
    virtual uint32_t colorToPixel(uint32_t color) = 0;
    virtual uint32_t pixelToColor(uint32_t pixel) = 0;
    virtual int savePicture() = 0;
    virtual int restore() = 0;
    virtual void clear() = 0;
    // Copies the source's drawn part into this surface's source rectangle (keyed when transparent)
    // and takes over the source's file name.
    virtual int copyFrom(DspBitmapSurface* source, int transparent) = 0;
    // Copies the background under the surface into it and shades it as a bevelled panel (no
    // shading when settings is null).
    virtual int makePanel(const PanelSettings* settings) = 0;
    virtual void setColorKey(uint32_t pixel) = 0;
    virtual void setColorKeyFromColor(uint32_t color) = 0;
    virtual void fill(uint32_t pixel) = 0;
    virtual void fillWithColor(uint32_t color) = 0;
    virtual int dspDrawLine(const DspLine* line) = 0;
    virtual int dspDrawRectangle(const DspRectangle* rectangle) = 0;
    virtual int dspDrawPolygon(const DspPolygon* polygon) = 0;
    virtual int drawTextInRect(const TextSettings* settings, const DspRect* clip) = 0;
    virtual int drawText(const TextSettings* settings) = 0;
    // Text extent with the settings' font: characters that fit in maxExtent, per-character extents
    // (optional, one per character), the width. 1.
    virtual int measureText(const TextSettings* settings, int maxExtent, int* fitCount, int* extents,
                            int* width) = 0;
    // Null for surfaces not loaded from a file.
    virtual const char* getFileName() = 0;

protected:
    ~DspBitmapSurface() = default;
};

// A line of text rendered once into a picture; starts hidden.
class DspTextSurface {
public:
    virtual int query(int id, void** out) = 0;
    virtual int isVisible() = 0;
    virtual void setVisible(int visible) = 0;
    // The anchor point that the alignment refers to.
    virtual void setPosition(int x, int y) = 0;
    virtual void getPosition(int* x, int* y) = 0;
    virtual void getSize(int* width, int* height) = 0;
    virtual void getRect(DspRect* out) = 0;
    virtual void setAlignment(int alignFlags) = 0;
    virtual void setTextColor(uint32_t color) = 0;
    virtual uint32_t getTextColor() = 0;
    virtual void bringToFront() = 0;
    virtual void sendToBack() = 0;

protected:
    ~DspTextSurface() = default;
};

// A sequence of pictures played at a fixed rate; drawn while running.
class DspAnimationSurface {
public:
    virtual int query(int id, void** out) = 0;
    virtual int isRunning() = 0;
    // Starts (from the first frame) or stops; the new running flag.
    virtual int startStop(int run) = 0;
    virtual void setPosition(int x, int y) = 0;
    virtual void getPosition(int* x, int* y) = 0;
    // The largest frame's size.
    virtual void getSize(int* width, int* height) = 0;
    // Below 1: the first frame; past the end: the last one. The frame count, or the last index
    // when the index was past the end.
    virtual int setFrame(int index) = 0;
    virtual int getCurrentFrame() = 0;
    virtual void bringToFront() = 0;
    virtual void sendToBack() = 0;

protected:
    ~DspAnimationSurface() = default;
};

// Operations in slot order.
class DspInterface {
public:
    // 1 on success. Windowed, the mode's bits become the desktop's; full screen, a 24- or 32-bit mode
    // the display cannot show falls back to 16 bits (written back into *mode).
    virtual int dspSetDisplayMode(DisplayMode* mode) = 0;
    virtual void dspShutdown() = 0;
    virtual void dspSetActive(int active) = 0;
    virtual DisplayMode* dspGetDisplayMode(DisplayMode* out) = 0;
    virtual void dspGetScreenSize(int* width, int* height) = 0;
    virtual int dspGetColorDepth() = 0;
    virtual void dspSetBrightness(int percent) = 0;
    virtual DspBitmapSurface* dspCreateBackgroundSurface(const char* bmpFile) = 0;
    virtual DspBitmapSurface* dspGetBackgroundSurface() = 0;
    virtual void dspDestroyBackgroundSurface(DspBitmapSurface** surface) = 0;
    virtual DspBitmapSurface* dspCreatePopupSurfaceFrom(DspBitmapSurface* source) = 0;
    virtual DspBitmapSurface* dspCreatePopupSurface(const int size[2]) = 0;
    virtual DspBitmapSurface* dspLoadPopupSurface(const char* bmpFile) = 0;
    virtual void dspDestroyPopupSurface(DspBitmapSurface** surface) = 0;
    virtual DspTextSurface* dspCreateTextSurface(const TextSettings* settings) = 0;
    virtual void dspDestroyTextSurface(DspTextSurface** surface) = 0;
    virtual DspAnimationSurface* dspCreateAnimationSurface(const AnimationSettings* settings) = 0;
    virtual void dspDestroyAnimationSurface(DspAnimationSurface** surface) = 0;
    // Advances the surfaces and composes and presents a frame when one is due; 0 when the surfaces
    // had to be restored (or no mode is set).
    virtual int dspUpdate(int elapsedMs) = 0;
    virtual void dspRedraw() = 0;
    // 0 (record untouched) when the section is missing; otherwise every field is set and 1.
    virtual int dspReadTextSettings(TextSettings* out, IniFile* ini, const char* section) = 0;
    virtual int dspReadPanelSettings(PanelSettings* out, IniFile* ini, const char* section) = 0;

protected:
    ~DspInterface() = default;
};
