// Building blocks of the pixel kernels, shared by the general and the specialised loops.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {

// Minimum and maximum that compile to single instructions; a NaN first operand gives the second.
static inline float minf(float a, float b) { return a < b ? a : b; }
// The order of the operands matters: a NaN in b is returned, which is why clamp01 puts v first.
static inline float maxf(float a, float b) { return a > b ? a : b; }
// NaN becomes 0.
static inline float clamp01(float v) { return minf(maxf(v, 0.0f), 1.0f); }

// log2 from the float's exponent and a linear mantissa (enough for mip selection); tiny or invalid
// values give a large negative result.
static inline float fastLog2(float x) {
    // The limits keep x positive, finite and normal, so the exponent field below is meaningful.
    // Zero, negative numbers and NaN all become 1e-30, which gives about -100.
    x = minf(maxf(x, 1e-30f), 1e30f);
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    const float e = static_cast<float>(static_cast<int>((bits >> 23) & 255) - 127);
    // Setting the exponent field to 127 leaves a mantissa m in 1..2, and m - 1 stands in for its
    // log2. For x = 6 the exponent gives 2 and m is 1.5, so the result is 2.5 (the exact value is
    // about 2.585).
    uint32_t mbits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &mbits, 4);
    return e + (m - 1.0f);
}

// Evaluates p[0] * x + p[1] * y + p[2] on eight lanes of one row. The row's part is summed first
// and the column's part added last; the AVX2 loops group the terms alike, and another grouping
// could round differently and break their bit-for-bit match.
static inline void evalPlane(const float* p, const float* fx, float fy, float* out) {
    const float base = p[1] * fy + p[2];
    for (int i = 0; i < 8; ++i) out[i] = p[0] * fx[i] + base;
}

// Splits 0xAARRGGBB pixels into channel rows in the order red, green, blue, alpha, the order
// writeColor takes them in. It multiplies by 1/255 instead of dividing, as channelOf does in the
// AVX2 loops; the two can differ in the last bit.
static inline void unpackLanes(const uint32_t* px, float (*c)[8]) {
    const float k = 1.0f / 255.0f;
    for (int i = 0; i < 8; ++i) {
        c[0][i] = static_cast<float>((px[i] >> 16) & 255) * k;
        c[1][i] = static_cast<float>((px[i] >> 8) & 255) * k;
        c[2][i] = static_cast<float>(px[i] & 255) * k;
        c[3][i] = static_cast<float>(px[i] >> 24) * k;
    }
}

// The new or reference value goes in a and the stored one in b, so kCmpLess passes when the new
// value is smaller. Any function number without a case of its own, kCmpAlways among them, passes.
static inline bool compareValues(uint32_t func, uint32_t a, uint32_t b) {
    switch (func) {
    case kCmpNever: return false;
    case kCmpLess: return a < b;
    case kCmpEqual: return a == b;
    case kCmpLessEqual: return a <= b;
    case kCmpGreater: return a > b;
    case kCmpNotEqual: return a != b;
    case kCmpGreaterEqual: return a >= b;
    default: return true;
    }
}

static inline void depthValues(const PixelState& st, const float* planes, const float* fx, float fy,
                               uint32_t* zq) {
    alignas(32) float z[8];
    // Each plane takes three floats, so the number of a plane times three is where it starts.
    evalPlane(planes + 3 * kPlaneZ, fx, fy, z);
    const float scale = st.depthScale;
    // Converted through int (the values fit), which vectorises; the unsigned conversion does not.
    for (int i = 0; i < 8; ++i)
        zq[i] = static_cast<uint32_t>(static_cast<int32_t>(clamp01(z[i]) * scale + 0.5f));
}

