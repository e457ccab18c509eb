// Texture sampling for 8 lanes: wrap/mirror/clamp addressing, point and bilinear filters, nearest or
// linear mip selection. Texels are 0xAARRGGBB; bilinear weights have 8 fractional bits.
#include <cmath>
#include <cstdint>

#include "platform/d3d9/raster_internal.h"

namespace plat::d3d9 {

namespace {

inline int addressCoord(int i, int n, uint32_t mode) {
    if (mode == kTaddressClamp) return i < 0 ? 0 : (i >= n ? n - 1 : i);
    if (mode == kTaddressMirror) {
        const int period = 2 * n;
        int k = i % period;
        if (k < 0) k += period;
        return k >= n ? period - 1 - k : k;
    }
    if ((n & (n - 1)) == 0) return i & (n - 1);
    int k = i % n;
    return k < 0 ? k + n : k;
}

// Texel-space coordinate, limited so that the conversion to int is always defined.
inline float texelCoord(float t, int size) {
    const float v = t * static_cast<float>(size);
    return std::fmin(std::fmax(v, -1.0e7f), 1.0e7f);
}

inline uint32_t lerpTexel(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t samplePoint(const SamplerView& s, int level, float u, float v) {
    const int w = s.width[level], h = s.height[level];
    const int x = addressCoord(static_cast<int>(std::floor(texelCoord(u, w))), w, s.addressU);
    const int y = addressCoord(static_cast<int>(std::floor(texelCoord(v, h))), h, s.addressV);
    return s.levels[level][static_cast<size_t>(y) * w + x];
}

inline uint32_t sampleLinear(const SamplerView& s, int level, float u, float v) {
    const int w = s.width[level], h = s.height[level];
    const float fu = texelCoord(u, w) - 0.5f, fv = texelCoord(v, h) - 0.5f;
    const float flu = std::floor(fu), flv = std::floor(fv);
    const int iu = static_cast<int>(flu), iv = static_cast<int>(flv);
    const uint32_t wu = static_cast<uint32_t>((fu - flu) * 256.0f), wv = static_cast<uint32_t>((fv - flv) * 256.0f);
    const int x0 = addressCoord(iu, w, s.addressU), x1 = addressCoord(iu + 1, w, s.addressU);
    const int y0 = addressCoord(iv, h, s.addressV), y1 = addressCoord(iv + 1, h, s.addressV);
    const uint32_t* row0 = s.levels[level] + static_cast<size_t>(y0) * w;
    const uint32_t* row1 = s.levels[level] + static_cast<size_t>(y1) * w;
    return lerpTexel(lerpTexel(row0[x0], row0[x1], wu), lerpTexel(row1[x0], row1[x1], wu), wv);
}

inline uint32_t sampleLevel(const SamplerView& s, int level, uint32_t filter, float u, float v) {
    return filter == kTexfLinear ? sampleLinear(s, level, u, v) : samplePoint(s, level, u, v);
}

}  // namespace

void sampleTexture(const SamplerView& s, const SampleInput& in, uint32_t mask, uint32_t* out) {
    const int maxLevel = s.levelCount - 1;
    for (int i = 0; i < 8; ++i) {
        if (!(mask & (1u << i))) {
            out[i] = 0;
            continue;
        }
        const float u = in.u[i], v = in.v[i];
        const float lod = in.lod ? in.lod[i] : 0.0f;
        if (!(lod > 0.0f) || s.mipFilter == kTexfNone || maxLevel == 0) {
            out[i] = sampleLevel(s, 0, lod > 0.0f ? s.minFilter : s.magFilter, u, v);
            continue;
        }
        if (s.mipFilter == kTexfPoint) {
            int level = static_cast<int>(std::fmin(lod + 0.5f, static_cast<float>(maxLevel)));
            out[i] = sampleLevel(s, level, s.minFilter, u, v);
            continue;
        }
        const float l = std::fmin(lod, static_cast<float>(maxLevel));
        const int l0 = static_cast<int>(l);
        const uint32_t f = static_cast<uint32_t>((l - static_cast<float>(l0)) * 256.0f);
        const uint32_t a = sampleLevel(s, l0, s.minFilter, u, v);
        out[i] = (l0 < maxLevel && f > 0) ? lerpTexel(a, sampleLevel(s, l0 + 1, s.minFilter, u, v), f) : a;
    }
}

}  // namespace plat::d3d9
