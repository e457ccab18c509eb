/*
 * Turns a font description into pixel metrics and glyph coverage, and shares the result between
 * fonts of equal description. createFont finds the face, then takes a sized font from the cache or
 * builds one; its glyphs are rendered through FreeType on first use and kept. Several sized fonts
 * can share one face, so rendering first activates the font's own size. One mutex guards faces,
 * cache and glyphs. The FontImpl destructor locks it too, so the last reference to one must never
 * be dropped while holding it.
 */
#include "platform/gdi/font.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H

#include "platform/gdi/face_library.h"
#include "platform/gdi/font_impl.h"
#include "platform/os/text_codec.h"

namespace plat::gdi {
namespace {

constexpr int kDefaultCellHeight = 16;
// Heights are limited to this many pixels (a glyph's coverage map grows with the square).
constexpr int kMaxHeight = 2048;

int roundToInt(double v) { return static_cast<int>(std::lround(v)); }

// Unicode code points of the 256 Windows-1252 bytes.
const std::u32string& codePoints() {
    // Byte value and table index must agree, since render() looks up the code point with the byte
    // itself.
    static const std::u32string table = [] {
        std::string bytes(256, '\0');
        for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
        return plat::os::cp1252ToWide(bytes);
    }();
    return table;
}

}  // namespace

std::mutex& fontMutex() {
    static std::mutex m;
    return m;
}

// Call with fontMutex() held: this changes the shared face and may render a glyph. The early
// returns still leave a constructed object, so the destructor balances the live-font count;
// createFont turns such an object away through valid().
FontImpl::FontImpl(const LogFont& lf, const FaceFile& face) : logFont(lf), face_(face) {
    faceLibraryFontCreated();
    auto* ftFace = static_cast<FT_Face>(face.face);
    const int weight = lf.weight <= 0 ? kFwNormal : std::min(lf.weight, 1000);
    // Weight 700 on a regular file is emboldened when rendered; a file that is already bold is
    // used as it is.
    syntheticBold_ = weight >= 600 && !face.bold;
    syntheticItalic_ = lf.italic && !face.italic;
    mono_ = lf.quality == kNonAntialiasedQuality || lf.quality == kDraftQuality;

    // Size: a positive height is the cell (ascent + descent), a negative one the em.
    const double cellUnits = face.winAscent + face.winDescent;
    double em;
    if (lf.height < 0) {
        // The height is converted to double before it is negated, because the lowest int32 value
        // has no positive counterpart.
        em = std::min(-static_cast<double>(lf.height), double(kMaxHeight));
        metrics.ascent = roundToInt(face.winAscent * em / face.unitsPerEm);
        metrics.descent = roundToInt(face.winDescent * em / face.unitsPerEm);
    } else {
        const int cell = lf.height == 0 ? kDefaultCellHeight : std::min(lf.height, kMaxHeight);
        // With 1000 units per em, ascent 900 and descent 300, a cell of 16 gives an em of 13.33,
        // ascent 12 and descent 4. Descent is the remainder, so rounding cannot change the
        // requested cell height.
        em = cell * face.unitsPerEm / cellUnits;
        metrics.ascent = roundToInt(face.winAscent * cell / cellUnits);
        metrics.descent = cell - metrics.ascent;
    }
    // A very small cell can give an em below one pixel; the ascent and descent set above keep
    // their values.
    em = std::max(em, 1.0);
    const double scale = em / face.unitsPerEm;
    metrics.height = metrics.ascent + metrics.descent;
    metrics.internalLeading = std::max(0, metrics.height - roundToInt(em));
    const int hheaGap =
        face.hheaAscent + face.hheaDescent + face.lineGap - (face.winAscent + face.winDescent);
    metrics.externalLeading = std::max(0, roundToInt(hheaGap * scale));
    metrics.maxCharWidth = std::max(1, roundToInt(face.maxAdvance * scale));
    metrics.weight = weight;
    metrics.italic = lf.italic;
    metrics.underlined = lf.underline;
    metrics.struckOut = lf.strikeOut;

    underlineThickness = std::max(1, roundToInt(face.underlineThickness * scale));
    // Converts the face's position, negative below the baseline, to the distance down to the
    // line's top edge. At scale 0.025, position -100 and thickness 50 give a thickness of 1 and a
    // distance of 2.5 - 0.5 = 2.
    underlinePosition = std::max(1, roundToInt(-face.underlinePosition * scale - underlineThickness / 2.0));
    strikeOutThickness = std::max(1, roundToInt(face.strikeOutSize * scale));
    strikeOutPosition = std::max(1, roundToInt(face.strikeOutPosition * scale));

    FT_Size size = nullptr;
    if (FT_New_Size(ftFace, &size) != 0) return;
    // FT_Set_Char_Size changes the face's active size, so the new one must be activated first or
    // another font's size would be altered. At 72 dpi a point is a pixel, and the em is passed in
    // 64ths: 13.33 becomes 853.
    FT_Activate_Size(size);
    if (FT_Set_Char_Size(ftFace, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72) != 0) {
        FT_Done_Size(size);
        return;
    }
    // Has to be set before glyph('x') below, since render() does nothing without a size.
    size_ = size;
    metrics.aveCharWidth = face.avgCharWidth > 0 ? std::max(1, roundToInt(face.avgCharWidth * scale))
                                                 : std::max(1, glyph('x').advance);
}

FontImpl::~FontImpl() {
    // The size belongs to a face other fonts may be using, and the live-font counter is a plain
    // int, so both changes need the lock.
    std::lock_guard<std::mutex> lock(fontMutex());
    if (size_ != nullptr) FT_Done_Size(static_cast<FT_Size>(size_));
    faceLibraryFontDestroyed();
}

// Call with fontMutex() held. A glyph is marked ready even if rendering failed, so a failure is
// not tried again.
const Glyph& FontImpl::glyph(unsigned char c) {
    Glyph& g = glyphs_[c];
    if (!g.ready) {
        render(c, g);
        g.ready = true;
    }
    return g;
}

void FontImpl::advances(const unsigned char* text, int count, int* out) {
    std::lock_guard<std::mutex> lock(fontMutex());
    for (int i = 0; i < count; ++i) out[i] = glyph(text[i]).advance;
}

void FontImpl::render(unsigned char c, Glyph& out) {
    if (size_ == nullptr) return;
    auto* ftFace = static_cast<FT_Face>(face_.face);
    FT_Activate_Size(static_cast<FT_Size>(size_));
    const FT_UInt index = FT_Get_Char_Index(ftFace, codePoints()[c]);
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(ftFace, index, flags) != 0) return;
    FT_GlyphSlot slot = ftFace->glyph;
    // Slant and weight are applied before the advance is read, because emboldening also widens the
    // advance.
    if (syntheticItalic_) FT_GlyphSlot_Oblique(slot);
    if (syntheticBold_) FT_GlyphSlot_Embolden(slot);
    // Rounds 64ths of a pixel to whole pixels: 487 becomes 519 >> 6 = 8. It is set before
    // rasterising, so a glyph that fails there still takes up its width.
    out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bm.width);
    out.rows = static_cast<int>(bm.rows);
    out.coverage.assign(static_cast<size_t>(out.width) * out.rows, 0);
    for (int y = 0; y < out.rows; ++y) {
        // FreeType's rows may be padded and its pitch can be negative, so each row is located by
        // pitch and copied into a map without gaps, as drawGlyph expects.
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* dst = out.coverage.data() + static_cast<size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            // Monochrome rows hold one bit per pixel, highest bit first: x = 10 is byte 1, mask
            // 0x20. Grey maps with fewer levels are stretched to 0..255.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                dst[x] =
                    static_cast<uint8_t>(bm.num_grays == 256 ? src[x] : src[x] * 255 / (bm.num_grays - 1));
        }
    }
}

