/*
 * Keeps a picture in an off-screen surface and puts it on a target at a screen position, through a
 * source rectangle. The create functions allocate the object and let makeSurface build the surface
 * and read its pixel format, on which colour conversions depend; if that fails, surface_ stays
 * null. Visible changes set dirty_, draw records where the picture landed for a parity, and
 * getDirtyRect hands that place back while the count lasts. When surface memory was lost, restore
 * refills the picture from a saved image, the remembered file or zero pixels.
 */
#include "devices/Surfacedev/bitmap_surface.h"

#include <algorithm>

#include "graphics/imagefile/fmg_image_files.h"
#include "graphics/imagefile/image.h"
#include "platform/sd7/display.h"
#include "platform/sd7/surface.h"
#include "support/module_new.h"
#include "support/paths.h"
#include "support/strings.h"

namespace sd7 = plat::sd7;

namespace {

constexpr uint32_t kMagenta = 0xFF00FF;

bool emptyRect(const DspRect& r) { return r.left >= r.right || r.top >= r.bottom; }

bool sameRect(const DspRect& a, const DspRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

sd7::Rect toRect(const DspRect& r) { return sd7::Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

BitmapSurface* BitmapSurface::createEmpty(SurfaceHost* host, int width, int height) {
    auto* s = modNew<BitmapSurface>(host);
    if (s != nullptr) s->makeSurface(width, height);
    return s;
}

BitmapSurface* BitmapSurface::createFromFile(SurfaceHost* host, const char* fileName) {
    auto* s = modNew<BitmapSurface>(host);
    if (s == nullptr) return nullptr;
    char name[kDspNameSize];
    pathSetDefaultExtension(fileName, "BMP", name, sizeof name);
    Image* image = readPicture(name, false);
    if (image == nullptr) return s;
    // The name is kept whatever copyPicture returns, so restore can read the file again. Without a
    // surface it stays null.
    if (s->makeSurface(image->width(), image->height())) {
        s->copyPicture(*image);
        s->fileName_ = strDuplicate(name);
    }
    image->release();
    return s;
}

// The file name, colour key, position and source rectangle are not carried over: the copy starts
// with the defaults and counts as a canvas, so savePicture accepts it.
BitmapSurface* BitmapSurface::createCopy(SurfaceHost* host, BitmapSurface* source) {
    if (source == nullptr) return nullptr;
    auto* s = modNew<BitmapSurface>(host);
    if (s == nullptr) return nullptr;
    if (s->makeSurface(source->width_, source->height_) && source->surface_ != nullptr) {
        const sd7::Result r = s->surface_->blt(nullptr, source->surface_, nullptr, sd7::kBltWait, nullptr);
        if (sd7::failed(r)) dbgPrint("Unable to copy popup surface! <HRESULT: %d>", r);
    }
    return s;
}

BitmapSurface::~BitmapSurface() {
    releaseSurface();
    if (saved_ != nullptr) saved_->release();
    strFree(&fileName_);
}

void BitmapSurface::destroy() { modDelete(this); }

// The caller owns the returned image and must release it; one that failed is released here.
Image* BitmapSurface::readPicture(const char* fileName, bool restoring) {
    FmgImageFiles files;
    Image* image = bmpImageLoad(files, fileName);
    if (image != nullptr && image->isValid()) return image;
    // A picture whose size was read failed in its pixels; otherwise the headers were not usable.
    const bool headerRead = image != nullptr && image->width() > 0;
    if (image != nullptr) image->release();
    if (restoring)
        dbgPrint("Error restoring surface!  Unable to read BMP header information for %s!",
                 logText(fileName));
    else if (headerRead)
        dbgPrint("Unable to read BMP file %s!", logText(fileName));
    else
        dbgPrint("Unable to read BMP header information for %s!", logText(fileName));
    return nullptr;
}

bool BitmapSurface::makeSurface(int width, int height) {
    sd7::Display* display = host_ != nullptr ? host_->surfaceDisplay() : nullptr;
    sd7::SurfaceDesc desc;
    desc.flags = sd7::kSdCaps | sd7::kSdWidth | sd7::kSdHeight;
    desc.caps = sd7::kCapsOffscreenPlain;
    desc.width = width;
    desc.height = height;
    sd7::Result r = display != nullptr ? display->createSurface(desc, &surface_) : sd7::kErrGeneric;
    if (sd7::failed(r)) {
        surface_ = nullptr;
        dbgPrint("Unable to create direct draw surface! <HRESULT: %d>", r);
        return false;
    }
    // The request named no pixel format, so size and format are read back from the surface that
    // was made. This must come before magenta is turned into a pixel value, which depends on
    // format_.
    sd7::SurfaceDesc made;
    r = surface_->getSurfaceDesc(&made);
    if (sd7::failed(r)) {
        dbgPrint("Unable to get surface description! <HRESULT: %d>", r);
        releaseSurface();
        return false;
    }
    const sd7::PixelFormat& pf = made.pixelFormat;
    pixelFormatInit(format_, static_cast<int32_t>(pf.bitCount), pf.redMask, pf.greenMask, pf.blueMask);
    width_ = made.width;
    height_ = made.height;
    fillPixels(0);
    colorKey_ = pixelFromColor(kMagenta, format_);
    applyColorKey();
    source_ = DspRect{0, 0, width_, height_};
    // Nothing is drawn yet, so getDirtyRect reports no rectangle until draw has succeeded for that
    // parity.
    drawn_[0] = drawn_[1] = 0;
    visible_ = 1;
    return true;
}

void BitmapSurface::releaseSurface() {
    if (surface_ != nullptr) surface_->release();
    surface_ = nullptr;
}

bool BitmapSurface::copyPicture(Image& image) {
    if (surface_ == nullptr) return false;
    sd7::SurfaceDesc desc;
    const sd7::Result r = surface_->lock(nullptr, &desc, sd7::kLockWait | sd7::kLockWriteOnly);
    if (sd7::failed(r)) {
        dbgPrint("...unable to lock direct draw sufrace! <HRESULT: %d>", r);
        return false;
    }
    // The result is held until after the unlock, so a failed conversion does not leave the surface
    // locked.
    const int ok = image.copyToBuffer(desc.surface, desc.pitch, format_);
    surface_->unlock(nullptr);
    applyColorKey();
    return ok != 0;
}

void BitmapSurface::applyColorKey() {
    if (surface_ == nullptr) return;
    // The low and high ends of the key range are equal, so a single pixel value is keyed.
    const sd7::ColorKey key{colorKey_, colorKey_};
    surface_->setColorKey(sd7::kColorKeySrcBlt, &key);
}

void BitmapSurface::fillPixels(uint32_t pixel) {
    if (surface_ == nullptr) return;
    sd7::BltFx fx;
    fx.fillColor = pixel;
    surface_->blt(nullptr, nullptr, nullptr, sd7::kBltColorFill | sd7::kBltWait, &fx);
}

int BitmapSurface::query(int id, void** out) {
    void* found = nullptr;
    // The cast selects the base before the address becomes void*. The two bases lie at different
    // addresses in the object, so the caller must cast back to the interface it asked for.
    if (id == kDspClientInterface || id == kDspBitmapInterface)
        found = static_cast<DspBitmapSurface*>(this);
    else if (id == kDspCompositorInterface)
        found = static_cast<DspCompositor*>(this);
    if (out != nullptr) *out = found;
    return found != nullptr ? 1 : 0;
}

void BitmapSurface::setVisible(int visible) {
    // Reduced to 0 or 1 first, so that passing 5 to a surface already visible does not count as a
    // change.
    visible = visible != 0 ? 1 : 0;
    if (visible != visible_) dirty_ = 2;
    visible_ = visible;
}

void BitmapSurface::setPosition(int x, int y) {
    // Only the counter changes here; drawnRect_ still holds the old place, which getDirtyRect
    // reports until the next draw.
    if (x != x_ || y != y_) dirty_ = 2;
    x_ = x;
    y_ = y;
}

void BitmapSurface::getPosition(int* x, int* y) {
    if (x != nullptr) *x = x_;
    if (y != nullptr) *y = y_;
}

void BitmapSurface::setSourceRect(int left, int top, int right, int bottom) {
    const DspRect r{left, top, right, bottom};
    if (!sameRect(r, source_)) dirty_ = 2;
    source_ = r;
}

void BitmapSurface::getSourceRect(DspRect* out) {
    if (out != nullptr) *out = source_;
}

void BitmapSurface::resetSourceRect() { setSourceRect(0, 0, width_, height_); }

void BitmapSurface::getSize(int* width, int* height) {
    if (width != nullptr) *width = width_;
    if (height != nullptr) *height = height_;
}

void BitmapSurface::bringToFront() {
    if (host_ != nullptr) host_->moveToFront(this);
}

void BitmapSurface::sendToBack() {
    if (host_ != nullptr) host_->moveToBack(this);
}

// A non-null result must be followed by unlockPixels; after null nothing is locked and pitch is
// untouched.
void* BitmapSurface::lockPixels(int* pitch) {
    if (surface_ == nullptr) return nullptr;
    sd7::SurfaceDesc desc;
    if (sd7::failed(surface_->lock(nullptr, &desc, sd7::kLockWait))) return nullptr;
    if (pitch != nullptr) *pitch = desc.pitch;
    return desc.surface;
}

void BitmapSurface::unlockPixels() {
    if (surface_ != nullptr) surface_->unlock(nullptr);
}

int BitmapSurface::savePicture() {
    // A picture with a file name is not saved, since restore can read the file again.
    if (surface_ == nullptr || fileName_ != nullptr) return 0;
    sd7::SurfaceDesc desc;
    const sd7::Result r = surface_->lock(nullptr, &desc, sd7::kLockWait | sd7::kLockReadOnly);
    if (sd7::failed(r)) {
        dbgPrint("...unable to lock direct draw sufrace! <HRESULT: %d>", r);
        return 0;
    }
    Image* image = bmpImageCreate(width_, height_, 24);
    const int ok =
        image != nullptr && image->isValid() && image->copyFromBuffer(desc.surface, desc.pitch, format_);
    surface_->unlock(nullptr);
    if (!ok) {
        if (image != nullptr) image->release();
        return 0;
    }
    // The earlier copy is released only now, once its replacement is known to be good.
    if (saved_ != nullptr) saved_->release();
    saved_ = image;
    return 1;
}

int BitmapSurface::restore() {
    if (surface_ == nullptr) return 0;
    // Asked before the memory is restored, because the last branch below must know whether it had
    // been lost.
    const bool lost = sd7::failed(surface_->isLost());
    if (lost && sd7::failed(surface_->restore())) {
        restorePending_ = 1;
        return 0;
    }
    bool ok = true;
    // A saved image takes precedence over the file and serves one restore only.
    if (saved_ != nullptr) {
        ok = copyPicture(*saved_);
        saved_->release();
        saved_ = nullptr;
    } else if (fileName_ != nullptr) {
        Image* image = readPicture(fileName_, true);
        if (image == nullptr) {
            releaseSurface();
            return 0;
        }
        ok = copyPicture(*image);
        image->release();
    } else if (lost) {
        // A canvas that kept its memory keeps its picture; a lost one comes back empty.
        fillPixels(0);
    }
    restorePending_ = ok ? 0 : 1;
    if (visible_) dirty_ = 2;
    return ok ? 1 : 0;
}

int BitmapSurface::copyFrom(DspBitmapSurface* source, int transparent) {
    if (source == nullptr) return 0;
    auto* from = static_cast<BitmapSurface*>(source);  // every bitmap surface of the module is one
    if (surface_ == nullptr || from->surface_ == nullptr || emptyRect(source_) || emptyRect(from->source_))
        return 0;
    // A transparent blt uses the key of the surface it reads from, so the source's key is set.
    from->applyColorKey();
    const sd7::Rect dst = toRect(source_);
    const sd7::Rect src = toRect(from->source_);
    const sd7::Result r = surface_->blt(&dst, from->surface_, &src,
                                        sd7::kBltWait | (transparent ? sd7::kBltKeySrc : 0), nullptr);
    if (sd7::failed(r)) return 0;
    // The name goes with the picture: with one, restore reads that file; without one, this surface
    // becomes a canvas that savePicture accepts.
    strFree(&fileName_);
    fileName_ = from->fileName_ != nullptr ? strDuplicate(from->fileName_) : nullptr;
    dirty_ = 2;
    return 1;
}

void BitmapSurface::setColorKey(uint32_t pixel) {
    colorKey_ = pixel;
    applyColorKey();
}

void BitmapSurface::fill(uint32_t pixel) {
    fillPixels(pixel);
    dirty_ = 2;
}

// After a change dirty_ is 2: with both parities drawn, a call for parity 0 leaves 1, one for
// parity 1 leaves 0, and the next returns 0. A parity not drawn yet returns 0 without using up the
// count.
int BitmapSurface::getDirtyRect(int parity, DspRect* out) {
    const int p = parity & 1;
    if (dirty_ == 0 || drawn_[p] == 0) return 0;
    --dirty_;
    if (out != nullptr) *out = drawnRect_[p];
    return 1;
}

int BitmapSurface::draw(plat::sd7::Surface* target, int parity, int transparent) {
    if (surface_ == nullptr || target == nullptr) return 0;
    // The size comes from the source rectangle, so nothing is scaled: x_ 50 with source edges 10
    // and 30 gives screen edges 50 and 70.
    const DspRect dst{x_, y_, x_ + (source_.right - source_.left), y_ + (source_.bottom - source_.top)};
    if (emptyRect(dst)) return 0;
    applyColorKey();
    const sd7::Rect to = toRect(dst);
    const sd7::Rect from = toRect(source_);
    const sd7::Result r =
        target->blt(&to, surface_, &from, sd7::kBltWait | (transparent ? sd7::kBltKeySrc : 0), nullptr);
    if (sd7::failed(r)) return 0;
    const int p = parity & 1;
    // Recorded only after a successful blt, so a failed draw keeps the last place really painted.
    drawnRect_[p] = dst;
    drawn_[p] = 1;
    return 1;
}

// Leaves drawn_ and dirty_ alone, so repainting a part does not disturb the record kept for each
// parity.
int BitmapSurface::drawArea(plat::sd7::Surface* target, const DspRect& screenRect) {
    if (surface_ == nullptr || target == nullptr) return 0;
    // The source rectangle as it lies on the screen, cut to the asked rectangle.
    const DspRect shown{std::max(screenRect.left, x_), std::max(screenRect.top, y_),
                        std::min(screenRect.right, x_ + (source_.right - source_.left)),
                        std::min(screenRect.bottom, y_ + (source_.bottom - source_.top))};
    if (emptyRect(shown)) return 0;
    const sd7::Rect to = toRect(shown);
    // From screen to picture coordinates: with x_ 100 and source_.left 5, a shown left edge of 120
    // reads from column 25.
    const sd7::Rect from{shown.left - x_ + source_.left, shown.top - y_ + source_.top,
                         shown.right - x_ + source_.left, shown.bottom - y_ + source_.top};
    return sd7::failed(target->blt(&to, surface_, &from, sd7::kBltWait, nullptr)) ? 0 : 1;
}
