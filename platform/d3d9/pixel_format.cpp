#include "platform/d3d9/pixel_format.h"

#include <algorithm>
#include <cstring>

namespace plat::d3d9 {

namespace {

uint32_t expand(uint32_t v, int bits) {
    // Replicates the high bits into the low ones so that full scale maps to 255.
    switch (bits) {
    case 1: return v ? 255 : 0;
    case 2: return v * 85;
    case 3: return (v << 5) | (v << 2) | (v >> 1);
    case 4: return v * 17;
    case 5: return (v << 3) | (v >> 2);
    case 6: return (v << 2) | (v >> 4);
    default: return v;
    }
}

uint16_t load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void store16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// 4x4 ordered dither thresholds in [0, 1).
const float kBayer[4][4] = {{0.0f / 16, 8.0f / 16, 2.0f / 16, 10.0f / 16},
                            {12.0f / 16, 4.0f / 16, 14.0f / 16, 6.0f / 16},
                            {3.0f / 16, 11.0f / 16, 1.0f / 16, 9.0f / 16},
                            {15.0f / 16, 7.0f / 16, 13.0f / 16, 5.0f / 16}};

// Reduces an 8-bit channel to bits bits, with the dither threshold t in [0, 1) (0.5 = rounding).
uint32_t reduce(uint32_t v, int bits, float t) {
    const float maxv = static_cast<float>((1 << bits) - 1);
    float f = static_cast<float>(v) * maxv / 255.0f + t;
    f = std::min(std::max(f, 0.0f), maxv);
    return static_cast<uint32_t>(f);
}

uint32_t luminance(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    return (r * 77 + g * 150 + b * 29 + 128) >> 8;
}

uint16_t to565(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    return static_cast<uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 |
                                 ((b * 31 + 127) / 255));
}
uint32_t from565(uint32_t c) {
    return 0xFF000000u | expand((c >> 11) & 31, 5) << 16 | expand((c >> 5) & 63, 6) << 8 | expand(c & 31, 5);
}

}  // namespace

int formatBytesPerPixel(uint32_t format) {
    switch (format) {
    case kFmtA8R8G8B8:
    case kFmtX8R8G8B8: return 4;
    case kFmtR8G8B8: return 3;
    case kFmtR5G6B5:
    case kFmtX1R5G5B5:
    case kFmtA1R5G5B5:
    case kFmtA4R4G4B4:
    case kFmtA8L8: return 2;
    case kFmtR3G3B2:
    case kFmtA8:
    case kFmtP8:
    case kFmtL8: return 1;
    default: return 0;
    }
}

bool isDepthFormat(uint32_t format) {
    return format == kFmtD16 || format == kFmtD16Lockable || format == kFmtD24S8 || format == kFmtD24X8 ||
           format == kFmtD24X4S4 || format == kFmtD15S1 || format == kFmtD32;
}

bool formatHasStencil(uint32_t format) {
    return format == kFmtD24S8 || format == kFmtD24X4S4 || format == kFmtD15S1;
}

int formatDepthBits(uint32_t format) {
    switch (format) {
    case kFmtD16:
    case kFmtD16Lockable:
    case kFmtD15S1: return 16;
    case kFmtD24S8:
    case kFmtD24X8:
    case kFmtD24X4S4:
    case kFmtD32: return 24;
    default: return 0;
    }
}

bool isColorStorageFormat(uint32_t format) { return formatBytesPerPixel(format) > 0 || format == kFmtDxt1; }

bool isRenderTargetFormat(uint32_t format) {
    return format == kFmtA8R8G8B8 || format == kFmtX8R8G8B8 || format == kFmtR5G6B5;
}

void formatLayout(uint32_t format, uint32_t width, uint32_t height, uint32_t* pitch, uint32_t* rows) {
    if (format == kFmtDxt1) {
        *pitch = ((width + 3) / 4) * 8;
        *rows = (height + 3) / 4;
        return;
    }
    *pitch = width * static_cast<uint32_t>(formatBytesPerPixel(format));
    *rows = height;
}