// Lanes of `lanes` whose depth passes (bit mask). Only those lanes' depths are read: the others may
// lie beyond the target's row, in pixels another thread is drawing.
static inline uint32_t depthTest(const PixelState& st, const uint32_t* zq, size_t index, uint32_t lanes) {
    uint32_t pass = 0;
    // A non-null depth16 selects 16-bit depths; otherwise depth24 is used, with one 32-bit word a
    // pixel. depthWrite must choose the same way.
    if (st.target.depth16) {
        const uint16_t* d = st.target.depth16 + index;
        for (int i = 0; i < 8; ++i)
            if (lanes & (1u << i)) pass |= static_cast<uint32_t>(compareValues(st.zFunc, zq[i], d[i])) << i;
    } else {
        const uint32_t* d = st.target.depth24 + index;
        for (int i = 0; i < 8; ++i)
            if (lanes & (1u << i)) pass |= static_cast<uint32_t>(compareValues(st.zFunc, zq[i], d[i])) << i;
    }
    return pass;
}

// Stores the depths of the given lanes only, so the caller passes the lanes that survived every
// test. For a 16-bit target the scale must have kept zq within 16 bits, as the upper half is cut
// off here.
static inline void depthWrite(const PixelState& st, const uint32_t* zq, size_t index, uint32_t lanes) {
    if (st.target.depth16) {
        uint16_t* d = st.target.depth16 + index;
        for (int i = 0; i < 8; ++i)
            if (lanes & (1u << i)) d[i] = static_cast<uint16_t>(zq[i]);
    } else {
        uint32_t* d = st.target.depth24 + index;
        for (int i = 0; i < 8; ++i)
            if (lanes & (1u << i)) d[i] = zq[i];
    }
}

#if defined(__SSE2__)
// The stencil bytes of a row's lanes (eight bytes at once when all are in use; only the lanes' own
// otherwise: the bytes past a row may belong to another thread's tile).
static inline __m128i loadStencilRow(const uint8_t* s, uint32_t lanes) {
    if (lanes == 0xFF) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
    // Lanes that are not in use read as 0; callers must mask them out of whatever they compute.
    uint8_t b[8] = {};
    for (int i = 0; i < 8; ++i)
        if (lanes & (1u << i)) b[i] = s[i];
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b));
}

// Byte i all ones when bit i of m is set.
static inline __m128i byteMask(uint32_t m) {
    // Each byte of the broadcast m keeps only its own bit and is compared with that bit: m = 5
    // sets bytes 0 and 2. The upper eight bytes compare 0 with 0 and so come out all ones; callers
    // use only the low eight.
    const __m128i bit = _mm_set_epi8(0, 0, 0, 0, 0, 0, 0, 0, -128, 64, 32, 16, 8, 4, 2, 1);
    return _mm_cmpeq_epi8(_mm_and_si128(_mm_set1_epi8(static_cast<char>(m)), bit), bit);
}

// The byte-wise counterpart of stencilApply; the two must agree for every operation. The Sat forms
// stop at 255 and 0, while the plain ones wrap, 255 + 1 giving 0. Keep is handled by the default.
static inline __m128i stencilApplyBytes(uint32_t op, __m128i v, uint32_t ref) {
    const __m128i one = _mm_set1_epi8(1);
    switch (op) {
    case kStencilOpZero: return _mm_setzero_si128();
    case kStencilOpReplace: return _mm_set1_epi8(static_cast<char>(ref));
    case kStencilOpIncrSat: return _mm_adds_epu8(v, one);
    case kStencilOpDecrSat: return _mm_subs_epu8(v, one);
    case kStencilOpInvert: return _mm_xor_si128(v, _mm_set1_epi8(-1));
    case kStencilOpIncr: return _mm_add_epi8(v, one);
    case kStencilOpDecr: return _mm_sub_epi8(v, one);
    default: return v;
    }
}
#endif

