// The texture helpers: creation with a mip chain, and loading a surface from memory with format
// conversion and resampling (point, linear, box/triangle area filters; wrap or mirror at the edges;
// ordered dither when the destination has fewer bits).
#include "platform/d3d9/d3dx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/d3d9/pixel_format.h"

namespace plat::d3d9 {

Result D3DXCreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         uint32_t format, uint32_t pool, Texture** texture) {
    if (!device || !texture) return kErrInvalidCall;
    Caps caps;
    device->GetDeviceCaps(&caps);
    if (width == 0 || width == kXDefault) width = 256;
    if (height == 0 || height == kXDefault) height = 256;
    width = std::min(width, caps.maxTextureWidth);
    height = std::min(height, caps.maxTextureHeight);
    if (levels == kXDefault) levels = 0;
    uint32_t full = 1;
    for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++full;
    if (levels > full) levels = full;
    if (format == kFmtUnknown) format = kFmtA8R8G8B8;
    return device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
}

namespace {

struct FloatImage {
    int width = 0, height = 0;
    std::vector<float> px;  // r, g, b, a per pixel
    float* at(int x, int y) { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
};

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
    out.width = horizontal ? outN : in.width;
    out.height = horizontal ? in.height : outN;
    out.px.assign(static_cast<size_t>(out.width) * out.height * 4, 0.0f);
    const int lines = horizontal ? in.height : in.width;
    const double scale = static_cast<double>(inN) / outN;
    for (int o = 0; o < outN; ++o) {
        // Weights of the input samples for output sample o.
        std::vector<std::pair<int, double>> weights;
        if (filter == kXFilterPoint || filter == kXFilterNone) {
            weights.push_back({std::min(static_cast<int>((o + 0.5) * scale), inN - 1), 1.0});
        } else if (scale > 1.0 && filter != kXFilterLinear) {
            const double a = o * scale, b = (o + 1) * scale;
            for (int i = static_cast<int>(a); i < inN && i < b; ++i) {
                const double w = std::min<double>(b, i + 1) - std::max<double>(a, i);
                if (w > 0) weights.push_back({i, w});
            }
        } else {
            const double c = (o + 0.5) * scale - 0.5;
            const int i0 = static_cast<int>(std::floor(c));
            const double f = c - i0;
            weights.push_back({edgeIndex(i0, inN, mirror), 1.0 - f});
            weights.push_back({edgeIndex(i0 + 1, inN, mirror), f});
        }
        double total = 0;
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
    if (sr.left < 0 || sr.top < 0 || sr.right <= sr.left || sr.bottom <= sr.top) return kErrInvalidCall;
    Rect dr{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
    if (destRect) {
        dr = *destRect;
        if (dr.left < 0 || dr.top < 0 || dr.right > static_cast<int32_t>(desc.width) ||
            dr.bottom > static_cast<int32_t>(desc.height) || dr.right <= dr.left || dr.bottom <= dr.top)
            return kErrInvalidCall;
    }
    if (filter == kXDefault) filter = kXFilterTriangle | kXFilterDither;
    const uint32_t kind = filter & 0xFF;
    const bool mirrorU = (filter & kXFilterMirrorU) != 0, mirrorV = (filter & kXFilterMirrorV) != 0;
    const bool dither = (filter & kXFilterDither) != 0;

    // Decode the source rectangle.
    FloatImage src;
    src.width = sr.right - sr.left;
    src.height = sr.bottom - sr.top;
    src.px.resize(static_cast<size_t>(src.width) * src.height * 4);
    std::vector<uint32_t> row(static_cast<size_t>(src.width));
    const float k = 1.0f / 255.0f;
    for (int y = 0; y < src.height; ++y) {
        const uint8_t* s = static_cast<const uint8_t*>(srcMemory) +
                           static_cast<size_t>(sr.top + y) * srcPitch + static_cast<size_t>(sr.left) * bpp;
        decodeRow(srcFormat, s, src.width, srcPalette, row.data());
        for (int x = 0; x < src.width; ++x) {
            uint32_t c = row[static_cast<size_t>(x)];
            if (colorKey != 0 && c == colorKey) c = 0;
            float* p = src.at(x, y);
            p[0] = static_cast<float>((c >> 16) & 255) * k;
            p[1] = static_cast<float>((c >> 8) & 255) * k;
            p[2] = static_cast<float>(c & 255) * k;
            p[3] = static_cast<float>(c >> 24) * k;
        }
    }
    // Resample to the destination size.
    const int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    FloatImage tmp, out;
    const FloatImage* cur = &src;
    if (dw != src.width) {
        resampleAxis(*cur, tmp, true, dw, kind, mirrorU);
        cur = &tmp;
    }
    if (dh != cur->height) {
        resampleAxis(*cur, out, false, dh, kind, mirrorV);
        cur = &out;
    }
    // Encode.
    LockedRect lr;
    Rect lockRect = dr;
    if (desc.format == kFmtDxt1) {
        lockRect = {dr.left & ~3, dr.top & ~3,
                    std::min<int32_t>((dr.right + 3) & ~3, static_cast<int32_t>(desc.width)),
                    std::min<int32_t>((dr.bottom + 3) & ~3, static_cast<int32_t>(desc.height))};
        if (lockRect.left != dr.left || lockRect.top != dr.top) return kErrInvalidCall;
    }
    if (failed(dest->LockRect(&lr, &lockRect, 0))) return kErrInvalidCall;
    auto packed = [&](int x, int y) {
        const float* p = const_cast<FloatImage*>(cur)->at(x, y);
        uint32_t c = 0;
        const int shifts[4] = {16, 8, 0, 24};
        for (int ch = 0; ch < 4; ++ch) {
            const float v = std::fmin(std::fmax(p[ch], 0.0f), 1.0f);
            c |= static_cast<uint32_t>(v * 255.0f + 0.5f) << shifts[ch];
        }
        return c;
    };
    uint8_t* base = static_cast<uint8_t*>(lr.bits);
    if (desc.format == kFmtDxt1) {
        for (int by = 0; by < dh; by += 4)
            for (int bx = 0; bx < dw; bx += 4) {
                uint32_t block[16];
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        block[j * 4 + i] = packed(std::min(bx + i, dw - 1), std::min(by + j, dh - 1));
                dxt1EncodeBlock(block, base + static_cast<size_t>(by / 4) * lr.pitch +
                                           static_cast<size_t>(bx / 4) * 8);
            }
    } else {
        const int dbpp = formatBytesPerPixel(desc.format);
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
