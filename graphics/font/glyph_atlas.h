// The glyph atlas of a 3-D font: the characters 32 to 255 of a face rendered once with the 2-D
// drawing layer into a square texture of white texels with a 4-bit coverage alpha (A4R4G4B4), and
// the cell of every character in texture coordinates.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kGlyphFirst = 32;
inline constexpr int kGlyphCount = 224;  // 32 .. 255

struct GlyphCell {
    float left;  // texture coordinates 0..1
    float top;
    float right;
    float bottom;
};

struct GlyphAtlas {
    int32_t size = 0;     // texels per side
    float scale = 1.0f;   // below 1 when the device could not hold the size the height asks for
    int32_t cutRows = 0;  // characters that did not fit even the largest size (their cells are empty)
    GlyphCell cells[kGlyphCount]{};
    std::vector<uint16_t> texels;  // size x size, rows top-down
};

// 256 below 21 pixels, 512 below 41, else 1024.
int glyphAtlasPreferredSize(int pixelHeight);

// Renders the atlas of a face (empty: the default face) at a pixel height with RasterFontFlag bits.
// The preferred size is lowered to the device's largest texture (the glyphs then rendered smaller by
// the same scale); when the characters do not fit, the next size up is taken while the device
// allows it, and only then are rows cut off. False when the face or the drawing surface cannot be
// made.
bool glyphAtlasBuild(const char* face, int pixelHeight, int flags, int maxTextureSize, GlyphAtlas& out);
