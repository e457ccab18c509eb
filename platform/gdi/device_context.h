// Memory device contexts: drawing state (selected bitmap, font, pen, brush, colours, modes) and the
// drawing operations on the selected 32-bit bitmap. Text is Windows-1252. Everything drawn is
// clipped to the bitmap; nothing is drawn while the default 1 x 1 bitmap is selected.
#pragma once

#include <cstdint>

#include "platform/gdi/font.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"

namespace plat::gdi {

class DeviceContext {
public:
    DeviceContext();
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Selects a bitmap, font, pen or brush; returns the previously selected object of that kind,
    // null when the object is null or a bitmap already selected into another device context.
    Object* selectObject(Object* object);
    Bitmap* bitmap() const { return bitmap_; }
    Font* font() const { return font_; }
    Pen* pen() const { return pen_; }
    Brush* brush() const { return brush_; }

    // Each setter returns the previous value. setMapMode accepts kMmText only (0 otherwise).
    int setMapMode(int mode);
    Color setTextColor(Color color);
    Color setBkColor(Color color);
    int setBkMode(int mode);  // kTransparent or kOpaque; 0 for another value
    uint32_t setTextAlign(uint32_t align);
    int mapMode() const { return mapMode_; }
    Color textColor() const { return textColor_; }
    Color bkColor() const { return bkColor_; }
    int bkMode() const { return bkMode_; }
    uint32_t textAlign() const { return textAlign_; }

    // Text: count bytes of text (a negative count means up to the terminator). The reference point
    // (x, y) is placed by the text alignment. In opaque background mode the text cell (extent x
    // height) is filled with the background colour first.
    bool textOut(int x, int y, const char* text, int count);
    // Like textOut; kEtoOpaque fills rect with the background colour, kEtoClipped clips to rect.
    bool extTextOut(int x, int y, uint32_t options, const Rect* rect, const char* text, int count);
    // Width (sum of the advances) and height (the font's cell height) of a text.
    bool getTextExtentPoint(const char* text, int count, Size* size);
    // Also the number of characters whose extent fits in maxExtent (when fit is given) and, when
    // extents is given, for every character the extent of the text up to and including it.
    bool getTextExtentExPoint(const char* text, int count, int maxExtent, int* fit, int* extents, Size* size);
    bool getTextMetrics(TextMetrics* out);

    // Shapes with the selected pen (outline) and brush (fill). Pixel (x, y) is the square right and
    // below the point (x, y). A polyline leaves out the last point of a 1-pixel pen; rectangle
    // covers left..right-1 and top..bottom-1; a polygon is filled by the even-odd rule and closed.
    bool polyline(const Point* points, int count);
    bool rectangle(int left, int top, int right, int bottom);
    bool polygon(const Point* points, int count);
    // Fills left..right-1, top..bottom-1 with the brush (not the selected one).
    bool fillRect(const Rect& rect, const Brush* brush);

private:
    bool drawText(int x, int y, uint32_t options, const Rect* rect, const unsigned char* text, int count);
    void strokePath(const Point* points, int count, bool closed);
    static void noteSelected(Object* object, int delta);

    Bitmap* bitmap_ = nullptr;
    Font* font_ = nullptr;
    Pen* pen_ = nullptr;
    Brush* brush_ = nullptr;
    int mapMode_ = kMmText;
    Color textColor_ = 0;
    Color bkColor_ = rgb(255, 255, 255);
    int bkMode_ = kOpaque;
    uint32_t textAlign_ = kTaLeft | kTaTop;
};

// A new memory device context with the default objects (1 x 1 bitmap, system font, black pen,
// white brush). The reference context is not needed: every context draws 32-bit pixels.
DeviceContext* createCompatibleDc(DeviceContext* reference);
// Deselects everything (the objects are not deleted) and destroys the context.
bool deleteDc(DeviceContext* dc);

}  // namespace plat::gdi
