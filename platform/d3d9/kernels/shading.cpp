// Pixel shading of 8x8 blocks: depth and stencil tests, texture stages, specular, fog, alpha test,
// blending and the colour write mask. Work is done on rows of 8 lanes in plain loops that the
// compiler vectorises; state decisions are taken once per row, not per pixel.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/d3d9/kernels/shading_common.h"
#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {

namespace {

// Shades one 8x8 block of a triangle row by row, keeping each quantity as c[channel][lane], with
// channels 0..2 as colour and 3 as alpha. For a covered row shadeGeneric interpolates the planes,
// tests depth, and chains the texture stages through stageArg and applyOp, current carrying each
// stage's result into the next. The lane mask shrinks through the alpha, stencil and depth tests,
// and the lanes left reach the depth and colour writes. Plain arithmetic runs on all eight lanes,
// covered or not, so values outside the triangle must stay harmless.
struct Lanes4 {
    alignas(32) float c[4][8];
};

// Resolves a texture argument into out (which may be used as scratch).
const Lanes4* stageArg(uint32_t arg, const Lanes4& current, const Lanes4& diffuse, const Lanes4& specular,
                       const Lanes4& texel, const PixelState& st, Lanes4& scratch) {
    // The result points either at one of the inputs or at scratch, so two arguments in use
    // together need separate scratches.
    const Lanes4* src;
    switch (arg & kTaSelectMask) {
    case kTaDiffuse: src = &diffuse; break;
    case kTaTexture: src = &texel; break;
    case kTaSpecular: src = &specular; break;
    case kTaTFactor:
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 8; ++i) scratch.c[c][i] = st.tfactor[c];
        src = &scratch;
        break;
    default: src = &current; break;
    }
    if (!(arg & (kTaComplement | kTaAlphaReplicate))) return src;
    // The modifiers work on a copy because src may be current, diffuse or texel, which the other
    // argument and later stages still read.
    Lanes4 tmp = *src;
    if (arg & kTaAlphaReplicate)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 8; ++i) tmp.c[c][i] = tmp.c[3][i];
    // With both flags set, an alpha of 0.25 gives 0.75 in all four channels.
    if (arg & kTaComplement)
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 8; ++i) tmp.c[c][i] = 1.0f - tmp.c[c][i];
    scratch = tmp;
    return &scratch;
}

// Applies op to channels [c0, c1) of the arguments into result.
void applyOp(uint32_t op, const Lanes4& a1, const Lanes4& a2, const Lanes4& texel, const Lanes4& current,
             const Lanes4& diffuse, const PixelState& st, int c0, int c1, Lanes4& result) {
    // The half-open range lets a stage run one op on colour (0, 3) and another on alpha (3, 4)
    // into the same result.
    for (int c = c0; c < c1; ++c) {
        float* r = result.c[c];
        const float* x = a1.c[c];
        const float* y = a2.c[c];
        switch (op) {
        case kTopSelectArg1:
            for (int i = 0; i < 8; ++i) r[i] = x[i];
            break;
        case kTopSelectArg2:
            for (int i = 0; i < 8; ++i) r[i] = y[i];
            break;
        case kTopModulate:
            for (int i = 0; i < 8; ++i) r[i] = x[i] * y[i];
            break;
        case kTopModulate2x:
            // Saturates at 1: 0.75 and 0.8 give 1.2, stored as 1.
            for (int i = 0; i < 8; ++i) r[i] = minf(2.0f * x[i] * y[i], 1.0f);
            break;
        case kTopModulate4x:
            for (int i = 0; i < 8; ++i) r[i] = minf(4.0f * x[i] * y[i], 1.0f);
            break;
        case kTopAdd:
            for (int i = 0; i < 8; ++i) r[i] = minf(x[i] + y[i], 1.0f);
            break;
        case kTopBlendTextureAlpha:
            // The weights sum to 1, so no clamp is needed for an alpha in 0..1: arguments 0.8 and
            // 0.4 at alpha 0.25 give 0.2 + 0.3 = 0.5.
            for (int i = 0; i < 8; ++i) r[i] = x[i] * texel.c[3][i] + y[i] * (1.0f - texel.c[3][i]);
            break;
        case kTopBlendCurrentAlpha:
            for (int i = 0; i < 8; ++i) r[i] = x[i] * current.c[3][i] + y[i] * (1.0f - current.c[3][i]);
            break;
        case kTopBlendDiffuseAlpha:
            for (int i = 0; i < 8; ++i) r[i] = x[i] * diffuse.c[3][i] + y[i] * (1.0f - diffuse.c[3][i]);
            break;
        case kTopBlendFactorAlpha:
            for (int i = 0; i < 8; ++i) r[i] = x[i] * st.tfactor[3] + y[i] * (1.0f - st.tfactor[3]);
            break;
        default:  // bump-map stages and unknown ops pass the current value on
            for (int i = 0; i < 8; ++i) r[i] = current.c[c][i];
            break;
        }
    }
}

