// The frame of the display manager: restoring lost surfaces, dirty rectangles, composing the back
// buffer and presenting it by flip (full screen) or blit (windowed).
#include <vector>

#include "devices/Surfacedev/bitmap_surface.h"
#include "devices/Surfacedev/display_manager.h"
#include "platform/sd7/display.h"
#include "platform/sd7/surface.h"
#include "support/module_globals.h"

namespace sd7 = plat::sd7;

// The pictures of the surfaces are reloaded whether or not the restore succeeded. The full redraw
// is armed only on success: with kFullRedrawFrames at 60, the next 60 due frames paint the whole
// background, since the restored buffers can't be relied on to hold the earlier picture.
void DisplayManager::restoreSurfaces() {
    const sd7::Result r = display_ != nullptr ? display_->restoreAllSurfaces() : sd7::kErrGeneric;
    if (sd7::failed(r)) {
        dbgPrint("...failed to restore Surfacedev Surfaces! <HRESULT: %d>", r);
    } else {
        fullRedraw_ = kFullRedrawFrames;
        frameDue_ = 1;
    }
    for (DspCompositor* c : list_) c->restore();
    if (background_ != nullptr) background_->restore();
}

void DisplayManager::present() {
    sd7::Result r = sd7::kOk;
    if (fullScreen_) {
        r = primary_->flip(nullptr, sd7::kFlipWait);
        // The parity names the buffer now being drawn into, so it changes only once a flip has
        // really swapped the two. In windowed mode there is a single back buffer and the parity
        // stays 0.
        if (!sd7::failed(r)) parity_ ^= 1;
    } else {
        const sd7::Rect source{0, 0, mode_.width, mode_.height};
        const bool sameSize = clientRect_.right - clientRect_.left == mode_.width &&
                              clientRect_.bottom - clientRect_.top == mode_.height;
        // bltFast can't scale, so it serves only a client area exactly as large as the mode;
        // otherwise blt stretches the picture.
        r = sameSize ? primary_->bltFast(clientRect_.left, clientRect_.top, back_, &source, sd7::kBltFastWait)
                     : primary_->blt(&clientRect_, back_, &source, sd7::kBltWait, nullptr);
        if (sd7::failed(r)) dbgPrint("Unable to Blt back buffer! <HRESULT: %d>", r);
    }
}

int DisplayManager::dspUpdate(int elapsedMs) {
    LockScope scope(lock_);
    if (app() != nullptr && !app()->appIsActive()) {
        // Clearing the flag makes the first call after reactivation restore the surfaces before it
        // draws.
        surfacesValid_ = 0;
        return 1;
    }
    if (primary_ == nullptr || back_ == nullptr) return 0;  // no display mode
    if (!surfacesValid_) {
        restoreSurfaces();
        surfacesValid_ = 1;
    }
    frameDue_ = 0;
    accumulator_ += elapsedMs;
    // Only one interval is taken off per call. With 10 ms left over and 10 ms elapsed, 20 exceeds
    // 16, so a frame is due and 4 remain; exactly 16 is not yet due.
    if (accumulator_ > interval_) {
        accumulator_ -= interval_;
        frameDue_ = 1;
    } else if (fullRedraw_ == 0) {
        // The surfaces advance even when no frame is due, so the next due frame repaints the whole
        // background rather than single areas.
        fullRedraw_ = 1;
    }
    if (sd7::failed(primary_->isLost()) || sd7::failed(back_->isLost())) {
        restoreSurfaces();
        return 0;
    }
    // A surface may bring itself to the front while it advances: walk a copy of the list.
    const std::vector<DspCompositor*> surfaces = list_;
    // Hidden surfaces are asked for their dirty area too, which erases one that was just hidden.
    // All areas are restored before the first surface is drawn, or one surface's background would
    // cover another's picture.
    for (DspCompositor* c : surfaces) {
        if (c->isVisible()) c->advance(elapsedMs);
        DspRect dirty;
        if (frameDue_ && fullRedraw_ == 0 && c->getDirtyRect(parity_, &dirty) && background_ != nullptr)
            background_->drawArea(back_, dirty);
    }
    if (frameDue_) {
        if (fullRedraw_ > 0) {
            if (background_ != nullptr) background_->draw(back_, parity_, 0);
            --fullRedraw_;
        }
        // This walks the live list, so a surface that moved to the front while advancing is
        // already drawn last in this frame.
        for (DspCompositor* c : list_)
            if (c->isVisible()) c->draw(back_, parity_, 1);
        present();
    }
    return 1;
}

// Paints the current state without advancing time, presenting or counting down the full redraws.
void DisplayManager::dspRedraw() {
    LockScope scope(lock_);
    if (primary_ == nullptr || back_ == nullptr) return;
    struct Target {
        sd7::Surface* surface;
        int parity;
    };
    // Full screen the primary is the front buffer of the chain, the buffer of the other parity.
    const Target targets[2] = {{fullScreen_ ? primary_ : nullptr, parity_ ^ 1}, {back_, parity_}};
    for (const Target& t : targets) {
        if (t.surface == nullptr) continue;
        if (background_ != nullptr) background_->draw(t.surface, t.parity, 0);
        for (DspCompositor* c : list_)
            if (c->isVisible()) c->draw(t.surface, t.parity, 1);
    }
}