Font::Font(std::shared_ptr<FontImpl> impl) : Object(Kind::kFont), impl_(std::move(impl)) {}
Font::~Font() = default;

const LogFont& Font::logFont() const { return impl_->logFont; }
const TextMetrics& Font::metrics() const { return impl_->metrics; }
const std::string& Font::familyName() const { return impl_->face().family; }
const std::string& Font::fileName() const { return impl_->face().file; }

namespace {

// Compares the description as requested, not the face it led to. Face names are case-sensitive
// here, so "Arial" and "arial" get separate entries although findFace treats them alike.
bool sameDescription(const LogFont& a, const LogFont& b) {
    return a.height == b.height && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.charSet == b.charSet &&
           a.quality == b.quality && a.pitchAndFamily == b.pitchAndFamily && a.faceName == b.faceName;
}

// The sizes and glyphs of recent descriptions (used with fontMutex() held). Made after the face
// library (createFont finds the face first), so given back before it, without the lock.
class FontCache {
public:
    std::shared_ptr<FontImpl> find(const LogFont& logFont) const {
        for (const auto& impl : fonts_)
            if (sameDescription(impl->logFont, logFont)) return impl;
        return nullptr;
    }
    // Keeps the description; beyond the limit, the oldest one no font uses any more is handed back,
    // to be destroyed once the lock is released (its destructor takes the lock).
    std::shared_ptr<FontImpl> add(std::shared_ptr<FontImpl> impl) {
        std::shared_ptr<FontImpl> evicted;
        // A use count of 1 means only the cache holds the entry, and the search runs from the
        // oldest. If all 64 are in use nothing is evicted and the list grows to 65.
        if (fonts_.size() >= kLimit) {
            auto unused =
                std::find_if(fonts_.begin(), fonts_.end(), [](const auto& f) { return f.use_count() == 1; });
            if (unused != fonts_.end()) {
                evicted = std::move(*unused);
                fonts_.erase(unused);
            }
        }
        fonts_.push_back(std::move(impl));
        return evicted;
    }

private:
    static constexpr size_t kLimit = 64;
    std::vector<std::shared_ptr<FontImpl>> fonts_;
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

}  // namespace

Font* createFont(const LogFont& logFont) {
    std::shared_ptr<FontImpl> impl, evicted;  // both destroyed after the lock is released
    {
        std::lock_guard<std::mutex> lock(fontMutex());
        const FaceFile* face = findFace(logFont.faceName, logFont.weight, logFont.italic);
        if (face == nullptr) return nullptr;
        impl = fontCache().find(logFont);
        if (impl == nullptr) {
            impl = std::make_shared<FontImpl>(logFont, *face);
            if (impl->valid()) evicted = fontCache().add(impl);  // one that could not get a size is not kept
        }
    }
    // Tested outside the locked block because returning here destroys the rejected object, whose
    // destructor takes the lock.
    if (!impl->valid()) return nullptr;
    return new Font(std::move(impl));
}

}  // namespace plat::gdi
