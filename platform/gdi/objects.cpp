/*
 * Creates, shares and destroys bitmaps, pens and brushes. The create functions check their
 * arguments before allocating, so a refused call returns null and leaves nothing to free. Two
 * fields decide what deleteObject may do: stock_, set here on the shared objects, and selections_,
 * the count of device contexts holding the object. Stock objects are built on first request, kept
 * in function-local statics and released by StockRelease.
 */
#include "platform/gdi/objects.h"

#include <vector>

#include "platform/gdi/font.h"

namespace plat::gdi {
Bitmap* createDibSection(int width, int height, void** bits) {
    // Cleared before the size check, so a refused call leaves null in the caller's pointer and not
    // an old address.
    if (bits != nullptr) *bits = nullptr;
    if (width < 1 || height < 1 || width > 32768 || height > 32768) return nullptr;
    auto* bitmap = new Bitmap;
    bitmap->storage_.assign(static_cast<size_t>(width) * height, 0);
    // Points into storage_, which must therefore not be resized while the bitmap lives.
    bitmap->pixels_ = bitmap->storage_.data();
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->pitchBytes_ = width * 4;
    if (bits != nullptr) *bits = bitmap->pixels_;
    return bitmap;
}

Bitmap* createBitmapOnMemory(uint32_t* pixels, int width, int height, int pitchBytes) {
    // A row of 4 pixels needs a pitch of at least 16 bytes. The multiple of 4 keeps each row
    // aligned for uint32_t access.
    if (pixels == nullptr || width < 1 || height < 1 || pitchBytes < width * 4 || pitchBytes % 4 != 0)
        return nullptr;
    auto* bitmap = new Bitmap;
    // storage_ stays empty, so deleting this bitmap leaves the caller's pixels alone.
    bitmap->pixels_ = pixels;
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->pitchBytes_ = pitchBytes;
    return bitmap;
}

Pen* createPen(int style, int width, Color color) {
    if (style != kPsSolid && style != kPsNull) return nullptr;
    auto* pen = new Pen;
    pen->style_ = style;
    pen->width_ = width < 1 ? 1 : width;
    pen->color_ = color & 0xFFFFFF;
    return pen;
}

Brush* createSolidBrush(Color color) {
    auto* brush = new Brush;
    brush->color_ = color & 0xFFFFFF;
    return brush;
}

// Deletes the stock objects that no device context holds any more.
struct StockRelease {
    std::vector<Object*> objects;
    ~StockRelease() {
        // Deletes directly because deleteObject returns early for stock objects. One that is still
        // selected is left alive, since a context still points to it.
        for (Object* object : objects)
            if (object != nullptr && object->selections_.load() == 0) delete object;
    }
};

Object* getStockObject(StockObject which) {
    // Returns the pointer with its own type and passes null through.
    const auto markStock = [](auto* object) {
        if (object != nullptr) object->stock_ = true;
        return object;
    };
    static Brush* const whiteBrush = markStock(createSolidBrush(rgb(255, 255, 255)));
    static Brush* const blackBrush = markStock(createSolidBrush(0));
    static Brush* const nullBrush = [&] {
        Brush* b = markStock(createSolidBrush(0));
        b->null_ = true;
        return b;
    }();
    static Pen* const whitePen = markStock(createPen(kPsSolid, 1, rgb(255, 255, 255)));
    static Pen* const blackPen = markStock(createPen(kPsSolid, 1, 0));
    static Pen* const nullPen = markStock(createPen(kPsNull, 1, 0));
    static Bitmap* const defaultBitmap = [&] {
        // Static, so the pixel outlives the bitmap that points to it.
        static uint32_t pixel = 0;
        return markStock(createBitmapOnMemory(&pixel, 1, 1, 4));
    }();
    // The stock objects go with this copy of the layer (at the end of the process, or when the
    // module holding it is unloaded).
    static StockRelease release{
        {whiteBrush, blackBrush, nullBrush, whitePen, blackPen, nullPen, defaultBitmap}};
    switch (which) {
    case StockObject::kWhiteBrush: return whiteBrush;
    case StockObject::kBlackBrush: return blackBrush;
    case StockObject::kNullBrush: return nullBrush;
    case StockObject::kWhitePen: return whitePen;
    case StockObject::kBlackPen: return blackPen;
    case StockObject::kNullPen: return nullPen;
    case StockObject::kDefaultBitmap: return defaultBitmap;
    case StockObject::kSystemFont: {
        // Created only when this case is reached, so asking for a pen or brush loads no font. It
        // needs its own release object because the list above is already built by then.
        static Font* const systemFont = [&] {
            LogFont lf;
            lf.height = 16;
            lf.faceName = "Arial";
            return markStock(createFont(lf));
        }();
        static StockRelease releaseFont{{systemFont}};
        return systemFont;
    }
    }
    return nullptr;
}

bool deleteObject(Object* object) {
    if (object == nullptr) return false;
    // Tested before the selection count, so a stock object reports success even while it is
    // selected.
    if (object->stock_) return true;
    if (object->selections_.load() > 0) return false;
    delete object;
    return true;
}

}  // namespace plat::gdi
