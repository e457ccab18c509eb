/*
 * Clips copy rectangles and manages the size and pixel buffer that the image classes share.
 * setLayout must succeed before allocatePixels, which takes its byte count from dataSize_.
 * freePixels puts the image back in the state without pixels.
 */
#include "graphics/imagefile/image_base.h"

#include <algorithm>
#include <cstring>

#include "support/module_globals.h"

namespace imagefile {

bool clipCopyArea(int width, int height, const ImageRect* rect, const ImagePoint* point, CopyArea& area) {
    area = CopyArea{0, 0, width, height, 0, 0};
    if (rect != nullptr) {
        // On an 8 x 6 image the rectangle -2, 1, 50, 9 becomes 0, 1, 8, 6. One wholly outside ends
        // with left >= right or top >= bottom, which makes the result false.
        area.left = std::max(rect->left, 0);
        area.top = std::max(rect->top, 0);
        area.right = std::min(rect->right, width);
        area.bottom = std::min(rect->bottom, height);
    }
    if (point != nullptr) {
        area.x = point->x;
        area.y = point->y;
    }
    return area.left < area.right && area.top < area.bottom;
}

int ImageBase::copyPixels(void* destination) {
    if (pixels_ == nullptr || destination == nullptr) return 0;
    std::memcpy(destination, pixels_, static_cast<size_t>(dataSize_));
    return 1;
}

bool ImageBase::setLayout(int64_t width, int64_t height, int bits, bool padRows) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return false;
    int64_t pitch = width * bits / 8;
    // Rounds up to a multiple of 4: 15 becomes (15 + 3) & ~3 = 16, and 16 stays 16.
    if (padRows) pitch = (pitch + 3) & ~int64_t{3};
    const int64_t size = pitch * height;  // at most 65536 x 16384 bytes: fits an int
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    pitch_ = static_cast<int>(pitch);
    dataSize_ = static_cast<int>(size);
    return true;
}

bool ImageBase::allocatePixels(const char* fileKind) {
    freePixels();
    pixels_ = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(dataSize_)));
    if (pixels_ == nullptr) {
        dbgPrint("...unable to allocate enough memory for %s file (size %d)!", fileKind, dataSize_);
        return false;
    }
    return true;
}

void ImageBase::freePixels() {
    if (pixels_ != nullptr) modFree(pixels_);
    // Cleared so that a later call, such as the destructor's, does not free the buffer again.
    pixels_ = nullptr;
}

}  // namespace imagefile