// Lanes of `lanes` whose stencil value passes the face's test (bit mask). Only those lanes' values are
// read.
static inline uint32_t stencilTest(const PixelState& st, const StencilFace& f, size_t index, uint32_t lanes) {
    // These functions pass every lane without touching the stencil memory; numbers outside the
    // known range count as always.
    if (f.func == kCmpAlways || f.func < kCmpNever || f.func > kCmpAlways) return lanes;
    if (f.func == kCmpNever) return 0;
    const uint8_t* s = st.target.stencil + index;
    // The mask applies to both sides of the comparison, and the reference is the left operand:
    // kCmpLess passes where the reference is below the stored value.
    const uint32_t ref = st.stencilRef & st.stencilMask;
#if defined(__SSE2__)
    const __m128i v =
        _mm_and_si128(loadStencilRow(s, lanes), _mm_set1_epi8(static_cast<char>(st.stencilMask)));
    const __m128i r = _mm_set1_epi8(static_cast<char>(ref));
    const __m128i equal = _mm_cmpeq_epi8(r, v);
    // SSE2 compares bytes only as signed numbers, so the unsigned order comes from the maximum:
    // when max(r, v) equals v, r is not above v.
    const __m128i refAtMost = _mm_cmpeq_epi8(_mm_max_epu8(r, v), v);   // ref <= value
    const __m128i refAtLeast = _mm_cmpeq_epi8(_mm_max_epu8(r, v), r);  // ref >= value
    __m128i pass;
    switch (f.func) {
    // The strict comparisons are the inclusive ones without the equal lanes.
    case kCmpLess: pass = _mm_andnot_si128(equal, refAtMost); break;
    case kCmpEqual: pass = equal; break;
    case kCmpLessEqual: pass = refAtMost; break;
    case kCmpGreater: pass = _mm_andnot_si128(equal, refAtLeast); break;
    case kCmpNotEqual: pass = _mm_xor_si128(equal, _mm_set1_epi8(-1)); break;
    default: pass = refAtLeast; break;  // greater or equal
    }
    // The byte mask has sixteen bits, of which only the low eight belong to lanes. Lanes not in
    // use were compared as 0 and may have passed, so they are removed here.
    return static_cast<uint32_t>(_mm_movemask_epi8(pass)) & lanes & 0xFF;
#else
    uint32_t v[8] = {};
    for (int i = 0; i < 8; ++i)
        if (lanes & (1u << i)) v[i] = s[i] & st.stencilMask;
    uint32_t pass = 0;
    for (int i = 0; i < 8; ++i) pass |= static_cast<uint32_t>(compareValues(f.func, ref, v[i])) << i;
    return pass & lanes;
#endif
}

// Expects v in 0..255. The unsigned subtraction of Decr wraps, and the mask brings it back into a
// byte: 0 becomes 255.
static inline uint32_t stencilApply(uint32_t op, uint32_t v, uint32_t ref) {
    switch (op) {
    case kStencilOpZero: return 0;
    case kStencilOpReplace: return ref;
    case kStencilOpIncrSat: return v < 255 ? v + 1 : 255;
    case kStencilOpDecrSat: return v > 0 ? v - 1 : 0;
    case kStencilOpInvert: return ~v & 255;
    case kStencilOpIncr: return (v + 1) & 255;
    case kStencilOpDecr: return (v - 1) & 255;
    default: return v;
    }
}

