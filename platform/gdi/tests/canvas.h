// A device context with a 32-bit bitmap selected, and pixel queries for the tests.
#pragma once

#include <cstdint>

#include "platform/gdi/device_context.h"

namespace gditest {

using namespace plat::gdi;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom outside; empty when nothing found
    bool empty() const { return left >= right || top >= bottom; }
    int width() const { return right - left; }
};

class Canvas {
public:
    Canvas(int width, int height, Color fill = 0) {
        dc = createCompatibleDc(nullptr);
        bitmap = createDibSection(width, height, nullptr);
        old = dc->selectObject(bitmap);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) bitmap->row(y)[x] = fill;
    }
    ~Canvas() {
        dc->selectObject(old);
        deleteObject(bitmap);
        deleteDc(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    uint32_t at(int x, int y) const { return bitmap->row(y)[x]; }
    // Bounding box of the pixels that differ from the background colour.
    Box inkBox(Color background) const {
        Box b{bitmap->width(), bitmap->height(), 0, 0};
        for (int y = 0; y < bitmap->height(); ++y)
            for (int x = 0; x < bitmap->width(); ++x)
                if (at(x, y) != background) {
                    b.left = x < b.left ? x : b.left;
                    b.top = y < b.top ? y : b.top;
                    b.right = x + 1 > b.right ? x + 1 : b.right;
                    b.bottom = y + 1 > b.bottom ? y + 1 : b.bottom;
                }
        return b;
    }
    int count(Color color) const {
        int n = 0;
        for (int y = 0; y < bitmap->height(); ++y)
            for (int x = 0; x < bitmap->width(); ++x) n += at(x, y) == color;
        return n;
    }

    DeviceContext* dc = nullptr;
    Bitmap* bitmap = nullptr;

private:
    Object* old = nullptr;
};

}  // namespace gditest
