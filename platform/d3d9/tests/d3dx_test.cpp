// Pixel-format conversion, DXT1 blocks and the D3DX texture helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d9/d3dx.h"
#include "platform/d3d9/pixel_format.h"
#include "platform/d3d9/tests/render_fixture.h"

namespace {

using namespace d3dtest;

// Runs each table row both ways: the bytes must decode to the ARGB value, and that value must
// encode back to the same bytes. A paletted source is decoded separately at the end, because its
// colour comes from a table and not from the pixel itself.
TEST(PixelFormat, DecodeAndEncodeEachFormat) {
    struct Case {
        // Bytes stand in memory order, lowest first. {0x1F, 0xF8} is the 16-bit value 0xF81F: red
        // 31, green 0, blue 31, which widens to FF, 00, FF. Formats without alpha decode as
        // opaque, and the alpha-only format decodes with black colour.
        uint32_t format;
        std::vector<uint8_t> bytes;
        uint32_t argb;  // decoded value; encoding it gives the bytes back
    } cases[] = {
        {kFmtA8R8G8B8, {0x44, 0x33, 0x22, 0x11}, 0x11223344u},
        {kFmtX8R8G8B8, {0x44, 0x33, 0x22, 0xFF}, 0xFF223344u},
        {kFmtR8G8B8, {0x30, 0x20, 0x10}, 0xFF102030u},
        {kFmtR5G6B5, {0x1F, 0xF8}, 0xFFFF00FFu},
        {kFmtA1R5G5B5, {0x00, 0xFC}, 0xFFFF0000u},
        {kFmtA1R5G5B5, {0xE0, 0x03}, 0x0000FF00u},
        {kFmtA4R4G4B4, {0x5A, 0xF0}, 0xFF0055AAu},
        {kFmtR3G3B2, {0xE3}, 0xFFFF00FFu},
        {kFmtA8, {0x80}, 0x80000000u},
        {kFmtL8, {0x40}, 0xFF404040u},
        {kFmtA8L8, {0x40, 0x80}, 0x80404040u},
    };
    for (const Case& c : cases) {
        uint32_t out = 0;
        decodeRow(c.format, c.bytes.data(), 1, nullptr, &out);
        EXPECT_EQ(out, c.argb) << c.format;
        std::vector<uint8_t> enc(c.bytes.size());
        // Encodes the table's value, not the one just decoded, so an error in decoding cannot hide
        // one in encoding.
        encodePixel(c.format, c.argb, enc.data(), 0, 0, false);
        EXPECT_EQ(enc, c.bytes) << c.format;
    }
    PaletteEntry palette[256] = {};
    // The entry is red, green, blue and a fourth byte that becomes alpha, so 10, 20, 30, 0xFF must
    // come out as 0xFF0A141E.
    palette[7] = {10, 20, 30, 0xFF};
    const uint8_t index = 7;
    uint32_t out = 0;
    decodeRow(kFmtP8, &index, 1, palette, &out);
    EXPECT_EQ(out, 0xFF0A141Eu);
}

TEST(PixelFormat, Dxt1BlocksRoundTrip) {
    uint32_t in[16], out[16];
    for (int i = 0; i < 16; ++i) in[i] = (i % 3 == 0) ? 0xFFFF0000u : 0xFF0000FFu;  // two exact 565 colours
    uint8_t block[8];
    dxt1EncodeBlock(in, block);
    dxt1DecodeBlock(block, out);
    // Exact equality is possible because the block holds only two colours, and both can serve as
    // its stored end colours without interpolation.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], in[i]) << i;
    // Transparent pixels use the three-colour mode's transparent index.
    in[5] = 0x00000000u;
    // Pixel 5 was blue before (5 % 3 is 2). The opaque pixels must stay exact in this mode too,
    // which pixel 0 shows.
    dxt1EncodeBlock(in, block);
    dxt1DecodeBlock(block, out);
    EXPECT_EQ(out[5], 0u);
    EXPECT_EQ(out[0], 0xFFFF0000u);
}

TEST(D3dx, CreateTextureBuildsTheChainWithinLimits) {
    DeviceFixture f;
    Texture* t = nullptr;
    // A level count of 0 asks for the full chain: 64, 32, 16, 8, 4, 2, 1 makes seven levels. The
    // height reaches 1 at level 4 and stays there instead of falling to 0.
    ASSERT_EQ(D3DXCreateTexture(f.device, 64, 16, 0, 0, kFmtA4R4G4B4, kPoolManaged, &t), kOk);
    EXPECT_EQ(t->GetLevelCount(), 7u);
    SurfaceDesc d;
    t->GetLevelDesc(6, &d);
    EXPECT_EQ(d.width, 1u);
    EXPECT_EQ(d.height, 1u);
    t->Release();
    // The helper fits the request to the device instead of failing: width 9000 is cut to 4096,
    // while the requested three levels are kept.
    ASSERT_EQ(D3DXCreateTexture(f.device, 9000, 32, 3, 0, kFmtDxt1, kPoolManaged, &t), kOk);
    t->GetLevelDesc(0, &d);
    EXPECT_EQ(d.width, 4096u);
    EXPECT_EQ(t->GetLevelCount(), 3u);
    t->Release();
    // Adjustment has its limits: a render target cannot live in the managed pool, so this
    // combination is refused.
    EXPECT_EQ(D3DXCreateTexture(f.device, 32, 32, 1, kUsageRenderTarget, kFmtX8R8G8B8, kPoolManaged, &t),
              kErrInvalidCall);
}

// Loads src (w x h, A8R8G8B8) into a new dw x dh texture of format and returns the decoded pixels.
std::vector<uint32_t> load(DeviceFixture& f, const std::vector<uint32_t>& src, int w, int h, int dw, int dh,
                           uint32_t format, uint32_t filter) {
    // The texture is managed so that its level can be locked and read back. Rows are decoded one
    // at a time, so this helper suits formats stored pixel by pixel; the DXT1 case below reads its
    // blocks itself.
    Texture* t = nullptr;
    EXPECT_EQ(f->CreateTexture(dw, dh, 1, 0, format, kPoolManaged, &t, nullptr), kOk);
    Surface* s = nullptr;
    t->GetSurfaceLevel(0, &s);
    const Rect r{0, 0, w, h};
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, src.data(), kFmtA8R8G8B8, w * 4, nullptr, &r,
                                        filter, 0),
              kOk);
    // Rows are found through the returned pitch, which may be larger than the width times the
    // pixel size.
    LockedRect lr;
    s->LockRect(&lr, nullptr, kLockReadOnly);
    std::vector<uint32_t> out(static_cast<size_t>(dw) * dh);
    for (int y = 0; y < dh; ++y)
        decodeRow(format, static_cast<uint8_t*>(lr.bits) + y * lr.pitch, dw, nullptr, out.data() + y * dw);
    s->UnlockRect();
    s->Release();
    t->Release();
    return out;
}

