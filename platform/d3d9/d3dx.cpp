// The texture helpers: creation with a mip chain, and loading a surface from memory with format
// conversion and resampling (point, linear, box/triangle area filters; wrap or mirror at the edges;
// ordered dither when the destination has fewer bits).
#include "platform/d3d9/d3dx.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/d3d9/pixel_format.h"

namespace plat::d3d9 {

// Fills in defaults and limits for a texture request before handing it to the device, and copies a
// rectangle of memory pixels into a surface that may differ in size and format. The copy decodes
// each source row to 32-bit pixels, then either keeps them as bytes when the sizes match or turns
// them into floats, resampled first across and then down. One lambda hands the encoders the
// finished pixel from whichever store was used, so they need not know which path ran. Every check
// that can refuse the call comes before the destination is locked, so a locked surface is always
// unlocked again.
Result D3DXCreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         uint32_t format, uint32_t pool, Texture** texture) {
    if (!device || !texture) return kErrInvalidCall;
    Caps caps;
    device->GetDeviceCaps(&caps);
    // Zero and kXDefault both mean 256 here; the clamp to the device's limits comes after, so it
    // covers the default too.
    if (width == 0 || width == kXDefault) width = 256;
    if (height == 0 || height == kXDefault) height = 256;
    width = std::min(width, caps.maxTextureWidth);
    height = std::min(height, caps.maxTextureHeight);
    if (levels == kXDefault) levels = 0;
    uint32_t full = 1;
    // Counts the levels down to 1x1 by halving each side with a floor of 1: 256x64 takes eight
    // halvings, so full is 9.
    for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++full;
    // CreateTexture refuses more levels than the full chain, so a larger request is cut to it; 0
    // passes through and gives the full chain there.
    if (levels > full) levels = full;
    if (format == kFmtUnknown) format = kFmtA8R8G8B8;
    return device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
}

