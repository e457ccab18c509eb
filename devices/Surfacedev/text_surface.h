// Text surfaces: one line of text rendered once into a bitmap surface, placed by its alignment
// around an anchor point. Created hidden.
#pragma once

#include "devices/Surfacedev/bitmap_surface.h"

class TextSurface final : public DspTextSurface, public DspCompositor {
public:
    // Copies the settings and the text, measures it, makes the bitmap and renders the text. Null
    // only when the object cannot be allocated.
    static TextSurface* create(SurfaceHost* host, const TextSettings& settings);

    BitmapSurface* bitmap() const { return bitmap_; }
    const TextSettings& settings() const { return settings_; }

    // Client interface.
    int query(int id, void** out) override;
    int isVisible() override { return bitmap_ != nullptr ? bitmap_->isVisible() : 0; }
    void setVisible(int visible) override;
    void setPosition(int x, int y) override;
    void getPosition(int* x, int* y) override;
    void getSize(int* width, int* height) override;
    void getRect(DspRect* out) override;
    void setAlignment(int alignFlags) override;
    void setTextColor(uint32_t color) override;
    uint32_t getTextColor() override { return settings_.foregroundColor; }
    void bringToFront() override;
    void sendToBack() override;

    // Compositor interface.
    void destroy() override;
    void advance(int) override {}
    int getDirtyRect(int parity, DspRect* out) override;
    int draw(plat::sd7::Surface* target, int parity, int transparent) override;
    int savePicture() override;
    int restore() override;

    explicit TextSurface(SurfaceHost* host) : host_(host) {}
    ~TextSurface();
    TextSurface(const TextSurface&) = delete;
    TextSurface& operator=(const TextSurface&) = delete;

private:
    void computeOffset();
    // Clears the bitmap (to the key colour over a transparent background) and renders the text.
    void render();

    SurfaceHost* host_;
    BitmapSurface* bitmap_ = nullptr;
    TextSettings settings_{};
    char* text_ = nullptr;
    int offsetX_ = 0;
    int offsetY_ = 0;
};