// Level of detail of 8 lanes for a texture stage (uPlane, vPlane: indices of the u/w and v/w planes).
void computeLod(const float* planes, int uPlane, const float* u, const float* v, const float* w, int texW,
                int texH, float* lod) {
    const float* pu = planes + 3 * uPlane;
    // The v plane must directly follow the u plane; each plane takes three floats, the x step
    // first and the y step second.
    const float* pv = pu + 3;
    const float* pq = planes + 3 * kPlaneQ;
    const float fw = static_cast<float>(texW), fh = static_cast<float>(texH);
    for (int i = 0; i < 8; ++i) {
        // Quotient rule: u is its plane divided by the q plane, so its x step is (pu[0] - u *
        // pq[0]) / q. w already holds 1 / q, and the texture size turns the step into texels.
        const float dudx = (pu[0] - u[i] * pq[0]) * w[i] * fw, dvdx = (pv[0] - v[i] * pq[0]) * w[i] * fh;
        const float dudy = (pu[1] - u[i] * pq[1]) * w[i] * fw, dvdy = (pv[1] - v[i] * pq[1]) * w[i] * fh;
        const float rho2 = maxf(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
        // Halving the logarithm of the squared length saves a square root: a step of 4 texels
        // gives rho2 = 16, log2 = 4 and level 2.
        lod[i] = 0.5f * fastLog2(rho2);
    }
}

}  // namespace

