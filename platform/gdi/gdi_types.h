// Plain types and constants of the 2-D drawing layer.
#pragma once

#include <cstdint>

namespace plat::gdi {

// A colour as 0x00RRGGBB: the same layout as the pixels of a 32-bit bitmap.
using Color = uint32_t;

constexpr Color rgb(int r, int g, int b) {
    return (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
           static_cast<uint32_t>(b & 0xFF);
}

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

struct Size {
    int32_t cx = 0;
    int32_t cy = 0;
};

// Left and top inside, right and bottom outside.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Background mode of text output.
constexpr int kTransparent = 1;  // the text cell is not filled
constexpr int kOpaque = 2;       // the text cell is filled with the background colour

// Text alignment: how the reference point given to text output relates to the text.
constexpr uint32_t kTaLeft = 0;
constexpr uint32_t kTaRight = 2;
constexpr uint32_t kTaCenter = 6;
constexpr uint32_t kTaTop = 0;
constexpr uint32_t kTaBottom = 8;
constexpr uint32_t kTaBaseline = 24;
constexpr uint32_t kTaHorizontalMask = 6;
constexpr uint32_t kTaVerticalMask = 24;

// Options of extTextOut.
constexpr uint32_t kEtoOpaque = 2;   // fill the given rectangle with the background colour
constexpr uint32_t kEtoClipped = 4;  // clip the text to the given rectangle

// Mapping modes (only pixels are supported).
constexpr int kMmText = 1;

// Pen styles.
constexpr int kPsSolid = 0;
constexpr int kPsNull = 5;

// Font weights.
constexpr int kFwDontCare = 0;
constexpr int kFwThin = 100;
constexpr int kFwNormal = 400;
constexpr int kFwBold = 700;
constexpr int kFwHeavy = 900;

// Font character sets (the text is always Windows-1252).
constexpr uint8_t kAnsiCharset = 0;
constexpr uint8_t kDefaultCharset = 1;

// Font output quality.
constexpr uint8_t kDefaultQuality = 0;
constexpr uint8_t kDraftQuality = 1;
constexpr uint8_t kProofQuality = 2;
constexpr uint8_t kNonAntialiasedQuality = 3;
constexpr uint8_t kAntialiasedQuality = 4;
constexpr uint8_t kCleartypeQuality = 5;

// Font pitch.
constexpr uint8_t kDefaultPitch = 0;
constexpr uint8_t kFixedPitch = 1;
constexpr uint8_t kVariablePitch = 2;

// Predefined drawing objects.
enum class StockObject {
    kWhiteBrush,
    kBlackBrush,
    kNullBrush,
    kWhitePen,
    kBlackPen,
    kNullPen,
    kSystemFont,
    kDefaultBitmap,  // the 1 x 1 bitmap a new device context starts with; nothing is drawn into it
};

}  // namespace plat::gdi
