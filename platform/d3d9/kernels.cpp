// Specialised pixel kernels for the common state combinations: 32-bit target, depth test
// less-or-equal (or none), no stencil, at most one texture stage that selects or modulates the
// texture with the diffuse colour, no blending, alpha blending or additive blending; fog and the alpha
// test are decided per row. Everything else goes to the general kernel.
#include <cstring>

#include "platform/d3d9/raster_internal.h"
#include "platform/d3d9/shading_common.h"

namespace plat::d3d9 {

namespace {

// The values of these three enums serve as template arguments and as indices into KernelTable, so
// they must stay 0 to 2 unless the table grows with them.
enum ZMode { kZOff, kZTest, kZTestWrite };
enum TexMode { kTexNone, kTexModulate, kTexSelect };
enum BlendMode { kBlendOff, kBlendAlpha, kBlendAdd };

// Level of detail of 8 lanes (see shading.cpp); branch-free so that it vectorises.
inline void lanesLod(const float* planes, int uPlane, const float* u, const float* v, const float* w, float texW,
                     float texH, float* lod) {
    // Each plane takes three floats, with the x gradient first and the y gradient second; the v
    // plane directly follows the u plane.
    const float* pu = planes + 3 * uPlane;
    const float* pv = pu + 3;
    const float* pq = planes + 3 * kPlaneQ;
    for (int i = 0; i < 8; ++i) {
        // Quotient rule: u is U/q, so its slope is (U' - u * q') / q, and w already holds 1/q.
        // Multiplying by the texture size turns the result into texels per pixel.
        const float dudx = (pu[0] - u[i] * pq[0]) * w[i] * texW, dvdx = (pv[0] - v[i] * pq[0]) * w[i] * texH;
        const float dudy = (pu[1] - u[i] * pq[1]) * w[i] * texW, dvdy = (pv[1] - v[i] * pq[1]) * w[i] * texH;
        // Halving the logarithm of a squared length replaces a square root. At 4 texels per pixel
        // the squared length is 16, its log2 is 4, and the level is 2.
        lod[i] = 0.5f * fastLog2(maxf(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy));
    }
}

// Shades one 8x8 block a row at a time, eight lanes together. Bit i of rowMask[j] stands for pixel
// (bx + i, by + j), and live loses bits as the depth and alpha tests reject pixels. Z, T and B are
// compile-time constants, so each instance keeps just its own paths. Arithmetic runs on all eight
// lanes; live decides what is stored.
template <int Z, int T, int B>
void fastKernel(const PixelState& st, const Tri& t, const float* planes, int bx, int by, const uint8_t* rowMask) {
    alignas(32) float fx[8];
    // Planes are evaluated relative to the triangle's minimum corner, so offsets can be negative:
    // bx = 16 with minX = 18 gives -2 to 5.
    for (int i = 0; i < 8; ++i) fx[i] = static_cast<float>(bx + i - t.minX);
    const float k255 = 1.0f / 255.0f;
    const bool opaqueTarget = st.target.colorFormat == kFmtX8R8G8B8;
    const uint32_t alphaOr = opaqueTarget ? 0xFF000000u : 0u;
    const StageState& stage = st.stages[0];
    const int uPlane = kPlaneVar + kVarTex;
    for (int j = 0; j < 8; ++j) {
        uint32_t live = rowMask[j];
        if (!live) continue;
        const int y = by + j;
        const float fy = static_cast<float>(y - t.minY);
        const size_t depthIndex = static_cast<size_t>(y) * st.target.depthPitch + bx;
        alignas(32) uint32_t zq[8];
        if (Z != kZOff) {
            depthValues(st, planes, fx, fy, zq);
            // Testing depth first lets a fully hidden row skip interpolation and texturing.
            live &= depthTest(st, zq, depthIndex);
            if (!live) continue;
        }
        alignas(32) float q[8], w[8];
        evalPlane(planes + 3 * kPlaneQ, fx, fy, q);
        // Interpolated values are divided by w and need this reciprocal to become
        // perspective-correct. Lanes where q is not positive get 0, which avoids dividing by zero.
        for (int i = 0; i < 8; ++i) w[i] = q[i] > 0.0f ? 1.0f / q[i] : 0.0f;
        alignas(32) float c[4][8];
        for (int ch = 0; ch < 4; ++ch) {
            evalPlane(planes + 3 * (kPlaneVar + kVarDiffuse + ch), fx, fy, c[ch]);
            // The clamp keeps each channel within a byte when it is packed later. Channels 0 to 3
            // are red, green, blue and alpha.
            for (int i = 0; i < 8; ++i) c[ch][i] = clamp01(c[ch][i] * w[i]);
        }
        if (T != kTexNone) {
            alignas(32) float u[8], v[8], lod[8];
            evalPlane(planes + 3 * uPlane, fx, fy, u);
            evalPlane(planes + 3 * (uPlane + 1), fx, fy, v);
            for (int i = 0; i < 8; ++i) u[i] *= w[i], v[i] *= w[i];
            // lod stays uninitialised when it isn't needed, and the sampler then receives a null
            // pointer instead.
            if (st.fastNeedsLod)
                lanesLod(planes, uPlane, u, v, w, static_cast<float>(stage.sampler.width[0]),
                         static_cast<float>(stage.sampler.height[0]), lod);
            alignas(32) uint32_t tex[8];
            sampleTexture(stage.sampler, SampleInput{u, v, st.fastNeedsLod ? lod : nullptr}, live, tex);
            alignas(32) float tc[4][8];
            unpackLanes(tex, tc);
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < 8; ++i) c[ch][i] = T == kTexModulate ? c[ch][i] * tc[ch][i] : tc[ch][i];
            // Source 0 takes the default branch and keeps the interpolated diffuse alpha.
            switch (st.fastAlphaSource) {
            case 1:
                for (int i = 0; i < 8; ++i) c[3][i] = tc[3][i];
                break;
            case 2:
                for (int i = 0; i < 8; ++i) c[3][i] *= tc[3][i];
                break;
            case 3:
                for (int i = 0; i < 8; ++i) c[3][i] = st.tfactor[3];
                break;
            default: break;
            }
        } else if (st.fastAlphaSource == 3) {
            // Sources 1 and 2 cannot occur without a texture mode, because chooseKernel turns
            // those combinations away.
            for (int i = 0; i < 8; ++i) c[3][i] = st.tfactor[3];
        }
        if (st.fogMode != 0) {
            alignas(32) float f[8];
            if (st.fogMode == 2) {
                const float range = st.fogEnd - st.fogStart;
                const float inv = range != 0 ? 1.0f / range : 0.0f;
                // Linear fog per pixel: with start 10, end 50 and w = 20, the factor is 30/40 =
                // 0.75, so a quarter of the fog colour is mixed in. Equal start and end would
                // divide by zero, so fog becomes a hard step at the start distance.
                for (int i = 0; i < 8; ++i) f[i] = range != 0 ? clamp01((st.fogEnd - w[i]) * inv) : (w[i] < st.fogStart ? 1.0f : 0.0f);
            } else {
                evalPlane(planes + 3 * (kPlaneVar + kVarFog), fx, fy, f);
                for (int i = 0; i < 8; ++i) f[i] = clamp01(f[i] * w[i]);
            }
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < 8; ++i) c[ch][i] = c[ch][i] * f[i] + st.fogColor[ch] * (1.0f - f[i]);
        }
        if (st.alphaTest) {
            live &= alphaTestMask(st, c[3]);
            if (!live) continue;
        }
        // Has to follow the alpha test, otherwise a rejected pixel would leave its depth behind
        // and hide later ones.
        if (Z == kZTestWrite) depthWrite(st, zq, depthIndex, live);
        uint32_t* row = reinterpret_cast<uint32_t*>(st.target.color + static_cast<size_t>(y) * st.target.colorPitch) + bx;
        alignas(32) uint32_t out[8];
        if (B == kBlendOff) {
            for (int i = 0; i < 8; ++i)
                out[i] = static_cast<uint32_t>(c[3][i] * 255.0f + 0.5f) << 24 |
                         static_cast<uint32_t>(c[0][i] * 255.0f + 0.5f) << 16 |
                         static_cast<uint32_t>(c[1][i] * 255.0f + 0.5f) << 8 | static_cast<uint32_t>(c[2][i] * 255.0f + 0.5f);
        } else {
            alignas(32) uint32_t dst[8];
            std::memcpy(dst, row, sizeof(dst));  // may read past the row; only live lanes are written
            alignas(32) float d[4][8];
            unpackLanes(dst, d);
            if (opaqueTarget)
                for (int i = 0; i < 8; ++i) d[3][i] = 1.0f;
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < 8; ++i) {
                    // Alpha must remain the last channel: c[3] is overwritten only when ch is 3,
                    // so the colour channels still see the source alpha. For example, source 0.8
                    // with alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5.
                    const float a = c[3][i];
                    const float v = B == kBlendAlpha ? c[ch][i] * a + d[ch][i] * (1.0f - a) : minf(c[ch][i] + d[ch][i], 1.0f);
                    c[ch][i] = v;
                }
            for (int i = 0; i < 8; ++i)
                out[i] = static_cast<uint32_t>(c[3][i] * 255.0f + 0.5f) << 24 |
                         static_cast<uint32_t>(c[0][i] * 255.0f + 0.5f) << 16 |
                         static_cast<uint32_t>(c[1][i] * 255.0f + 0.5f) << 8 | static_cast<uint32_t>(c[2][i] * 255.0f + 0.5f);
        }
        // Sets the unused top byte to 0xFF on X8R8G8B8 targets and changes nothing on others.
        for (int i = 0; i < 8; ++i) out[i] |= alphaOr;
        if (live == 0xFF) {
            std::memcpy(row, out, sizeof(out));
        } else {
            for (int i = 0; i < 8; ++i)
                if ((live >> i) & 1) row[i] = out[i];
        }
        (void)k255;
    }
}

