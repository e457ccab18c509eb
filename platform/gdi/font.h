// Fonts by face name, height, weight, italic, underline, strike-out and quality. A face name is
// matched through the system's font configuration ("Arial" finds a metric-compatible face); the
// glyphs are rendered from the matched outline file. Faces are loaded once and shared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"

namespace plat::gdi {

struct LogFont {
    // > 0: cell height (ascent + descent) in pixels; < 0: character (em) height; 0: a 16-pixel cell.
    int32_t height = 0;
    int32_t weight = kFwDontCare;  // 100..900; 0 counts as normal (400); 600 and above are bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = kAnsiCharset;     // accepted; text is always Windows-1252
    uint8_t quality = kDefaultQuality;  // kNonAntialiasedQuality and kDraftQuality draw without antialiasing
    uint8_t pitchAndFamily = kDefaultPitch;  // accepted; the face name decides
    std::string faceName;                    // empty: the default sans-serif face
};

struct TextMetrics {
    int32_t height = 0;  // ascent + descent
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internalLeading = 0;  // height minus the em size
    int32_t externalLeading = 0;
    int32_t aveCharWidth = 0;
    int32_t maxCharWidth = 0;
    int32_t weight = 0;
    bool italic = false;
    bool underlined = false;
    bool struckOut = false;
};

class FontImpl;

class Font final : public Object {
public:
    ~Font() override;

    const LogFont& logFont() const;
    const TextMetrics& metrics() const;
    // The family and file that the face name resolved to (for diagnostics and tests).
    const std::string& familyName() const;
    const std::string& fileName() const;

    FontImpl& impl() const { return *impl_; }

private:
    friend Font* createFont(const LogFont& logFont);
    explicit Font(std::shared_ptr<FontImpl> impl);

    std::shared_ptr<FontImpl> impl_;
};

// A font for the description; null when no face can be found or loaded. Fonts of the same
// description share their size and rendered glyphs, which are kept for the next such font after the
// last one is deleted (a program that makes a font for each text it draws renders each glyph once).
Font* createFont(const LogFont& logFont);

}  // namespace plat::gdi
