/*
 * Turns a TextSettings record into GDI text output. Drawing and measuring both build the font for
 * the length of one call through ScopedFont, which relies on dspCreateFont, so nothing is kept
 * between calls and both use the same font. dspRenderText sets the alignment and background mode
 * of the caller's device context and leaves them changed. Effects are drawn before the text, at
 * the limited distance dspEffectOffset returns.
 */
#include "devices/Surfacedev/text_render.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace gdi = plat::gdi;

namespace {

const char* textOf(const TextSettings& s) { return s.text != nullptr ? s.text : ""; }

// A coordinate moved by an offset, the int range's ends kept (positions come from style files).
int shifted(int at, int by) {
    // The sum is made in 64 bits because int overflow is undefined: INT_MAX moved by 256 stays at
    // INT_MAX.
    return static_cast<int>(std::clamp(int64_t{at} + by, int64_t{INT_MIN}, int64_t{INT_MAX}));
}

// Selects a font into a device context for a scope, and frees it afterwards.
class ScopedFont {
public:
    ScopedFont(gdi::DeviceContext& dc, const TextSettings& settings)
        : dc_(dc), font_(dspCreateFont(settings)) {
        if (font_ != nullptr) old_ = dc_.selectObject(font_);
    }
    ~ScopedFont() {
        if (font_ == nullptr) return;
        // The font must leave the device context before it is deleted, as GDI does not free an
        // object that is still selected. If no earlier object is known, the system font takes its
        // place.
        dc_.selectObject(old_ != nullptr ? old_ : gdi::getStockObject(gdi::StockObject::kSystemFont));
        gdi::deleteObject(font_);
    }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;
    explicit operator bool() const { return font_ != nullptr; }

private:
    gdi::DeviceContext& dc_;
    gdi::Font* font_;
    gdi::Object* old_ = nullptr;
};

}  // namespace

gdi::Font* dspCreateFont(const TextSettings& settings) {
    gdi::LogFont lf;
    lf.height = settings.textSize;
    const int style = settings.styleFlags;
    // The first matching flag wins, so thin together with bold gives the thin weight.
    lf.weight = (style & kDspStyleThin)    ? gdi::kFwThin
                : (style & kDspStyleBold)  ? gdi::kFwBold
                : (style & kDspStyleHeavy) ? gdi::kFwHeavy
                                           : gdi::kFwNormal;
    lf.italic = (style & kDspStyleItalic) != 0;
    lf.underline = (style & kDspStyleUnderline) != 0;
    lf.strikeOut = (style & kDspStyleStrikeOut) != 0;
    lf.charSet = gdi::kAnsiCharset;
    lf.quality = gdi::kAntialiasedQuality;
    lf.pitchAndFamily = gdi::kVariablePitch;
    // The length is bounded by the array, so a face name that fills it without a terminating zero
    // is not read past its end.
    lf.faceName.assign(settings.fontName, strnlen(settings.fontName, sizeof settings.fontName));
    return gdi::createFont(lf);
}

bool dspRenderText(gdi::DeviceContext& dc, const TextSettings& s, const DspRect* clip) {
    ScopedFont font(dc, s);
    if (!font) return false;
    const int flags = s.alignFlags;
    // Left is tested first, so it wins when several flags are set.
    uint32_t align = (flags & kDspAlignLeft)     ? gdi::kTaLeft
                     : (flags & kDspAlignCenter) ? gdi::kTaCenter
                     : (flags & kDspAlignRight)  ? gdi::kTaRight
                                                 : gdi::kTaLeft;
    int y = s.y;
    if (flags & kDspAlignBottom) {
        align |= gdi::kTaBaseline;
    } else if (flags & kDspAlignMiddle) {
        align |= gdi::kTaBaseline;
        // Half the size below y brings the text roughly to the middle: with size 20 and y 100 the
        // baseline lies at 110.
        y = shifted(y, s.textSize / 2);
    } else {
        align |= gdi::kTaTop;
    }
    dc.setTextAlign(align);
    const bool transparent = s.transparentBackground != 0;
    dc.setBkMode(transparent ? gdi::kTransparent : gdi::kOpaque);
    dc.setBkColor(s.backgroundColor);

    const char* text = textOf(s);
    const int length = static_cast<int>(std::strlen(text));
    gdi::Rect clipRect;
    uint32_t options = 0;
    if (clip != nullptr) {
        clipRect = gdi::Rect{clip->left, clip->top, clip->right, clip->bottom};
        options = gdi::kEtoClipped;
    }
    const gdi::Rect* rect = clip != nullptr ? &clipRect : nullptr;
    // In opaque mode each output fills its cells, so the final text would cover much of any
    // effect; effects are therefore left out there.
    if (transparent) {
        const int d = dspEffectOffset(s);
        dc.setTextColor(s.shadowColor);
        if (s.effectFlags & kDspEffectShadow)
            dc.extTextOut(shifted(s.x, d), shifted(y, d), options, rect, text, length);
        if (s.effectFlags & kDspEffectOutline) {
            // With an offset of 2 the copies lie at (2, 2), (-2, 2), (-2, -2) and (2, -2).
            const int offsets[4][2] = {{d, d}, {-d, d}, {-d, -d}, {d, -d}};
            for (const auto& o : offsets)
                dc.extTextOut(shifted(s.x, o[0]), shifted(y, o[1]), options, rect, text, length);
        }
    }
    // The text comes last, so it lies on top of its shadow and outline.
    dc.setTextColor(s.foregroundColor);
    dc.extTextOut(s.x, y, options, rect, text, length);
    return true;
}

int dspEffectOffset(const TextSettings& settings) {
    return std::clamp(settings.shadowOffset, -kDspMaxEffectOffset, kDspMaxEffectOffset);
}

bool dspMeasureText(const TextSettings& settings, int maxExtent, int* fitCount, int* extents,
                    gdi::Size* size) {
    gdi::DeviceContext* dc = gdi::createCompatibleDc(nullptr);
    if (dc == nullptr) return false;
    bool ok = false;
    {
        // The inner scope makes the font leave the device context and be deleted while that
        // context still exists; deleteDc may only follow afterwards.
        ScopedFont font(*dc, settings);
        if (font) {
            const char* text = textOf(settings);
            ok = dc->getTextExtentExPoint(text, static_cast<int>(std::strlen(text)), maxExtent, fitCount,
                                          extents, size);
        }
    }
    gdi::deleteDc(dc);
    return ok;
}
