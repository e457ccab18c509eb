// The specialised pixel kernels, compiled once per instruction-set variant: the including file
// defines AIRHOST_KERNEL_NS (a namespace of its own, so that no inline code is shared between the
// variants). Handled: 32-bit target, depth test less-or-equal (or none), no stencil, at most one
// texture stage that selects or modulates the texture with the diffuse colour, no blending, alpha
// blending or additive blending; fog and the alpha test are decided per row.
#pragma once

#include <cstring>

#include "platform/d3d9/raster_internal.h"
#include "platform/d3d9/shading_common.h"
#include "platform/d3d9/texture_sampling.h"

namespace plat::d3d9::AIRHOST_KERNEL_NS {

// Shades one 8x8 block of a triangle, a row of eight lanes at a time, and builds the table from
// which a kernel is picked. The enums serve both as template arguments, which fix depth, texture
// and blend handling at compile time, and as table indexes. In each row a bit mask of live lanes
// starts from the coverage mask and is narrowed by the depth test and then the alpha test, while
// depth and colour are computed for all eight lanes. Only lanes still live at the end may reach
// the target, and a row whose mask becomes zero is left early.
enum ZMode { kZOff, kZTest, kZTestWrite };
enum TexMode { kTexNone, kTexModulate, kTexSelect };
enum BlendMode { kBlendOff, kBlendAlpha, kBlendAdd };

// Level of detail of 8 lanes (see shading.cpp); branch-free so that it vectorises.
inline void lanesLod(const float* planes, int uPlane, const float* u, const float* v, const float* w, float texW,
                     float texH, float* lod) {
    // Each plane takes three floats, the first two being its steps per pixel in x and y, so v
    // follows u three floats later.
    const float* pu = planes + 3 * uPlane;
    const float* pv = pu + 3;
    const float* pq = planes + 3 * kPlaneQ;
    for (int i = 0; i < 8; ++i) {
        // Quotient rule: u is U/Q with U and Q linear on screen, so its x step is (Ux - u*Qx)/Q,
        // and w holds 1/Q. The texture size turns the result into texels per pixel.
        const float dudx = (pu[0] - u[i] * pq[0]) * w[i] * texW, dvdx = (pv[0] - v[i] * pq[0]) * w[i] * texH;
        const float dudy = (pu[1] - u[i] * pq[1]) * w[i] * texW, dvdy = (pv[1] - v[i] * pq[1]) * w[i] * texH;
        // Halving the logarithm of the squared length replaces a square root: 4 texels per pixel
        // gives 16, whose log2 is 4, so the level is 2.
        lod[i] = 0.5f * fastLog2(maxf(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy));
    }
}

// Bit i of rowMask[j] stands for pixel (bx + i, by + j). Planes are evaluated relative to the
// triangle's minX and minY, not to the block or the target.
template <int Z, int T, int B>
void fastKernel(const PixelState& st, const Tri& t, const float* planes, int bx, int by, const uint8_t* rowMask) {
    alignas(32) float fx[8];
    for (int i = 0; i < 8; ++i) fx[i] = static_cast<float>(bx + i - t.minX);
    const bool opaqueTarget = st.target.colorFormat == kFmtX8R8G8B8;
    const uint32_t alphaOr = opaqueTarget ? 0xFF000000u : 0u;
    const StageState& stage = st.stages[0];
    const int uPlane = st.planeTex;
    for (int j = 0; j < 8; ++j) {
        uint32_t live = rowMask[j];
        if (!live) continue;
        const int y = by + j;
        const float fy = static_cast<float>(y - t.minY);
        const size_t depthIndex = static_cast<size_t>(y) * st.target.depthPitch + bx;
        alignas(32) uint32_t zq[8];
        // Testing depth before any shading lets a fully hidden row skip the interpolation and
        // texture work.
        if (Z != kZOff) {
            depthValues(st, planes, fx, fy, zq);
            uint32_t pass = 0;
            if (st.target.depth24) {
                const uint32_t* d = st.target.depth24 + depthIndex;
                for (int i = 0; i < 8; ++i) pass |= static_cast<uint32_t>(zq[i] <= d[i]) << i;
            } else {
                const uint16_t* d = st.target.depth16 + depthIndex;
                for (int i = 0; i < 8; ++i) pass |= static_cast<uint32_t>(zq[i] <= d[i]) << i;
            }
            // A lane must be both covered and passing: coverage 0x0F with pass 0x3C leaves 0x0C.
            live &= pass;
            if (!live) continue;
        }
        alignas(32) float q[8], w[8];
        evalPlane(planes + 3 * kPlaneQ, fx, fy, q);
        // Lanes outside the triangle are evaluated too, and q may be zero or negative there; w is
        // then 0 instead of infinite or negative.
        for (int i = 0; i < 8; ++i) w[i] = q[i] > 0.0f ? 1.0f / q[i] : 0.0f;
        alignas(32) float c[4][8];
        for (int ch = 0; ch < 4; ++ch) {
            evalPlane(planes + 3 * (st.planeDiffuse + ch), fx, fy, c[ch]);
            for (int i = 0; i < 8; ++i) c[ch][i] = clamp01(c[ch][i] * w[i]);
        }
        if (T != kTexNone) {
            alignas(32) float u[8], v[8], lod[8];
            evalPlane(planes + 3 * uPlane, fx, fy, u);
            evalPlane(planes + 3 * (uPlane + 1), fx, fy, v);
            // The perspective divide must come before lanesLod, which expects u and v already
            // multiplied by w.
            for (int i = 0; i < 8; ++i) u[i] *= w[i], v[i] *= w[i];
            if (st.fastNeedsLod)
                lanesLod(planes, uPlane, u, v, w, static_cast<float>(stage.sampler.width[0]),
                         static_cast<float>(stage.sampler.height[0]), lod);
            alignas(32) uint32_t tex[8];
            sampleLanes(stage.sampler, SampleInput{u, v, st.fastNeedsLod ? lod : nullptr}, live, tex);
            alignas(32) float tc[4][8];
            unpackLanes(tex, tc);
            // Only the three colour channels are combined here. Alpha is chosen separately below,
            // and the default case keeps the interpolated diffuse alpha.
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < 8; ++i) c[ch][i] = T == kTexModulate ? c[ch][i] * tc[ch][i] : tc[ch][i];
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
            for (int i = 0; i < 8; ++i) c[3][i] = st.tfactor[3];
        }
        if (st.fogMode != 0) {
            alignas(32) float f[8];
            if (st.fogMode == 2) {
                // Mode 2 computes fog per pixel from w: with start 10 and end 50, w = 20 gives (50
                // - 20) / 40 = 0.75. An empty range becomes a hard step at fogStart, avoiding a
                // division by zero.
                const float range = st.fogEnd - st.fogStart;
                const float inv = range != 0 ? 1.0f / range : 0.0f;
                for (int i = 0; i < 8; ++i) f[i] = range != 0 ? clamp01((st.fogEnd - w[i]) * inv) : (w[i] < st.fogStart ? 1.0f : 0.0f);
            } else {
                evalPlane(planes + 3 * st.planeFog, fx, fy, f);
                for (int i = 0; i < 8; ++i) f[i] = clamp01(f[i] * w[i]);
            }
            // A factor of 1 keeps the shaded colour and 0 gives pure fog colour. Alpha is left
            // alone, so the alpha test and blending see the unfogged value.
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < 8; ++i) c[ch][i] = c[ch][i] * f[i] + st.fogColor[ch] * (1.0f - f[i]);
        }
        if (st.alphaTest) {
            live &= alphaTestMask(st, c[3]);
            if (!live) continue;
        }
        // Depth is stored only after the alpha test, so that rejected pixels don't hide what is
        // drawn behind them later.
        if (Z == kZTestWrite) {
            // zq holds 32-bit values, so the straight copy of a full row fits only the depth24
            // buffer; 16-bit depth and partial rows go through depthWrite.
            if (live == 0xFF && st.target.depth24)
                std::memcpy(st.target.depth24 + depthIndex, zq, sizeof(zq));
            else
                depthWrite(st, zq, depthIndex, live);
        }
        uint32_t* row = reinterpret_cast<uint32_t*>(st.target.color + static_cast<size_t>(y) * st.target.colorPitch) + bx;
        alignas(32) uint32_t out[8];
        if (B == kBlendOff) {
            for (int i = 0; i < 8; ++i) out[i] = packColor(c[0][i], c[1][i], c[2][i], c[3][i]);
        } else {
            alignas(32) uint32_t dst[8];
            std::memcpy(dst, row, sizeof(dst));  // may read past the row; only live lanes are written
            alignas(32) float d[4][8];
            unpackLanes(dst, d);
            if (opaqueTarget)
                for (int i = 0; i < 8; ++i) d[3][i] = 1.0f;
            // Alpha has to be the last channel: every channel reads the source alpha from c[3],
            // which is overwritten when ch reaches 3. For alpha blending, source 0.8 over
            // destination 0.2 at alpha 0.25 gives 0.2 + 0.15 = 0.35.
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < 8; ++i) {
                    const float a = c[3][i];
                    const float v = B == kBlendAlpha ? c[ch][i] * a + d[ch][i] * (1.0f - a) : minf(c[ch][i] + d[ch][i], 1.0f);
                    c[ch][i] = v;
                }
            for (int i = 0; i < 8; ++i) out[i] = packColor(c[0][i], c[1][i], c[2][i], c[3][i]);
        }
        for (int i = 0; i < 8; ++i) out[i] |= alphaOr;
        if (live == 0xFF) {
            std::memcpy(row, out, sizeof(out));
        } else {
            // Dead lanes hold computed but invalid colours, so a partial row is stored pixel by
            // pixel.
            for (int i = 0; i < 8; ++i)
                if ((live >> i) & 1) row[i] = out[i];
        }
    }
}



