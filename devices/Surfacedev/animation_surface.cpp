/*
 * Plays a series of bitmap surfaces as one picture at one position. create loads the frames,
 * startStop begins at the first, advance picks the current one from the elapsed time, and draw
 * paints it and notes the covered rectangle under the given parity. getDirtyRect returns that
 * rectangle while dirty_ counts down. Visible changes set dirty_ to 2, one for each of the two
 * stored rectangles. The animation owns its frames and destroys them with itself.
 */
#include "devices/Surfacedev/animation_surface.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "support/module_new.h"
#include "support/paths.h"
#include "support/strings.h"

// With count 12 and number 3, "walk.bmp" becomes "walk03.bmp", and "walk" without an extension
// "walk03.BMP". A single frame uses the name unchanged, without a number.
void AnimationSurface::frameFileName(const char* fileName, int count, int number, char* out, int size) {
    if (count == 1) {
        strCopy(out, fileName, size);
        return;
    }
    char base[kDspNameSize];
    char extension[kDspNameSize];
    pathReplaceExtension(fileName, nullptr, base, sizeof base);
    pathGetExtension(fileName, extension, sizeof extension);
    if (extension[0] == '\0') strCopy(extension, "BMP", sizeof extension);
    // Room for base and extension at full length plus the number and the dot; the cut to the
    // caller's size happens in the copy below.
    char name[3 * kDspNameSize];
    std::snprintf(name, sizeof name, "%s%02d.%s", base, number, extension);
    strCopy(out, name, size);
}

// Returns null only when the object itself cannot be allocated. Frames that fail to load are
// skipped, so the result may hold fewer frames than asked for, or none.
AnimationSurface* AnimationSurface::create(SurfaceHost* host, const AnimationSettings& settings) {
    auto* a = modNew<AnimationSurface>(host);
    if (a == nullptr) return nullptr;
    a->loop_ = settings.loop;
    a->frameTime_ = settings.frameTime;
    a->transparent_ = settings.transparent;
    a->x_ = settings.x;
    a->y_ = settings.y;
    char fileName[kDspNameSize];
    strCopy(fileName, settings.fileName, sizeof fileName);
    int frameCount = settings.frameCount;
    if (frameCount > kMaxAnimationFrames) {
        dbgPrint("Animation %s: %d frames limited to %d", fileName, frameCount, kMaxAnimationFrames);
        frameCount = kMaxAnimationFrames;
    }
    for (int number = 1; number <= frameCount; ++number) {
        char name[kDspNameSize];
        frameFileName(fileName, frameCount, number, name, sizeof name);
        BitmapSurface* frame = BitmapSurface::createFromFile(host, name);
        // Later frames move up when one is skipped: if file 02 is missing, index 1 is file 03.
        // Indexes therefore count loaded frames, not file numbers.
        if (frame == nullptr || !frame->hasPicture()) {
            if (frame != nullptr) frame->destroy();
            continue;
        }
        try {
            // Until this succeeds the frame has no owner, so the handler has to destroy it.
            a->frames_.push_back(frame);
        } catch (const std::bad_alloc&) {
            dbgPrint("Unable to append Animation Surface %s to the list!", name);
            frame->destroy();
            continue;
        }
        int w = 0, h = 0;
        frame->getSize(&w, &h);
        // The largest width and height are kept so that one rectangle covers whichever frame was
        // drawn.
        a->maxWidth_ = std::max(a->maxWidth_, w);
        a->maxHeight_ = std::max(a->maxHeight_, h);
    }
    return a;
}

AnimationSurface::~AnimationSurface() {
    for (BitmapSurface* frame : frames_) frame->destroy();
}

void AnimationSurface::destroy() { modDelete(this); }

// The casts must stay: the interfaces are separate bases with addresses of their own, and a void
// pointer cannot be adjusted later. An unknown id stores null and returns 0.
int AnimationSurface::query(int id, void** out) {
    void* found = nullptr;
    if (id == kDspClientInterface || id == kDspAnimationInterface)
        found = static_cast<DspAnimationSurface*>(this);
    else if (id == kDspCompositorInterface)
        found = static_cast<DspCompositor*>(this);
    if (out != nullptr) *out = found;
    return found != nullptr ? 1 : 0;
}