namespace {

// r, g, b, a per pixel. The storage is not cleared: every sample is written before it is read.
struct FloatImage {
    int width = 0, height = 0;
    std::unique_ptr<float[]> px;
    void allocate(int w, int h) {
        width = w, height = h;
        px.reset(new float[static_cast<size_t>(w) * static_cast<size_t>(h) * 4]);
    }
    // Rows are stored one after another with four floats per pixel; the index is computed in
    // size_t so large images do not overflow int.
    float* at(int x, int y) { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
};

float byteToFloat(uint32_t byte) { return static_cast<float>(byte) * (1.0f / 255.0f); }
// Clamps to 0..1 and rounds to the nearest byte, so 0.5 gives 128. fmax returns its other argument
// for a NaN, which therefore becomes 0.
uint32_t floatToByte(float v) {
    return static_cast<uint32_t>(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f + 0.5f);
}

// Whether a byte turned to a float and back is the byte again, for every byte (it is, in IEEE
// single precision): a surface loaded at its source size then takes the source pixels as they are.
bool bytesRoundTrip() {
    for (uint32_t b = 0; b < 256; ++b)
        if (floatToByte(byteToFloat(b)) != b) return false;
    return true;
}

// Brings an index outside 0..n-1 back into range. With n = 4, wrapping sends -1 to 3 and 4 to 0,
// while mirroring repeats the edge sample, sending -1 to 0 and 4 to 3. The remainder of a negative
// number is negative in C++, hence the corrections.
int edgeIndex(int i, int n, bool mirror) {
    if (mirror) {
        const int period = 2 * n;
        int k = i % period;
        if (k < 0) k += period;
        return k >= n ? period - 1 - k : k;
    }
    int k = i % n;
    return k < 0 ? k + n : k;
}

// Resamples one axis: out has outN samples along the axis. Shrinking averages the covered area
// (box, triangle); growing or linear interpolates; point picks the nearest sample.
void resampleAxis(const FloatImage& in, FloatImage& out, bool horizontal, int outN, uint32_t filter,
                  bool mirror) {
    const int inN = horizontal ? in.width : in.height;
    out.allocate(horizontal ? outN : in.width, horizontal ? in.height : outN);
    const int lines = horizontal ? in.height : in.width;
    const double scale = static_cast<double>(inN) / outN;
    std::vector<std::pair<int, double>> weights;
    for (int o = 0; o < outN; ++o) {
        // Weights of the input samples for output sample o.
        weights.clear();
        // Takes the sample under the centre of the output sample: from 5 to 2 samples the scale is
        // 2.5, so the centres 1.25 and 3.75 pick samples 1 and 3. The min keeps rounding from
        // stepping past the end.
        if (filter == kXFilterPoint || filter == kXFilterNone) {
            weights.push_back({std::min(static_cast<int>((o + 0.5) * scale), inN - 1), 1.0});
        } else if (scale > 1.0 && filter != kXFilterLinear) {
            // Each input sample weighs as much as its overlap with the span a..b. From 5 to 2
            // samples, output 0 covers 0..2.5 with weights 1, 1, 0.5 and output 1 covers 2.5..5
            // with weights 0.5, 1, 1.
            const double a = o * scale, b = (o + 1) * scale;
            for (int i = static_cast<int>(a); i < inN && i < b; ++i) {
                const double w = std::min<double>(b, i + 1) - std::max<double>(a, i);
                if (w > 0) weights.push_back({i, w});
            }
        } else {
            // Sample centres lie at half positions, hence the two shifts by 0.5. From 2 to 4
            // samples, output 0 gives c = -0.25, so i0 = -1 and f = 0.75; floor is needed because
            // truncation would give 0. Index -1 is then wrapped or mirrored.
            const double c = (o + 0.5) * scale - 0.5;
            const int i0 = static_cast<int>(std::floor(c));
            const double f = c - i0;
            weights.push_back({edgeIndex(i0, inN, mirror), 1.0 - f});
            weights.push_back({edgeIndex(i0 + 1, inN, mirror), f});
        }
        double total = 0;
        // Dividing by the sum keeps brightness unchanged, as area weights add up to the scale and
        // not to 1.
        for (auto& w : weights) total += w.second;
        for (int l = 0; l < lines; ++l) {
            double acc[4] = {0, 0, 0, 0};
            for (auto& w : weights) {
                const int x = horizontal ? w.first : l, y = horizontal ? l : w.first;
                const float* p = const_cast<FloatImage&>(in).at(x, y);
                for (int c = 0; c < 4; ++c) acc[c] += p[c] * w.second;
            }
            float* d = horizontal ? out.at(o, l) : out.at(l, o);
            for (int c = 0; c < 4; ++c) d[c] = static_cast<float>(acc[c] / total);
        }
    }
}

}  // namespace

Result D3DXLoadSurfaceFromMemory(Surface* dest, const PaletteEntry*, const Rect* destRect,
                                 const void* srcMemory, uint32_t srcFormat, uint32_t srcPitch,
                                 const PaletteEntry* srcPalette, const Rect* srcRect, uint32_t filter,
                                 uint32_t colorKey) {
    if (!dest || !srcMemory || !srcRect) return kErrInvalidCall;
    SurfaceDesc desc;
    dest->GetDesc(&desc);
    if (!isColorStorageFormat(desc.format)) return kErrInvalidCall;
    const int bpp = formatBytesPerPixel(srcFormat);
    if (bpp == 0) return kErrInvalidCall;  // compressed and unknown sources are not read
    const Rect sr = *srcRect;
    // The size of srcMemory is not known here: the caller must make sure the rectangle, at
    // srcPitch bytes per row, lies inside it.
    if (sr.left < 0 || sr.top < 0 || sr.right <= sr.left || sr.bottom <= sr.top) return kErrInvalidCall;
    Rect dr{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
    if (destRect) {
        dr = *destRect;
        if (dr.left < 0 || dr.top < 0 || dr.right > static_cast<int32_t>(desc.width) ||
            dr.bottom > static_cast<int32_t>(desc.height) || dr.right <= dr.left || dr.bottom <= dr.top)
            return kErrInvalidCall;
    }
    if (filter == kXDefault) filter = kXFilterTriangle | kXFilterDither;
    // The low byte selects the filter, and the mirror and dither flags are read separately, so
    // resampleAxis can compare kind with plain filter values.
    const uint32_t kind = filter & 0xFF;
    const bool mirrorU = (filter & kXFilterMirrorU) != 0, mirrorV = (filter & kXFilterMirrorV) != 0;
    const bool dither = (filter & kXFilterDither) != 0;

    // Decode the source rectangle. At the destination's size the pixels need no filtering, and
    // the floats would give the same bytes back: they are kept as they are.
    const int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    const int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    static const bool exactBytes = bytesRoundTrip();
    const bool direct = exactBytes && dw == sw && dh == sh;
    std::unique_ptr<uint32_t[]> pixels;
    FloatImage src;
    if (direct)
        pixels.reset(new uint32_t[static_cast<size_t>(sw) * static_cast<size_t>(sh)]);
    else
        src.allocate(sw, sh);
    // Holds one decoded row at a time when resampling; the direct path decodes straight into
    // pixels instead.
    std::vector<uint32_t> row(static_cast<size_t>(sw));
    for (int y = 0; y < sh; ++y) {
        const uint8_t* s = static_cast<const uint8_t*>(srcMemory) +
                           static_cast<size_t>(sr.top + y) * srcPitch + static_cast<size_t>(sr.left) * bpp;
        uint32_t* decoded = direct ? pixels.get() + static_cast<size_t>(y) * sw : row.data();
        decodeRow(srcFormat, s, sw, srcPalette, decoded);
        for (int x = 0; x < sw; ++x) {
            uint32_t c = decoded[x];
            // The whole 32-bit value must match, alpha included. Keying before resampling keeps
            // the key colour from blending into neighbouring pixels.
            if (colorKey != 0 && c == colorKey) c = 0;
            if (direct) {
                decoded[x] = c;
                continue;
            }
            float* p = src.at(x, y);
            p[0] = byteToFloat((c >> 16) & 255);
            p[1] = byteToFloat((c >> 8) & 255);
            p[2] = byteToFloat(c & 255);
            p[3] = byteToFloat(c >> 24);
        }
    }
    // Resample to the destination size.
    FloatImage tmp, out;
    // cur follows the latest result, so an axis whose size already matches is skipped and the next
    // step reads the image before it.
    const FloatImage* cur = &src;
    if (!direct && dw != src.width) {
        resampleAxis(*cur, tmp, true, dw, kind, mirrorU);
        cur = &tmp;
    }
    if (!direct && dh != cur->height) {
        resampleAxis(*cur, out, false, dh, kind, mirrorV);
        cur = &out;
    }
    // Encode.
    LockedRect lr;
    Rect lockRect = dr;
    // DXT1 stores 4x4 blocks, so the lock grows to whole blocks, capped at the surface size: a
    // right edge of 6 becomes 8 on a surface 16 wide. A left or top edge inside a block is
    // refused, since the rest of that block would be overwritten.
    if (desc.format == kFmtDxt1) {
        lockRect = {dr.left & ~3, dr.top & ~3,
                    std::min<int32_t>((dr.right + 3) & ~3, static_cast<int32_t>(desc.width)),
                    std::min<int32_t>((dr.bottom + 3) & ~3, static_cast<int32_t>(desc.height))};
        if (lockRect.left != dr.left || lockRect.top != dr.top) return kErrInvalidCall;
    }
    if (failed(dest->LockRect(&lr, &lockRect, 0))) return kErrInvalidCall;
    auto packed = [&](int x, int y) {
        if (direct) return pixels[static_cast<size_t>(y) * sw + x];
        const float* p = const_cast<FloatImage*>(cur)->at(x, y);
        uint32_t c = 0;
        const int shifts[4] = {16, 8, 0, 24};
        for (int ch = 0; ch < 4; ++ch) c |= floatToByte(p[ch]) << shifts[ch];
        return c;
    };
    uint8_t* base = static_cast<uint8_t*>(lr.bits);
    if (desc.format == kFmtDxt1) {
        for (int by = 0; by < dh; by += 4)
            for (int bx = 0; bx < dw; bx += 4) {
                // Blocks reaching past the rectangle repeat its last column and row: with dw = 6
                // the second block reads columns 4, 5, 5, 5.
                uint32_t block[16];
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        block[j * 4 + i] = packed(std::min(bx + i, dw - 1), std::min(by + j, dh - 1));
                // A DXT1 block takes 8 bytes, and the pitch steps over one row of blocks, not one
                // row of pixels.
                dxt1EncodeBlock(block, base + static_cast<size_t>(by / 4) * lr.pitch +
                                           static_cast<size_t>(bx / 4) * 8);
            }
    } else {
        const int dbpp = formatBytesPerPixel(desc.format);
        // encodePixel receives the position on the surface, not in the rectangle, so a dither
        // pattern based on it lines up between neighbouring loads.
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                encodePixel(desc.format, packed(x, y),
                            base + static_cast<size_t>(y) * lr.pitch + static_cast<size_t>(x) * dbpp,
                            dr.left + x, dr.top + y, dither);
    }
    dest->UnlockRect();
    return kOk;
}

}  // namespace plat::d3d9
