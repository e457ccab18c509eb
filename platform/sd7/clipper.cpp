/*
 * Holds a window handle and a rectangle list under the mutex of the display state it shares.
 * Sharing that state keeps the mutex alive even after the display object is gone.
 */
#include "platform/sd7/clipper.h"

#include <mutex>

#include "platform/sd7/display_state.h"

namespace plat::sd7 {

Clipper::Clipper(std::shared_ptr<DisplayState> state) : state_(std::move(state)) {}

uint32_t Clipper::addRef() { return ++refs_; }

uint32_t Clipper::release() {
    // The count is kept in a local because no member may be read after the delete.
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

Result Clipper::setHWnd(uint32_t /*flags*/, void* window) {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    window_ = window;
    return kOk;
}

Result Clipper::getHWnd(void** out) const {
    if (out == nullptr) return kErrInvalidParams;
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    *out = window_;
    return kOk;
}

Result Clipper::setClipList(const Rect* rects, int count, uint32_t /*flags*/) {
    if (count < 0 || (count > 0 && rects == nullptr)) return kErrInvalidParams;
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    // The rectangles are copied, so the caller's array may go afterwards. A count of 0 empties the
    // list.
    rects_.assign(rects, rects + count);
    return kOk;
}

}  // namespace plat::sd7
