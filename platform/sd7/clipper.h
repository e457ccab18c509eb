// Clipper: bound to a window, and optionally a list of rectangles that limit the blits onto the
// surfaces it is attached to. A window alone adds no limit beyond the surface: our windows are never
// covered by other windows.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sd7/sd7_types.h"

namespace plat::sd7 {

struct DisplayState;

class Clipper {
public:
    Clipper(const Clipper&) = delete;
    Clipper& operator=(const Clipper&) = delete;

    uint32_t addRef();
    uint32_t release();

    Result setHWnd(uint32_t flags, void* window);
    Result getHWnd(void** out) const;
    // Blits are limited to the union of these rectangles; count 0 (or null) removes the list.
    Result setClipList(const Rect* rects, int count, uint32_t flags);
    const std::vector<Rect>& clipList() const { return rects_; }

private:
    friend class Display;
    explicit Clipper(std::shared_ptr<DisplayState> state);
    ~Clipper() = default;

    std::atomic<uint32_t> refs_{1};
    std::shared_ptr<DisplayState> state_;
    void* window_ = nullptr;
    std::vector<Rect> rects_;
};

}  // namespace plat::sd7