void decodeRow(uint32_t format, const uint8_t* src, int count, const PaletteEntry* palette, uint32_t* out) {
    for (int i = 0; i < count; ++i) {
        uint32_t c = 0;
        switch (format) {
        case kFmtA8R8G8B8: std::memcpy(&c, src + i * 4, 4); break;
        case kFmtX8R8G8B8:
            std::memcpy(&c, src + i * 4, 4);
            c |= 0xFF000000u;
            break;
        case kFmtR8G8B8:
            c = 0xFF000000u | static_cast<uint32_t>(src[i * 3 + 2]) << 16 |
                static_cast<uint32_t>(src[i * 3 + 1]) << 8 | src[i * 3];
            break;
        case kFmtR5G6B5: c = from565(load16(src + i * 2)); break;
        case kFmtX1R5G5B5:
        case kFmtA1R5G5B5: {
            const uint32_t v = load16(src + i * 2);
            const uint32_t a = format == kFmtX1R5G5B5 ? 255 : expand(v >> 15, 1);
            c = a << 24 | expand((v >> 10) & 31, 5) << 16 | expand((v >> 5) & 31, 5) << 8 | expand(v & 31, 5);
            break;
        }
        case kFmtA4R4G4B4: {
            const uint32_t v = load16(src + i * 2);
            c = expand(v >> 12, 4) << 24 | expand((v >> 8) & 15, 4) << 16 | expand((v >> 4) & 15, 4) << 8 |
                expand(v & 15, 4);
            break;
        }
        case kFmtR3G3B2: {
            const uint32_t v = src[i];
            c = 0xFF000000u | expand(v >> 5, 3) << 16 | expand((v >> 2) & 7, 3) << 8 | expand(v & 3, 2);
            break;
        }
        case kFmtA8: c = static_cast<uint32_t>(src[i]) << 24; break;
        case kFmtL8: c = 0xFF000000u | src[i] * 0x010101u; break;
        case kFmtA8L8: c = static_cast<uint32_t>(src[i * 2 + 1]) << 24 | src[i * 2] * 0x010101u; break;
        case kFmtP8:
            if (palette) {
                const PaletteEntry& e = palette[src[i]];
                c = static_cast<uint32_t>(e.flags) << 24 | static_cast<uint32_t>(e.red) << 16 |
                    static_cast<uint32_t>(e.green) << 8 | e.blue;
            } else {
                c = 0xFF000000u | src[i] * 0x010101u;
            }
            break;
        default: c = 0; break;
        }
        out[i] = c;
    }
}

void encodePixel(uint32_t format, uint32_t argb, uint8_t* dst, int x, int y, bool dither) {
    const float t = dither ? kBayer[y & 3][x & 3] : 0.5f;
    const uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    switch (format) {
    case kFmtA8R8G8B8: std::memcpy(dst, &argb, 4); break;
    case kFmtX8R8G8B8: {
        const uint32_t v = argb | 0xFF000000u;
        std::memcpy(dst, &v, 4);
        break;
    }
    case kFmtR8G8B8:
        dst[0] = static_cast<uint8_t>(b);
        dst[1] = static_cast<uint8_t>(g);
        dst[2] = static_cast<uint8_t>(r);
        break;
    case kFmtR5G6B5: store16(dst, reduce(r, 5, t) << 11 | reduce(g, 6, t) << 5 | reduce(b, 5, t)); break;
    case kFmtX1R5G5B5:
    case kFmtA1R5G5B5: {
        const uint32_t abit = format == kFmtX1R5G5B5 ? 1u : (a >= 128 ? 1u : 0u);
        store16(dst, abit << 15 | reduce(r, 5, t) << 10 | reduce(g, 5, t) << 5 | reduce(b, 5, t));
        break;
    }
    case kFmtA4R4G4B4:
        store16(dst, reduce(a, 4, t) << 12 | reduce(r, 4, t) << 8 | reduce(g, 4, t) << 4 | reduce(b, 4, t));
        break;
    case kFmtR3G3B2:
        dst[0] = static_cast<uint8_t>(reduce(r, 3, t) << 5 | reduce(g, 3, t) << 2 | reduce(b, 2, t));
        break;
    case kFmtA8: dst[0] = static_cast<uint8_t>(a); break;
    case kFmtL8: dst[0] = static_cast<uint8_t>(luminance(argb)); break;
    case kFmtA8L8:
        dst[0] = static_cast<uint8_t>(luminance(argb));
        dst[1] = static_cast<uint8_t>(a);
        break;
    default: break;
    }
}