using KernelTable = BlockKernel[3][3][3];

template <int Z, int T, int B>
constexpr BlockKernel entry() {
    // Taking the address instantiates the kernel, so filling the table generates all 27 variants.
    return &fastKernel<Z, T, B>;
}

template <int Z, int T>
constexpr void fillBlend(KernelTable& table) {
    table[Z][T][kBlendOff] = entry<Z, T, kBlendOff>();
    table[Z][T][kBlendAlpha] = entry<Z, T, kBlendAlpha>();
    table[Z][T][kBlendAdd] = entry<Z, T, kBlendAdd>();
}

template <int Z>
constexpr void fillTex(KernelTable& table) {
    fillBlend<Z, kTexNone>(table);
    fillBlend<Z, kTexModulate>(table);
    fillBlend<Z, kTexSelect>(table);
}

struct Kernels {
    KernelTable table{};
    Kernels() {
        fillTex<kZOff>(table);
        fillTex<kZTest>(table);
        fillTex<kZTestWrite>(table);
    }
};

// Compares the whole value, so an argument carrying extra modifier bits does not match and the
// stage falls back to the general kernel.
bool isArg(uint32_t arg, uint32_t what) { return arg == what; }
// Stage 0 has no earlier stage, so its current colour is the diffuse colour.
bool isDiffuseLike(uint32_t arg) { return arg == kTaDiffuse || arg == kTaCurrent; }