// Starting always goes back to the first frame. A start without frames ends in the else branch and
// returns 0; a stop keeps the current frame but marks the area as changed.
int AnimationSurface::startStop(int run) {
    if (run && !frames_.empty()) {
        current_ = 0;
        accumulator_ = 0;
        running_ = 1;
        dirty_ = 2;
    } else {
        if (!run) dirty_ = 2;
        running_ = 0;
    }
    return running_;
}

void AnimationSurface::setPosition(int x, int y) {
    if (x != x_ || y != y_) dirty_ = 2;
    x_ = x;
    y_ = y;
}

void AnimationSurface::getPosition(int* x, int* y) {
    if (x != nullptr) *x = x_;
    if (y != nullptr) *y = y_;
}

void AnimationSurface::getSize(int* width, int* height) {
    if (width != nullptr) *width = maxWidth_;
    if (height != nullptr) *height = maxHeight_;
}

// The frame is held within the list, and the result tells whether the index was too high. With 5
// frames, 2 selects frame 2 and returns 5, 7 selects frame 4 and returns 4, and -3 selects frame 0
// and returns 5.
int AnimationSurface::setFrame(int index) {
    const int count = frameCount();
    if (count == 0) return 0;
    const int frame = index < 1 ? 0 : std::min(index, count - 1);
    if (frame != current_) dirty_ = 2;
    current_ = frame;
    return index >= count ? count - 1 : count;
}

void AnimationSurface::bringToFront() {
    if (host_ != nullptr) host_->moveToFront(this);
}

void AnimationSurface::sendToBack() {
    if (host_ != nullptr) host_->moveToBack(this);
}

void AnimationSurface::advance(int elapsedMs) {
    // A frame time of 0 or less must stop here, since the loop below would never end with it.
    if (!running_ || frameTime_ <= 0) return;
    accumulator_ += elapsedMs;
    // The rest is carried over: with a frame time of 100, 250 ms moves two frames and leaves 50.
    // Exactly 100 does not move yet.
    while (accumulator_ > frameTime_) {
        accumulator_ -= frameTime_;
        // A new frame is drawn where the last one was: the background comes back under it first, so
        // transparent frames never pile up.
        dirty_ = 2;
        if (current_ + 1 < frameCount()) {
            ++current_;
        } else if (loop_) {
            current_ = 0;
        } else {
            // Without looping the last frame is shown for its full time and stays current; the
            // remaining time is dropped at the next start.
            running_ = 0;
            break;
        }
    }
}

// Each call uses up one of the pending reports, even when out is null. The rectangle is the one
// last drawn with this parity, so after a move it still names the old place.
int AnimationSurface::getDirtyRect(int parity, DspRect* out) {
    if (dirty_ <= 0) return 0;
    --dirty_;
    if (out != nullptr) *out = rect_[parity & 1];
    return 1;
}

int AnimationSurface::draw(plat::sd7::Surface* target, int parity, int) {
    if (frames_.empty()) return 0;
    BitmapSurface* frame = frames_[static_cast<size_t>(current_)];
    // setPosition changes only the animation, so the frame gets the position here, just before it
    // is drawn.
    frame->setPosition(x_, y_);
    const int drawn = frame->draw(target, parity, transparent_);
    // Uses the largest size and not that of this frame, so the area stays the same from frame to
    // frame.
    rect_[parity & 1] = DspRect{x_, y_, x_ + maxWidth_, y_ + maxHeight_};
    return drawn;
}

int AnimationSurface::savePicture() {
    for (BitmapSurface* frame : frames_) frame->savePicture();
    return 1;
}

int AnimationSurface::restore() {
    int restored = 1;
    // The &= calls restore on each frame even after one has failed; a && that stops early would
    // leave later frames unrestored.
    for (BitmapSurface* frame : frames_) restored &= frame->restore();
    dirty_ = 2;
    return restored;
}
