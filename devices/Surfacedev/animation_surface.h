// Animation surfaces: bitmap frames loaded from numbered BMP files, played at a fixed frame time,
// looping or stopping after the last frame. Drawn while running.
#pragma once

#include <vector>

#include "devices/Surfacedev/bitmap_surface.h"

// The most frames an animation reads: each is a file looked for, so a frame count of 2^31 - 1 kept
// the menu looking for files for hours.
inline constexpr int kMaxAnimationFrames = 999;

class AnimationSurface final : public DspAnimationSurface, public DspCompositor {
public:
    // Loads the frames (frames that cannot be read are left out); not running. Null only when the
    // object cannot be allocated.
    static AnimationSurface* create(SurfaceHost* host, const AnimationSettings& settings);
    // The file of frame number (from 1) of an animation of count frames.
    static void frameFileName(const char* fileName, int count, int number, char* out, int size);

    int frameCount() const { return static_cast<int>(frames_.size()); }
    int dirtyCount() const { return dirty_; }

    // Client interface.
    int query(int id, void** out) override;
    int isRunning() override { return running_; }
    int startStop(int run) override;
    void setPosition(int x, int y) override;
    void getPosition(int* x, int* y) override;
    void getSize(int* width, int* height) override;
    int setFrame(int index) override;
    int getCurrentFrame() override { return current_; }
    void bringToFront() override;
    void sendToBack() override;

    // Compositor interface.
    void destroy() override;
    int isVisible() override { return running_; }
    void setVisible(int visible) override { startStop(visible); }
    void advance(int elapsedMs) override;
    int getDirtyRect(int parity, DspRect* out) override;
    int draw(plat::sd7::Surface* target, int parity, int transparent) override;
    int savePicture() override;
    int restore() override;

    explicit AnimationSurface(SurfaceHost* host) : host_(host) {}
    ~AnimationSurface();
    AnimationSurface(const AnimationSurface&) = delete;
    AnimationSurface& operator=(const AnimationSurface&) = delete;

private:
    SurfaceHost* host_;
    int running_ = 0;
    int loop_ = 0;
    int frameTime_ = 0;
    int accumulator_ = 0;
    int transparent_ = 0;
    int x_ = 0;
    int y_ = 0;
    int maxWidth_ = 0;
    int maxHeight_ = 0;
    int dirty_ = 0;
    DspRect rect_[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    std::vector<BitmapSurface*> frames_;
    int current_ = 0;
};
