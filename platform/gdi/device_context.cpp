/*
 * Holds the bitmap, font, pen and brush a context draws with, along with its colours and modes.
 * Selecting an object swaps a pointer and moves a count kept in the object, so construction,
 * selection and destruction must keep the increments and decrements paired. That count is how a
 * bitmap in use by another context is recognised. The context does not own the objects:
 * destruction lowers their counts and deletes none of them.
 */
#include "platform/gdi/device_context.h"

namespace plat::gdi {
void DeviceContext::noteSelected(Object* object, int delta) {
    if (object != nullptr) object->selections_ += delta;
}

DeviceContext::DeviceContext()
    : bitmap_(static_cast<Bitmap*>(getStockObject(StockObject::kDefaultBitmap))),
      font_(static_cast<Font*>(getStockObject(StockObject::kSystemFont))),
      pen_(static_cast<Pen*>(getStockObject(StockObject::kBlackPen))),
      brush_(static_cast<Brush*>(getStockObject(StockObject::kWhiteBrush))) {
    noteSelected(bitmap_, +1);
    noteSelected(font_, +1);
    noteSelected(pen_, +1);
    noteSelected(brush_, +1);
}

DeviceContext::~DeviceContext() {
    noteSelected(bitmap_, -1);
    noteSelected(font_, -1);
    noteSelected(pen_, -1);
    noteSelected(brush_, -1);
}

Object* DeviceContext::selectObject(Object* object) {
    if (object == nullptr) return nullptr;
    Object** slot = nullptr;
    switch (object->kind()) {
    case Object::Kind::kBitmap:
        // Must precede the count test: a bitmap selected here already has a count above 0 and
        // would be refused as taken.
        if (object == bitmap_) return bitmap_;
        if (!object->isStock() && object->selections_.load() > 0) return nullptr;  // one context at a time
        slot = reinterpret_cast<Object**>(&bitmap_);
        break;
    case Object::Kind::kFont: slot = reinterpret_cast<Object**>(&font_); break;
    case Object::Kind::kPen: slot = reinterpret_cast<Object**>(&pen_); break;
    case Object::Kind::kBrush: slot = reinterpret_cast<Object**>(&brush_); break;
    }
    Object* previous = *slot;
    // Reselecting the current object leaves its count alone.
    if (previous == object) return previous;
    noteSelected(object, +1);
    noteSelected(previous, -1);
    *slot = object;
    return previous;
}

int DeviceContext::setMapMode(int mode) {
    if (mode != kMmText) return 0;
    const int previous = mapMode_;
    mapMode_ = mode;
    return previous;
}

Color DeviceContext::setTextColor(Color color) {
    const Color previous = textColor_;
    // Keeps the low 24 bits: 0xFF102030 is stored, and later returned, as 0x102030.
    textColor_ = color & 0xFFFFFF;
    return previous;
}

Color DeviceContext::setBkColor(Color color) {
    const Color previous = bkColor_;
    bkColor_ = color & 0xFFFFFF;
    return previous;
}

int DeviceContext::setBkMode(int mode) {
    if (mode != kTransparent && mode != kOpaque) return 0;
    const int previous = bkMode_;
    bkMode_ = mode;
    return previous;
}

uint32_t DeviceContext::setTextAlign(uint32_t align) {
    const uint32_t previous = textAlign_;
    // Stored unchecked; drawText masks out the horizontal and vertical parts and treats a value it
    // does not know as left or top.
    textAlign_ = align;
    return previous;
}

DeviceContext* createCompatibleDc(DeviceContext* /*reference*/) { return new DeviceContext; }

bool deleteDc(DeviceContext* dc) {
    if (dc == nullptr) return false;
    delete dc;
    return true;
}

}  // namespace plat::gdi
