// Inside of a font: the shared face, its size, and the rendered glyphs of the 256 Windows-1252 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/font.h"

namespace plat::gdi {

struct FaceFile;

// One rendered character: an 8-bit coverage map placed relative to the pen position on the baseline.
struct Glyph {
    bool ready = false;
    int advance = 0;  // pixels the pen moves
    int left = 0;     // coverage map's left edge relative to the pen
    int top = 0;      // coverage map's top edge above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;  // width x rows, 0..255
};

class FontImpl {
public:
    FontImpl(const LogFont& logFont, const FaceFile& face);
    ~FontImpl();
    FontImpl(const FontImpl&) = delete;
    FontImpl& operator=(const FontImpl&) = delete;

    bool valid() const { return size_ != nullptr; }
    const FaceFile& face() const { return face_; }

    // The glyph of a byte. Call with fontMutex() held; a glyph once made never changes.
    const Glyph& glyph(unsigned char c);
    // Advance widths of a text (takes the lock itself).
    void advances(const unsigned char* text, int count, int* out);

    LogFont logFont;
    TextMetrics metrics;
    int underlinePosition = 0;  // pixels below the baseline of the underline's top row
    int underlineThickness = 1;
    int strikeOutPosition = 0;  // pixels above the baseline of the strike-out's top row
    int strikeOutThickness = 1;

private:
    void render(unsigned char c, Glyph& out);

    const FaceFile& face_;
    void* size_ = nullptr;  // the face's size object for this font
    bool syntheticBold_ = false;
    bool syntheticItalic_ = false;
    bool mono_ = false;
    std::array<Glyph, 256> glyphs_;
};

// Guards the font library, the shared faces and the glyph tables.
std::mutex& fontMutex();

}  // namespace plat::gdi
