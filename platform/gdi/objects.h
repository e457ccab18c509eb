// Drawing objects: bitmaps, pens, brushes (fonts are in font.h). Objects are created by the create
// functions and destroyed with deleteObject; an object selected into a device context cannot be
// deleted until it is deselected (deleteObject then fails and the object stays).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace plat::gdi {

class Object {
public:
    enum class Kind { kBitmap, kPen, kBrush, kFont };

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Kind kind() const { return kind_; }
    bool isStock() const { return stock_; }

protected:
    explicit Object(Kind kind) : kind_(kind) {}
    virtual ~Object() = default;

private:
    friend bool deleteObject(Object* object);
    friend class DeviceContext;
    friend struct StockRelease;
    friend Object* getStockObject(StockObject which);

    Kind kind_;
    bool stock_ = false;
    std::atomic<int> selections_{0};  // device contexts this object is selected into
};

// A 32-bit bitmap, 0x00RRGGBB per pixel, rows top-down, pitchBytes apart. Either owns its pixels or
// draws into memory that its creator owns.
class Bitmap final : public Object {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    int pitchBytes() const { return pitchBytes_; }
    uint32_t* pixels() const { return pixels_; }
    uint32_t* row(int y) const {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels_) +
                                           static_cast<intptr_t>(y) * pitchBytes_);
    }

private:
    friend Bitmap* createDibSection(int width, int height, void** bits);
    friend Bitmap* createBitmapOnMemory(uint32_t* pixels, int width, int height, int pitchBytes);
    friend Object* getStockObject(StockObject which);
    Bitmap() : Object(Kind::kBitmap) {}

    std::vector<uint32_t> storage_;
    uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int pitchBytes_ = 0;
};

class Pen final : public Object {
public:
    int style() const { return style_; }
    int width() const { return width_; }
    Color color() const { return color_; }

private:
    friend Pen* createPen(int style, int width, Color color);
    friend Object* getStockObject(StockObject which);
    Pen() : Object(Kind::kPen) {}

    int style_ = kPsSolid;
    int width_ = 1;
    Color color_ = 0;
};

class Brush final : public Object {
public:
    bool isNull() const { return null_; }
    Color color() const { return color_; }

private:
    friend Brush* createSolidBrush(Color color);
    friend Object* getStockObject(StockObject which);
    Brush() : Object(Kind::kBrush) {}

    bool null_ = false;
    Color color_ = 0;
};

// A zero-filled 32-bit top-down bitmap of width x height (both at least 1); *bits (when given)
// receives its pixels. Null for an invalid size.
Bitmap* createDibSection(int width, int height, void** bits);
// A bitmap that draws into caller-owned 32-bit pixels (which must outlive it).
Bitmap* createBitmapOnMemory(uint32_t* pixels, int width, int height, int pitchBytes);
// A pen of kPsSolid or kPsNull; a width below 1 draws as 1. Null for another style.
Pen* createPen(int style, int width, Color color);
Brush* createSolidBrush(Color color);
// Shared predefined objects; deleting them does nothing.
Object* getStockObject(StockObject which);
// Destroys an object; false (and nothing happens) when it is null or still selected somewhere.
bool deleteObject(Object* object);

}  // namespace plat::gdi