// The stencil operations of the lanes: fail where the stencil test failed, zfail where it passed and
// the depth test failed, pass where both passed; each under the write mask.
static inline void stencilUpdate(const PixelState& st, const StencilFace& f, size_t index, uint32_t lanes,
                                 uint32_t sPass, uint32_t zPass) {
    // With all three operations set to keep nothing can change, so the row is neither read nor
    // written.
    if (f.fail == kStencilOpKeep && f.zfail == kStencilOpKeep && f.pass == kStencilOpKeep) return;
    uint8_t* s = st.target.stencil + index;
    const uint32_t wm = st.stencilWriteMask;
#if defined(__SSE2__)
    const __m128i v = loadStencilRow(s, lanes);
    // The three sets do not overlap and together make up lanes. Each operation below works on the
    // old values v rather than on out, so the order of the three merges does not matter.
    const uint32_t failed = lanes & ~sPass, zFailed = lanes & sPass & ~zPass, passed = lanes & sPass & zPass;
    __m128i out = v;
    out = _mm_or_si128(_mm_andnot_si128(byteMask(failed), out),
                       _mm_and_si128(byteMask(failed), stencilApplyBytes(f.fail, v, st.stencilRef)));
    out = _mm_or_si128(_mm_andnot_si128(byteMask(zFailed), out),
                       _mm_and_si128(byteMask(zFailed), stencilApplyBytes(f.zfail, v, st.stencilRef)));
    out = _mm_or_si128(_mm_andnot_si128(byteMask(passed), out),
                       _mm_and_si128(byteMask(passed), stencilApplyBytes(f.pass, v, st.stencilRef)));
    // Bits outside the write mask keep their old value. With a write mask of 0x0F, an old 0xA3 and
    // a new 0x55 give 0xA5.
    const __m128i keep = _mm_set1_epi8(static_cast<char>(~wm));
    out = _mm_or_si128(_mm_and_si128(v, keep), _mm_andnot_si128(keep, out));
    if (lanes == 0xFF) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(s), out);
        return;
    }
    // A partial row is stored byte by byte, because an eight-byte store would also rewrite pixels
    // that are not this row's to touch.
    uint8_t b[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b), out);
    for (int i = 0; i < 8; ++i)
        if (lanes & (1u << i)) s[i] = b[i];
#else
    for (int i = 0; i < 8; ++i) {
        const uint32_t bit = 1u << i;
        if (!(lanes & bit)) continue;
        // A failed stencil test decides first, whatever the depth test said.
        const uint32_t op = !(sPass & bit) ? f.fail : (!(zPass & bit) ? f.zfail : f.pass);
        if (op == kStencilOpKeep) continue;
        const uint32_t v = stencilApply(op, s[i], st.stencilRef);
        s[i] = static_cast<uint8_t>((s[i] & ~wm) | (v & wm));
    }
#endif
}

// Rounds each alpha to a byte and compares it with the reference as integers, so 0.5 is tested as
// 128. All eight lanes are tested; the caller must combine the result with its live lanes.
static inline uint32_t alphaTestMask(const PixelState& st, const float* alpha) {
    uint32_t pass = 0;
    for (int i = 0; i < 8; ++i) {
        const uint32_t a = static_cast<uint32_t>(clamp01(alpha[i]) * 255.0f + 0.5f);
        pass |= static_cast<uint32_t>(compareValues(st.alphaFunc, a, st.alphaRef)) << i;
    }
    return pass;
}

// Gives the factor for channel c (0..2 colour, 3 alpha) from the source and target values of that
// channel and both alphas. The colour factors use the alpha when c is 3. Inputs are expected in
// 0..1.
static inline float blendFactorValue(uint32_t f, int c, float sc, float sa, float dc, float da) {
    switch (f) {
    case kBlendZero: return 0.0f;
    case kBlendOne: return 1.0f;
    case kBlendSrcColor: return c == 3 ? sa : sc;
    case kBlendInvSrcColor: return 1.0f - (c == 3 ? sa : sc);
    case kBlendSrcAlpha: return sa;
    case kBlendInvSrcAlpha: return 1.0f - sa;
    case kBlendDestAlpha: return da;
    case kBlendInvDestAlpha: return 1.0f - da;
    case kBlendDestColor: return c == 3 ? da : dc;
    case kBlendInvDestColor: return 1.0f - (c == 3 ? da : dc);
    case kBlendSrcAlphaSat: return c == 3 ? 1.0f : minf(sa, 1.0f - da);
    default: return c == 3 ? 1.0f : 0.0f;
    }
}