void dxt1DecodeBlock(const uint8_t* block, uint32_t* argb16) {
    const uint32_t c0 = load16(block), c1 = load16(block + 2);
    uint32_t pal[4];
    pal[0] = from565(c0);
    pal[1] = from565(c1);
    auto mix = [&](int w0, int w1, int div) {
        uint32_t out = 0xFF000000u;
        for (int s = 0; s < 24; s += 8) {
            const uint32_t v = (((pal[0] >> s) & 255) * w0 + ((pal[1] >> s) & 255) * w1) / div;
            out |= v << s;
        }
        return out;
    };
    if (c0 > c1) {
        pal[2] = mix(2, 1, 3);
        pal[3] = mix(1, 2, 3);
    } else {
        pal[2] = mix(1, 1, 2);
        pal[3] = 0;  // transparent black
    }
    const uint32_t bits = static_cast<uint32_t>(block[4]) | static_cast<uint32_t>(block[5]) << 8 |
                          static_cast<uint32_t>(block[6]) << 16 | static_cast<uint32_t>(block[7]) << 24;
    for (int i = 0; i < 16; ++i) argb16[i] = pal[(bits >> (2 * i)) & 3];
}

void dxt1EncodeBlock(const uint32_t* argb16, uint8_t* block) {
    // Endpoints: the pixels of lowest and highest luminance among the opaque ones; a block with
    // transparent pixels (alpha < 128) uses the three-colour mode with index 3 = transparent.
    bool transparent = false;
    int lo = -1, hi = -1;
    uint32_t lumLo = 0, lumHi = 0;
    for (int i = 0; i < 16; ++i) {
        if ((argb16[i] >> 24) < 128) {
            transparent = true;
            continue;
        }
        const uint32_t l = luminance(argb16[i]);
        if (lo < 0 || l < lumLo) lo = i, lumLo = l;
        if (hi < 0 || l > lumHi) hi = i, lumHi = l;
    }
    uint16_t e0 = lo >= 0 ? to565(argb16[hi]) : 0, e1 = lo >= 0 ? to565(argb16[lo]) : 0;
    if (transparent) {
        if (e0 > e1) std::swap(e0, e1);  // c0 <= c1 selects the three-colour mode
    } else if (e0 < e1) {
        std::swap(e0, e1);
    } else if (e0 == e1) {
        // Equal endpoints would select the three-colour mode; every pixel takes index 0 anyway.
    }
    store16(block, e0);
    store16(block + 2, e1);
    uint32_t pal[4];
    uint8_t tmp[8];
    store16(tmp, e0);
    store16(tmp + 2, e1);
    std::memset(tmp + 4, 0, 4);
    uint32_t decoded[16];
    dxt1DecodeBlock(tmp, decoded);
    // decoded[0] is palette entry 0; rebuild the whole palette by decoding each index.
    for (int k = 0; k < 4; ++k) {
        const uint32_t bits = static_cast<uint32_t>(k) * 0x55555555u;
        tmp[4] = static_cast<uint8_t>(bits);
        tmp[5] = static_cast<uint8_t>(bits >> 8);
        tmp[6] = static_cast<uint8_t>(bits >> 16);
        tmp[7] = static_cast<uint8_t>(bits >> 24);
        dxt1DecodeBlock(tmp, decoded);
        pal[k] = decoded[0];
    }
    const int usable = e0 > e1 ? 4 : 3;
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        uint32_t index = 0;
        if (transparent && (argb16[i] >> 24) < 128) {
            index = 3;
        } else {
            int best = 1 << 30;
            for (int k = 0; k < usable; ++k) {
                int d = 0;
                for (int s = 0; s < 24; s += 8) {
                    const int diff =
                        static_cast<int>((argb16[i] >> s) & 255) - static_cast<int>((pal[k] >> s) & 255);
                    d += diff * diff;
                }
                if (d < best) best = d, index = static_cast<uint32_t>(k);
            }
        }
        bits |= index << (2 * i);
    }
    block[4] = static_cast<uint8_t>(bits);
    block[5] = static_cast<uint8_t>(bits >> 8);
    block[6] = static_cast<uint8_t>(bits >> 16);
    block[7] = static_cast<uint8_t>(bits >> 24);
}

}  // namespace plat::d3d9