// The fast colour mode of stage 0, or -1.
int colorModeOf(const StageState& s) {
    switch (s.colorOp) {
    case kTopSelectArg1:
        if (isArg(s.colorArg1, kTaTexture)) return kTexSelect;
        if (isDiffuseLike(s.colorArg1)) return kTexNone;
        return -1;
    case kTopSelectArg2:
        if (isArg(s.colorArg2, kTaTexture)) return kTexSelect;
        if (isDiffuseLike(s.colorArg2)) return kTexNone;
        return -1;
    case kTopModulate:
        if ((isArg(s.colorArg1, kTaTexture) && isDiffuseLike(s.colorArg2)) ||
            (isArg(s.colorArg2, kTaTexture) && isDiffuseLike(s.colorArg1)))
            return kTexModulate;
        return -1;
    default: return -1;
    }
}

// Alpha source of stage 0 (see PixelState::fastAlphaSource), or -1.
int alphaSourceOf(const StageState& s) {
    auto single = [](uint32_t arg) {
        if (arg == kTaTexture) return 1;
        if (isDiffuseLike(arg)) return 0;
        if (arg == kTaTFactor) return 3;
        return -1;
    };
    switch (s.alphaOp) {
    // A disabled alpha operation passes the diffuse alpha through.
    case kTopDisable: return 0;
    case kTopSelectArg1: return single(s.alphaArg1);
    case kTopSelectArg2: return single(s.alphaArg2);
    case kTopModulate:
        if ((s.alphaArg1 == kTaTexture && isDiffuseLike(s.alphaArg2)) ||
            (s.alphaArg2 == kTaTexture && isDiffuseLike(s.alphaArg1)))
            return 2;
        return -1;
    default: return -1;
    }
}

}  // namespace

// Expects the rest of the pixel state to be filled in already. The general kernel is set first, so
// each early return below leaves a usable choice, and the table entry replaces it only after all
// checks pass.
void chooseKernel(PixelState& st) {
    static const Kernels kernels;
    st.kernel = &shadeGeneric;
    if (st.target.colorFormat != kFmtA8R8G8B8 && st.target.colorFormat != kFmtX8R8G8B8) return;
    if (st.stencilEnable || st.colorWriteMask != 0xF || st.specular) return;
    if (st.zEnable && st.zFunc != kCmpLessEqual) return;
    int tex = kTexNone, alpha = 0;
    if (st.stageCount > 1) return;
    if (st.stageCount == 1) {
        const StageState& s = st.stages[0];
        tex = colorModeOf(s);
        alpha = alphaSourceOf(s);
        if (tex < 0 || alpha < 0) return;
        const bool usesTexture = tex != kTexNone || alpha == 1 || alpha == 2;
        if (usesTexture && !s.textured) return;
        // kTexNone kernels never sample, so they cannot supply texture alpha even when the colour
        // ignores the texture.
        if (tex == kTexNone && (alpha == 1 || alpha == 2)) return;
        // Detail matters only for choosing between mip levels or between differing minify and
        // magnify filters; otherwise its cost is skipped.
        st.fastNeedsLod = s.textured && ((s.sampler.levelCount > 1 && s.sampler.mipFilter != kTexfNone) ||
                                         s.sampler.minFilter != s.sampler.magFilter);
    }
    int blend = kBlendOff;
    if (st.blend) {
        if (st.srcBlend == kBlendSrcAlpha && st.destBlend == kBlendInvSrcAlpha)
            blend = kBlendAlpha;
        else if (st.srcBlend == kBlendOne && st.destBlend == kBlendOne)
            blend = kBlendAdd;
        else
            return;
    }
    // With depth testing off, depth writes are off too, whatever zWrite says.
    const int z = !st.zEnable ? kZOff : (st.zWrite ? kZTestWrite : kZTest);
    st.fastAlphaSource = alpha;
    st.kernel = kernels.table[z][tex][blend];
}

}  // namespace plat::d3d9