using KernelTable = BlockKernel[3][3][3];

// Taking the address of each specialisation is what instantiates it; a new enum value needs an
// entry here or in fillTex or kernelTable, and a larger KernelTable.
template <int Z, int T>
void fillBlend(KernelTable& table) {
    table[Z][T][kBlendOff] = &fastKernel<Z, T, kBlendOff>;
    table[Z][T][kBlendAlpha] = &fastKernel<Z, T, kBlendAlpha>;
    table[Z][T][kBlendAdd] = &fastKernel<Z, T, kBlendAdd>;
}

template <int Z>
void fillTex(KernelTable& table) {
    fillBlend<Z, kTexNone>(table);
    fillBlend<Z, kTexModulate>(table);
    fillBlend<Z, kTexSelect>(table);
}

// The kernels of this variant, indexed [ZMode][TexMode][BlendMode].
inline const KernelTable& kernelTable() {
    // The function-local static is filled once, on the first call, and the returned reference
    // stays valid until static destruction at program exit.
    static const struct Table {
        KernelTable table{};
        Table() {
            fillTex<kZOff>(table);
            fillTex<kZTest>(table);
            fillTex<kZTestWrite>(table);
        }
    } t;
    return t.table;
}

}  // namespace plat::d3d9::AIRHOST_KERNEL_NS