// Drops the low bits of each channel without rounding, and the alpha with them: 0xFFFF8040 becomes
// 0xFC08.
static inline uint32_t to565(uint32_t argb) {
    return ((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F);
}
// Repeats each channel's top bits in its low ones, so that 0 stays 0 and the largest value becomes
// 255. to565 cuts those bits off again, so a pixel going through both functions is unchanged.
static inline uint32_t from565(uint32_t v) {
    const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

// A channel in 0..1 as a byte (through int, which vectorises).
static inline uint32_t toByte(float v) {
    return static_cast<uint32_t>(static_cast<int32_t>(clamp01(v) * 255.0f + 0.5f));
}

static inline uint32_t packColor(float r, float g, float b, float a) {
    return toByte(a) << 24 | toByte(r) << 16 | toByte(g) << 8 | toByte(b);
}

// Writes the lanes' colours (blended and masked as the state says) into the target row y.
static inline void writeColor(const PixelState& st, const TargetView& tv, float (*color)[8], int bx, int y,
                              uint32_t lanes) {
    uint8_t* row = tv.color + static_cast<size_t>(y) * tv.colorPitch;
    const bool is565 = tv.colorFormat == kFmtR5G6B5;
    // The target is read even without blending, because channels closed by the write mask are
    // filled from it. Entries of lanes not in use stay unset, and the later loop skips the same
    // lanes.
    alignas(32) uint32_t dst[8];
    for (int i = 0; i < 8; ++i) {
        if (!(lanes & (1u << i))) continue;
        if (is565) {
            uint16_t v;
            std::memcpy(&v, row + 2 * (bx + i), 2);
            dst[i] = from565(v);
        } else {
            std::memcpy(&dst[i], row + 4 * (bx + i), 4);
            // The unused byte of this format may hold anything; filling it makes the target's
            // alpha read as 1 in the blend factors.
            if (tv.colorFormat == kFmtX8R8G8B8) dst[i] |= 0xFF000000u;
        }
    }
    uint32_t writeMask = 0;
    // Bits 1, 2, 4 and 8 of the state's mask open red, green, blue and alpha; each is widened to
    // that channel's byte in 0xAARRGGBB.
    if (st.colorWriteMask & 1) writeMask |= 0x00FF0000u;
    if (st.colorWriteMask & 2) writeMask |= 0x0000FF00u;
    if (st.colorWriteMask & 4) writeMask |= 0x000000FFu;
    if (st.colorWriteMask & 8) writeMask |= 0xFF000000u;
    const float k = 1.0f / 255.0f;
    for (int i = 0; i < 8; ++i) {
        if (!(lanes & (1u << i))) continue;
        float r = color[0][i], g = color[1][i], b = color[2][i], a = color[3][i];
        if (st.blend) {
            const float d[4] = {static_cast<float>((dst[i] >> 16) & 255) * k,
                                static_cast<float>((dst[i] >> 8) & 255) * k,
                                static_cast<float>(dst[i] & 255) * k, static_cast<float>(dst[i] >> 24) * k};
            // The source is clamped before blending, not only after it, since factors such as 1 -
            // alpha would otherwise leave 0..1.
            const float s[4] = {clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
            float out[4];
            for (int c = 0; c < 4; ++c)
                out[c] = s[c] * blendFactorValue(st.srcBlend, c, s[c], s[3], d[c], d[3]) +
                         d[c] * blendFactorValue(st.destBlend, c, s[c], s[3], d[c], d[3]);
            r = out[0], g = out[1], b = out[2], a = out[3];
        }
        // Closed channels take their old bits from dst. On a 565 target they survive the
        // conversion exactly, as to565 undoes from565.
        uint32_t v = (packColor(r, g, b, a) & writeMask) | (dst[i] & ~writeMask);
        if (is565) {
            const uint16_t p = static_cast<uint16_t>(to565(v));
            std::memcpy(row + 2 * (bx + i), &p, 2);
        } else {
            if (tv.colorFormat == kFmtX8R8G8B8) v |= 0xFF000000u;
            std::memcpy(row + 4 * (bx + i), &v, 4);
        }
    }
}

// The general kernel (every state combination).
void shadeGeneric(const PixelState& st, const Tri& t, const float* planes, int bx, int by,
                  const uint8_t* rowMask);

}  // namespace plat::d3d9
