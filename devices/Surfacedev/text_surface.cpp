/*
 * Keeps a text as pixels in a bitmap that the object owns, and passes drawing, visibility and
 * picture saving on to that bitmap. Creation measures the text, makes the bitmap, computes the
 * alignment offset and then places and renders; the offset depends on the bitmap's size, so the
 * bitmap must exist first. Callers speak of the anchor point, while the bitmap sits at anchor plus
 * offset, and setPosition and getPosition convert between the two.
 */
#include "devices/Surfacedev/text_surface.h"

#include <algorithm>

#include "devices/Surfacedev/text_render.h"
#include "support/module_new.h"
#include "support/strings.h"

TextSurface* TextSurface::create(SurfaceHost* host, const TextSettings& settings) {
    auto* t = modNew<TextSurface>(host);
    if (t == nullptr) return nullptr;
    t->settings_ = settings;
    t->text_ = strDuplicate(settings.text != nullptr ? settings.text : "");
    // The copied settings still point at the caller's string; render runs again later, so they
    // must point at the object's own copy.
    t->settings_.text = t->text_;

    plat::gdi::Size extent;
    if (!dspMeasureText(t->settings_, 0, nullptr, nullptr, &extent))
        dbgPrint("Unable to create font %s for Text Surface %s!", t->settings_.fontName, logText(t->text_));
    const int effect = std::max(0, dspEffectOffset(settings));
    // An outline grows the text on both sides, a shadow on one: an offset of 2 adds 4 or 2 pixels.
    // With both flags set the outline decides.
    const int grow = (settings.effectFlags & kDspEffectOutline)  ? 2 * effect
                     : (settings.effectFlags & kDspEffectShadow) ? effect
                                                                 : 0;
    // Slanted letters lean past the measured width, so italics get half the height more: 100 x 20
    // with an outline offset of 2 gives 114 x 24.
    const int width = extent.cx + grow + ((settings.styleFlags & kDspStyleItalic) ? extent.cy / 2 : 0);
    const int height = extent.cy + grow;
    t->bitmap_ = BitmapSurface::createEmpty(host, std::max(1, width), std::max(1, height));
    // The object is returned even without a bitmap, which is why the methods below test bitmap_
    // before using it.
    if (t->bitmap_ == nullptr) return t;
    t->computeOffset();
    t->bitmap_->setPosition(settings.x + t->offsetX_, settings.y + t->offsetY_);
    t->render();
    t->bitmap_->setVisible(0);
    return t;
}

TextSurface::~TextSurface() {
    if (bitmap_ != nullptr) bitmap_->destroy();
    strFree(&text_);
}

void TextSurface::destroy() { modDelete(this); }

void TextSurface::computeOffset() {
    int w = 0, h = 0;
    getSize(&w, &h);
    const int a = settings_.alignFlags;
    // The first matching flag wins, and no flag means left. A centred width of 101 gives -50, as
    // the division drops the fraction.
    offsetX_ = (a & kDspAlignLeft) ? 0 : (a & kDspAlignRight) ? -w : (a & kDspAlignCenter) ? -w / 2 : 0;
    offsetY_ = (a & kDspAlignTop) ? 0 : (a & kDspAlignBottom) ? -h : (a & kDspAlignMiddle) ? -h / 2 : 0;
}

void TextSurface::render() {
    if (bitmap_ == nullptr) return;
    if (settings_.transparentBackground) {
        bitmap_->fillPixels(bitmap_->colorToPixel(settings_.backgroundColor));
        bitmap_->setColorKeyFromColor(settings_.backgroundColor);
    } else {
        bitmap_->fillPixels(0);
    }
    // Top left in the bitmap; an outline reaches out by its offset on every side, so it starts there.
    TextSettings at = settings_;
    const int inset = (settings_.effectFlags & kDspEffectOutline) && settings_.transparentBackground
                          ? std::max(0, dspEffectOffset(settings_))
                          : 0;
    at.x = inset;
    at.y = inset;
    // The offset has already applied the alignment to the bitmap's position; applying it again
    // here would push the text out of the bitmap.
    at.alignFlags = kDspAlignLeft | kDspAlignTop;
    bitmap_->drawText(&at);
}

int TextSurface::query(int id, void** out) {
    void* found = nullptr;
    // Each base has its own address inside the object, so the cast must come before the pointer
    // becomes void*.
    if (id == kDspClientInterface || id == kDspTextInterface)
        found = static_cast<DspTextSurface*>(this);
    else if (id == kDspCompositorInterface)
        found = static_cast<DspCompositor*>(this);
    if (out != nullptr) *out = found;
    return found != nullptr ? 1 : 0;
}

void TextSurface::setVisible(int visible) {
    if (bitmap_ != nullptr) bitmap_->setVisible(visible);
}

void TextSurface::setPosition(int x, int y) {
    if (bitmap_ != nullptr) bitmap_->setPosition(x + offsetX_, y + offsetY_);
}

void TextSurface::getPosition(int* x, int* y) {
    int px = 0, py = 0;
    if (bitmap_ != nullptr) bitmap_->getPosition(&px, &py);
    if (x != nullptr) *x = px - offsetX_;
    if (y != nullptr) *y = py - offsetY_;
}

void TextSurface::getSize(int* width, int* height) {
    int w = 0, h = 0;
    if (bitmap_ != nullptr) bitmap_->getSize(&w, &h);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

void TextSurface::getRect(DspRect* out) {
    if (out == nullptr) return;
    int x = 0, y = 0, w = 0, h = 0;
    if (bitmap_ != nullptr) {
        bitmap_->getPosition(&x, &y);
        bitmap_->getSize(&w, &h);
    }
    *out = DspRect{x, y, x + w, y + h};
}

void TextSurface::setAlignment(int alignFlags) {
    int x = 0, y = 0;
    // The anchor must be read while the old offset still holds. Going from left to right with
    // anchor 200 and width 60 moves the bitmap from 200 to 140, and getPosition still gives 200.
    getPosition(&x, &y);
    settings_.alignFlags = alignFlags;
    computeOffset();
    setPosition(x, y);
}

void TextSurface::setTextColor(uint32_t color) {
    if (color == settings_.foregroundColor) return;
    settings_.foregroundColor = color;
    render();
}

void TextSurface::bringToFront() {
    if (host_ != nullptr) host_->moveToFront(this);
}

void TextSurface::sendToBack() {
    if (host_ != nullptr) host_->moveToBack(this);
}

int TextSurface::getDirtyRect(int parity, DspRect* out) {
    return bitmap_ != nullptr ? bitmap_->getDirtyRect(parity, out) : 0;
}

int TextSurface::draw(plat::sd7::Surface* target, int parity, int) {
    return bitmap_ != nullptr ? bitmap_->draw(target, parity, settings_.transparentBackground) : 0;
}

int TextSurface::savePicture() { return bitmap_ != nullptr ? bitmap_->savePicture() : 0; }

int TextSurface::restore() {
    if (bitmap_ == nullptr) return 0;
    const int restored = bitmap_->restore();
    if (bitmap_->hasPicture()) render();
    return restored;
}