// The general kernel: every state combination.
void shadeGeneric(const PixelState& st, const Tri& t, const float* planes, int bx, int by,
                  const uint8_t* rowMask) {
    const TargetView& tv = st.target;
    const StencilFace& face = t.backFace ? st.back : st.front;
    alignas(32) float fx[8];
    // Planes are evaluated relative to the triangle's minX and minY, so a block starting left of
    // the triangle has negative offsets: bx = 16 with minX = 18 starts at -2.
    for (int i = 0; i < 8; ++i) fx[i] = static_cast<float>(bx + i - t.minX);
    for (int j = 0; j < 8; ++j) {
        uint32_t mask = rowMask[j];
        if (!mask) continue;
        const int y = by + j;
        const float fy = static_cast<float>(y - t.minY);
        const size_t depthIndex = static_cast<size_t>(y) * st.target.depthPitch + bx;

        alignas(32) float q[8], w[8];
        evalPlane(planes + 3 * kPlaneQ, fx, fy, q);
        // Uncovered lanes can extrapolate to a zero or negative q; they get w = 0 instead of an
        // infinity.
        for (int i = 0; i < 8; ++i) w[i] = q[i] > 0 ? 1.0f / q[i] : 0.0f;

        Lanes4 diffuse, specular, current, texel, result;
        uint32_t zq[8] = {};
        // All lanes pass when the depth test is off, so the later masking changes nothing.
        uint32_t zPass = 0xFF;
        if (st.zEnable) {
            depthValues(st, planes, fx, fy, zq);
            // The result is kept apart from the coverage mask because the stencil update needs to
            // know which lanes failed on depth.
            zPass = depthTest(st, zq, depthIndex, mask);
        }
        // Shading is needed for colour writes and the alpha test.
        auto shade = [&](uint32_t lanes) {
            for (int c = 0; c < 4; ++c) {
                evalPlane(planes + 3 * (st.planeDiffuse + c), fx, fy, diffuse.c[c]);
                // The planes hold attributes multiplied by q, so multiplying by w restores them:
                // 0.5 at w = 4 is interpolated as 0.125.
                for (int i = 0; i < 8; ++i) diffuse.c[c][i] = clamp01(diffuse.c[c][i] * w[i]);
            }
            for (int c = 0; c < 3; ++c) {
                if (st.planeSpecular < 0) {
                    for (int i = 0; i < 8; ++i) specular.c[c][i] = 0.0f;
                    continue;
                }
                evalPlane(planes + 3 * (st.planeSpecular + c), fx, fy, specular.c[c]);
                for (int i = 0; i < 8; ++i) specular.c[c][i] = clamp01(specular.c[c][i] * w[i]);
            }
            for (int i = 0; i < 8; ++i) specular.c[3][i] = 1.0f;
            // The first stage sees diffuse as its current value, and with no stages diffuse goes
            // straight on to specular and fog.
            current = diffuse;
            float bumpDu[8] = {}, bumpDv[8] = {}, bumpLum[8] = {};
            bool bumpPending = false;
            for (int s = 0; s < st.stageCount; ++s) {
                const StageState& ss = st.stages[s];
                alignas(32) float u[8], v[8], lod[8];
                if (ss.textured) {
                    const int up = st.planeTex + 2 * s;
                    evalPlane(planes + 3 * up, fx, fy, u);
                    evalPlane(planes + 3 * (up + 1), fx, fy, v);
                    for (int i = 0; i < 8; ++i) u[i] *= w[i], v[i] *= w[i];
                    // The level comes from the coordinates before any bump offset is added.
                    computeLod(planes, up, u, v, w, ss.sampler.width[0], ss.sampler.height[0], lod);
                    if (bumpPending) {
                        // bumpPending is set only by the stage just before, so s - 1 is never
                        // negative here.
                        const StageState& bs = st.stages[s - 1];
                        for (int i = 0; i < 8; ++i) {
                            const float du = bumpDu[i], dv = bumpDv[i];
                            u[i] += du * bs.bump[0] + dv * bs.bump[2];
                            v[i] += du * bs.bump[1] + dv * bs.bump[3];
                        }
                    }
                    alignas(32) uint32_t tex[8];
                    sampleTexture(ss.sampler, SampleInput{u, v, lod}, lanes, tex);
                    unpackLanes(tex, texel.c);
                    if (bumpPending && st.stages[s - 1].colorOp == kTopBumpEnvMapLuminance)
                        for (int c = 0; c < 3; ++c)
                            for (int i = 0; i < 8; ++i) texel.c[c][i] *= bumpLum[i];
                } else {
                    for (int c = 0; c < 4; ++c)
                        for (int i = 0; i < 8; ++i) texel.c[c][i] = 1.0f;
                }
                // Cleared even if this stage had no texture: a perturbation reaches the next stage
                // only.
                bumpPending = false;
                if (ss.colorOp == kTopBumpEnvMap || ss.colorOp == kTopBumpEnvMapLuminance) {
                    // The texel holds the perturbation (red, green as signed values) and a luminance (blue).
                    for (int i = 0; i < 8; ++i) {
                        // Maps 0..1 to -1..1, so 0.5 means no offset and 0.75 gives 0.5.
                        bumpDu[i] = texel.c[0][i] * 2.0f - 1.0f;
                        bumpDv[i] = texel.c[1][i] * 2.0f - 1.0f;
                        bumpLum[i] = clamp01(texel.c[2][i] * ss.lumScale + ss.lumOffset);
                    }
                    bumpPending = true;
                }
                Lanes4 s1, s2;
                const Lanes4* a1 = stageArg(ss.colorArg1, current, diffuse, specular, texel, st, s1);
                const Lanes4* a2 = stageArg(ss.colorArg2, current, diffuse, specular, texel, st, s2);
                applyOp(ss.colorOp, *a1, *a2, texel, current, diffuse, st, 0, 3, result);
                if (ss.alphaOp == kTopDisable) {
                    for (int i = 0; i < 8; ++i) result.c[3][i] = current.c[3][i];
                } else {
                    // The scratches can be reused because the colour op has already stored its
                    // output in result. current is still the value that entered the stage.
                    a1 = stageArg(ss.alphaArg1, current, diffuse, specular, texel, st, s1);
                    a2 = stageArg(ss.alphaArg2, current, diffuse, specular, texel, st, s2);
                    applyOp(ss.alphaOp, *a1, *a2, texel, current, diffuse, st, 3, 4, result);
                }
                current = result;
            }
            if (st.specular)
                for (int c = 0; c < 3; ++c)
                    for (int i = 0; i < 8; ++i)
                        current.c[c][i] = minf(current.c[c][i] + specular.c[c][i], 1.0f);
            if (st.fogMode != 0) {
                alignas(32) float f[8];
                // Mode 2 computes the factor per pixel from w; the other non-zero modes
                // interpolate a factor from planeFog. Either way 1 keeps the colour and 0 gives
                // pure fog.
                if (st.fogMode == 2) {
                    // By the reciprocal of the range, as the specialised loops compute it.
                    const float range = st.fogEnd - st.fogStart, inverse = 1.0f / range;
                    // With start 10, end 50 and w = 20 the factor is 30 / 40 = 0.75. An empty
                    // range makes inverse infinite, so it is replaced by a step at fogStart.
                    for (int i = 0; i < 8; ++i)
                        f[i] = range != 0 ? clamp01((st.fogEnd - w[i]) * inverse)
                                          : (w[i] < st.fogStart ? 1.0f : 0.0f);
                } else {
                    evalPlane(planes + 3 * st.planeFog, fx, fy, f);
                    for (int i = 0; i < 8; ++i) f[i] = clamp01(f[i] * w[i]);
                }
                // Alpha is left alone, so fog cannot change the outcome of the alpha test.
                for (int c = 0; c < 3; ++c)
                    for (int i = 0; i < 8; ++i)
                        current.c[c][i] = current.c[c][i] * f[i] + st.fogColor[c] * (1.0f - f[i]);
            }
        };

        uint32_t live = mask;
        // The alpha test needs the shaded alpha, and it must come first because lanes it rejects
        // may not touch stencil or depth.
        if (st.alphaTest) {
            shade(live);
            live &= alphaTestMask(st, current.c[3]);
        }
        if (st.stencilEnable) {
            const uint32_t sPass = stencilTest(st, face, depthIndex, live);
            // The update takes live before it is narrowed, since lanes failing the stencil or
            // depth test may also change the stencil value.
            stencilUpdate(st, face, depthIndex, live, sPass, zPass);
            live &= sPass;
        }
        live &= zPass;
        if (!live) continue;
        // Depth is written only for lanes that passed every test, and also when colour writes are
        // off.
        if (st.zWrite) depthWrite(st, zq, depthIndex, live);
        if (!st.colorWriteMask) continue;
        // Without an alpha test shading waits until here, so rows that are fully rejected skip it;
        // with one, current is already filled.
        if (!st.alphaTest) shade(live);
        writeColor(st, tv, current.c, bx, y, live);
    }
}

}  // namespace plat::d3d9