TEST(D3dx, LoadSurfaceResamplesAndConverts) {
    DeviceFixture f;
    // 4x2 -> 2x1 with the area filter: each output averages a 2x2 block.
    const std::vector<uint32_t> src = {0xFF000000u, 0xFF040404u, 0xFF808080u, 0xFFFFFFFFu,
                                       0xFF080808u, 0xFF0C0C0Cu, 0xFF808080u, 0xFF000000u};
    auto out = load(f, src, 4, 2, 2, 1, kFmtA8R8G8B8, kXFilterTriangle | kXFilterMirror);
    EXPECT_EQ(out[0], 0xFF060606u);
    EXPECT_EQ(out[1], 0xFF808080u);  // (128 + 255 + 128 + 0) / 4 = 127.75
    // 2x1 -> 4x1 linear: wrap blends the far edge in, mirror repeats the edge sample.
    const std::vector<uint32_t> pair = {0xFF000000u, 0xFFFFFFFFu};
    // Output pixel 0 has its centre at 0.5 * 2 / 4 - 0.5 = -0.25 in source samples, so it takes
    // three quarters of sample 0 and a quarter of the sample before it. Wrapping makes that one
    // sample 1, mirroring sample 0.
    auto wrapped = load(f, pair, 2, 1, 4, 1, kFmtA8R8G8B8, kXFilterLinear);
    auto mirrored = load(f, pair, 2, 1, 4, 1, kFmtA8R8G8B8, kXFilterLinear | kXFilterMirror);
    EXPECT_EQ(mirrored[0], 0xFF000000u);
    EXPECT_EQ(wrapped[0], 0xFF404040u);  // a quarter of the white neighbour across the edge
    EXPECT_EQ(mirrored[1], 0xFF404040u);
    // Point sampling picks samples; a 565 destination drops bits; dithering spreads the error.
    auto points = load(f, {0xFF112233u, 0xFF445566u}, 2, 1, 1, 1, kFmtA8R8G8B8, kXFilterPoint);
    EXPECT_EQ(points[0], 0xFF445566u);
    // 0x84 is 132, which lies between the six-bit green levels 32 and 33 (130 and 134 when
    // widened). Without dithering the picture stays flat; with it, neighbouring pixels fall on
    // different levels.
    const std::vector<uint32_t> grey(16, 0xFF848484u);
    auto plain = load(f, grey, 4, 4, 4, 4, kFmtR5G6B5, kXFilterNone);
    auto dithered = load(f, grey, 4, 4, 4, 4, kFmtR5G6B5, kXFilterNone | kXFilterDither);
    for (uint32_t c : plain) EXPECT_EQ(c, plain[0]);
    bool varies = false;
    for (uint32_t c : dithered) varies |= c != dithered[0];
    EXPECT_TRUE(varies);
    const std::vector<uint32_t> red(64, 0xFFFF0000u);
    EXPECT_EQ(load(f, red, 8, 8, 8, 8, kFmtR5G6B5, kXFilterNone)[63], 0xFFFF0000u);
    // DXT1 destinations are compressed block by block.
    Texture* t = nullptr;
    ASSERT_EQ(f->CreateTexture(8, 8, 1, 0, kFmtDxt1, kPoolManaged, &t, nullptr), kOk);
    Surface* s = nullptr;
    t->GetSurfaceLevel(0, &s);
    const Rect r{0, 0, 8, 8};
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, red.data(), kFmtA8R8G8B8, 32, nullptr, &r,
                                        kXFilterTriangle, 0),
              kOk);
    LockedRect lr;
    s->LockRect(&lr, nullptr, kLockReadOnly);
    uint32_t block[16];
    // A DXT1 block takes 8 bytes, so this is the second block of the top row, and its pixel 15 is
    // (7, 3) of the picture.
    dxt1DecodeBlock(static_cast<uint8_t*>(lr.bits) + 8, block);
    EXPECT_EQ(block[15], 0xFFFF0000u);
    s->UnlockRect();
    s->Release();
    t->Release();
}

TEST(D3dx, LoadSurfaceAtTheSourceSizeKeepsEveryByte) {
    DeviceFixture f;
    // Every value of every channel, loaded with the filters a texture's first level gets: filtering
    // a picture to its own size changes no pixel.
    std::vector<uint32_t> src(256 * 2);
    for (uint32_t x = 0; x < 256; ++x) {
        // Multiplying by an odd number modulo 256 hits each value once, as do the XOR and the
        // subtraction, so each row covers all 256 values of each channel. At x = 0 alpha is 0 and
        // red 255: the colour under a transparent pixel must survive as well.
        src[x] = (x << 24) | ((255 - x) << 16) | ((x ^ 0x5Au) << 8) | ((x * 7u) & 255u);
        src[256 + x] = (((x * 13u) & 255u) << 24) | (x << 16) | ((x * 3u & 255u) << 8) | (255 - x);
    }
    for (uint32_t filter : {kXFilterTriangle | kXFilterMirror | kXFilterDither, kXFilterBox, kXFilterLinear})
        EXPECT_EQ(load(f, src, 256, 2, 256, 2, kFmtA8R8G8B8, filter), src) << "filter " << filter;
}

TEST(D3dx, PalettedSourceAndBadArguments) {
    DeviceFixture f;
    Texture* t = nullptr;
    ASSERT_EQ(f->CreateTexture(2, 2, 1, 0, kFmtA8R8G8B8, kPoolManaged, &t, nullptr), kOk);
    Surface* s = nullptr;
    t->GetSurfaceLevel(0, &s);
    PaletteEntry palette[256] = {};
    palette[1] = {255, 0, 0, 255};
    // The fourth byte is taken as alpha: index 2 gives 0x800000FF, a half-transparent blue.
    palette[2] = {0, 0, 255, 128};
    const uint8_t pixels[4] = {1, 2, 2, 1};
    const Rect r{0, 0, 2, 2};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, pixels, kFmtP8, 2, palette, &r, kXFilterNone, 0),
              kOk);
    LockedRect lr;
    s->LockRect(&lr, nullptr, 0);
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[0], 0xFFFF0000u);
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[1], 0x800000FFu);
    s->UnlockRect();
    // Left and right are both 1, so the source rectangle has no width and is refused rather than
    // treated as nothing to do.
    const Rect empty{1, 1, 1, 2};
    EXPECT_EQ(
        D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, pixels, kFmtP8, 2, palette, &empty, kXFilterNone, 0),
        kErrInvalidCall);
    // A block-compressed source is not accepted.
    EXPECT_EQ(
        D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, pixels, kFmtDxt1, 2, nullptr, &r, kXFilterNone, 0),
        kErrInvalidCall);
    // The destination rectangle is 3x3 on a 2x2 surface; it is refused, not clipped.
    const Rect outside{0, 0, 3, 3};
    EXPECT_EQ(
        D3DXLoadSurfaceFromMemory(s, nullptr, &outside, pixels, kFmtP8, 2, palette, &r, kXFilterNone, 0),
        kErrInvalidCall);
    s->Release();
    t->Release();
}

}  // namespace
