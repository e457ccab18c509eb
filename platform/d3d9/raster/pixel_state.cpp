/*
 * Flattens the device's render, texture-stage and sampler states into the one record the pixel
 * loops read, and tells whether two such records shade alike. buildPixelState fills targets and
 * clip rectangle first, then the tests, blending, fog and stages, then lays out the planes those
 * settings call for, and last has the loops chosen. sameShading compares the settings and the
 * chosen loops, leaving out what is derived from them. The record holds bare pointers into surface
 * and texture memory and owns none of it, so it is usable only while that memory stays in place.
 */
#include "platform/d3d9/raster/pixel_state.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/d3d9/device_state.h"
#include "platform/d3d9/pixel_format.h"
#include "platform/d3d9/resources.h"

namespace plat::d3d9 {

namespace {

// Float states are stored as their bit patterns in 32-bit words: 0x3F800000 reads as 1.0. The copy
// avoids an aliasing cast.
float asFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Number of leading texture stages in use.
int activeStageCount(const DeviceState& s) {
    // The first disabled stage ends the chain, whatever later stages hold: modulate, disable,
    // modulate counts as 1. The bound is tested first so that the index stays inside the array.
    int n = 0;
    while (n < static_cast<int>(kMaxTextureStages) && s.stageStates[n][kTssColorOp] != kTopDisable) ++n;
    return n;
}

// Builds the view of one stage's texture: level pointers and sizes first, then the addressing and
// filters, then the per-level values derived from both.
void makeSampler(const DeviceState& s, int stage, TextureImpl* tex, SamplerView& v) {
    v = SamplerView{};
    // SamplerView has room for 16 levels.
    const uint32_t levels = std::min<uint32_t>(tex->GetLevelCount(), 16);
    for (uint32_t i = 0; i < levels; ++i) {
        LevelData& l = tex->levelSurface(i)->level();
        v.levels[i] = l.samplePixels();
        v.width[i] = static_cast<int>(l.width);
        v.height[i] = static_cast<int>(l.height);
    }
    v.levelCount = static_cast<int>(levels);
    const uint32_t* ss = s.samplerStates[stage];
    // Address modes other than mirror and clamp are treated as wrap.
    auto address = [](uint32_t a) {
        return (a == kTaddressMirror || a == kTaddressClamp) ? a : static_cast<uint32_t>(kTaddressWrap);
    };
    // Filters above linear count as linear. The magnify and minify filters then become either
    // point or linear, while the mip filter keeps its lower values, so that "none" survives.
    auto filter = [](uint32_t f) { return f >= kTexfLinear ? static_cast<uint32_t>(kTexfLinear) : f; };
    v.addressU = address(ss[kSampAddressU]);
    v.addressV = address(ss[kSampAddressV]);
    v.magFilter = filter(ss[kSampMagFilter]) == kTexfLinear ? kTexfLinear : kTexfPoint;
    v.minFilter = filter(ss[kSampMinFilter]) == kTexfLinear ? kTexfLinear : kTexfPoint;
    v.mipFilter = filter(ss[kSampMipFilter]);
    // Only the starting value: the loop below clears it at the first level with a side that is not
    // a power of two. clampRows puts no condition on the sizes.
    v.pow2Rows = levels > 0 && v.addressU != kTaddressMirror && v.addressV != kTaddressMirror;
    v.clampRows = levels > 0 && v.addressU == kTaddressClamp && v.addressV == kTaddressClamp;
    for (uint32_t i = 0; i < levels; ++i) {
        const int w = v.width[i], h = v.height[i];
        v.widthF[i] = static_cast<float>(w);
        v.heightF[i] = static_cast<float>(h);
        v.maskW[i] = w - 1;
        v.maskH[i] = h - 1;
        // Counts trailing zero bits, which is log2 only for a power of two: 256 gives 8, but 96
        // gives 5. The shift is therefore meaningful only where pow2Rows holds.
        v.shiftW[i] = w > 0 ? std::countr_zero(static_cast<uint32_t>(w)) : 0;
        // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is
        // 64.
        v.pow2Rows = v.pow2Rows && w > 0 && h > 0 && (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    }
}

// Compares only the levels in use. The masks, shifts, float sides and row flags are left out
// because makeSampler derives them from the sizes and address modes compared here.
bool sameSampler(const SamplerView& a, const SamplerView& b) {
    const size_t n = static_cast<size_t>(a.levelCount);
    return a.levelCount == b.levelCount && std::equal(a.levels, a.levels + n, b.levels) &&
           std::equal(a.width, a.width + n, b.width) && std::equal(a.height, a.height + n, b.height) &&
           a.addressU == b.addressU && a.addressV == b.addressV && a.magFilter == b.magFilter &&
           a.minFilter == b.minFilter && a.mipFilter == b.mipFilter;
}

bool sameStencil(const StencilFace& a, const StencilFace& b) {
    return a.func == b.func && a.fail == b.fail && a.zfail == b.zfail && a.pass == b.pass;
}

}  // namespace

void buildPixelState(const DeviceState& s, SurfaceImpl* color, SurfaceImpl* depth, PixelState& ps) {
    const uint32_t* rs = s.renderStates;
    LevelData& target = color->level();
    // The record is reused from earlier draws: every field the loops read is set here (stages past
    // stageCount, and the sampler of a stage without texture, are never read).
    ps.target = TargetView{};
    ps.target.color = target.bytes.data();
    ps.target.colorPitch = static_cast<int>(target.pitch);
    ps.target.colorFormat = target.format;
    int w = static_cast<int>(target.width), h = static_cast<int>(target.height);
    const bool hasDepth = depth != nullptr;
    // Without a depth buffer the pointers stay null from the reset above, and the depth and
    // stencil switches below come out false.
    if (hasDepth) {
        ps.target.depthPitch = static_cast<int>(depth->desc().width);
        ps.target.depth16 = depth->depthBits() == 16 ? depth->depth16().data() : nullptr;
        ps.target.depth24 = depth->depthBits() == 24 ? depth->depth24().data() : nullptr;
        ps.target.stencil = depth->hasStencil() ? depth->stencil().data() : nullptr;
    }
    const Viewport& vp = s.viewport;
    ps.clipX0 = static_cast<int>(std::min<uint32_t>(vp.x, static_cast<uint32_t>(w)));
    ps.clipY0 = static_cast<int>(std::min<uint32_t>(vp.y, static_cast<uint32_t>(h)));
    // Added in 64 bits so that a huge viewport cannot wrap: x = 100 with width 0xFFFFFFFF ends at
    // the target's edge, where a 32-bit sum would give 99.
    ps.clipX1 = static_cast<int>(std::min<uint64_t>(uint64_t(vp.x) + vp.width, static_cast<uint64_t>(w)));
    ps.clipY1 = static_cast<int>(std::min<uint64_t>(uint64_t(vp.y) + vp.height, static_cast<uint64_t>(h)));
    ps.zEnable = hasDepth && rs[kRsZEnable] != 0;
    // Depth is written only while the depth test is on, so this must follow zEnable.
    ps.zWrite = hasDepth && rs[kRsZWriteEnable] != 0 && ps.zEnable;
    ps.zFunc = rs[kRsZFunc];
    ps.depthBias = asFloat(rs[kRsDepthBias]);
    if (!std::isfinite(ps.depthBias)) ps.depthBias = 0;
    // The largest value the depth format stores; any depth other than 16 bits takes the 24-bit
    // scale.
    ps.depthScale = !hasDepth ? 0.0f : (depth->depthBits() == 16 ? 65535.0f : 16777215.0f);
    if (hasDepth) {
        // The depth buffer bounds drawing too (a smaller one than the target is allowed).
        ps.clipX1 = std::min(ps.clipX1, static_cast<int>(depth->desc().width));
        ps.clipY1 = std::min(ps.clipY1, static_cast<int>(depth->desc().height));
    }
    ps.stencilEnable = rs[kRsStencilEnable] != 0 && ps.target.stencil != nullptr;
    ps.twoSided = rs[kRsTwoSidedStencilMode] != 0;
    ps.front = {rs[kRsStencilFunc], rs[kRsStencilFail], rs[kRsStencilZFail], rs[kRsStencilPass]};
    // With one-sided stencil the back face copies the front, so either record holds valid
    // settings.
    ps.back = ps.twoSided ? StencilFace{rs[kRsCcwStencilFunc], rs[kRsCcwStencilFail], rs[kRsCcwStencilZFail],
                                        rs[kRsCcwStencilPass]}
                          : ps.front;
    // Stencil values are bytes, so the reference and both masks are cut to 8 bits.
    ps.stencilRef = rs[kRsStencilRef] & 0xFF;
    ps.stencilMask = rs[kRsStencilMask] & 0xFF;
    ps.stencilWriteMask = rs[kRsStencilWriteMask] & 0xFF;
    ps.alphaTest = rs[kRsAlphaTestEnable] != 0;
    ps.alphaFunc = rs[kRsAlphaFunc];
    ps.alphaRef = rs[kRsAlphaRef] & 0xFF;
    ps.blend = rs[kRsAlphaBlendEnable] != 0;
    ps.srcBlend = rs[kRsSrcBlend];
    ps.destBlend = rs[kRsDestBlend];
    ps.colorWriteMask = rs[kRsColorWriteEnable] & 0xF;
    ps.fogMode = 0;
    // Only linear table fog is worked out per pixel; with any other table mode the per-vertex
    // factor is used.
    if (rs[kRsFogEnable]) ps.fogMode = rs[kRsFogTableMode] == kFogLinear ? 2 : 1;
    float fc[4];
    colorToFloats(rs[kRsFogColor], fc);
    ps.fogColor[0] = fc[0], ps.fogColor[1] = fc[1], ps.fogColor[2] = fc[2];
    ps.fogStart = asFloat(rs[kRsFogStart]);
    ps.fogEnd = asFloat(rs[kRsFogEnd]);
    ps.specular = rs[kRsSpecularEnable] != 0;
    colorToFloats(rs[kRsTextureFactor], ps.tfactor);
    ps.flatShade = rs[kRsShadeMode] == kShadeFlat;
    ps.stageCount = activeStageCount(s);
    for (int i = 0; i < ps.stageCount; ++i) {
        StageState& st = ps.stages[i];
        const uint32_t* ts = s.stageStates[i];
        st.colorOp = ts[kTssColorOp], st.colorArg1 = ts[kTssColorArg1], st.colorArg2 = ts[kTssColorArg2];
        st.alphaOp = ts[kTssAlphaOp], st.alphaArg1 = ts[kTssAlphaArg1], st.alphaArg2 = ts[kTssAlphaArg2];
        st.bump[0] = asFloat(ts[kTssBumpEnvMat00]), st.bump[1] = asFloat(ts[kTssBumpEnvMat01]);
        st.bump[2] = asFloat(ts[kTssBumpEnvMat10]), st.bump[3] = asFloat(ts[kTssBumpEnvMat11]);
        st.lumScale = asFloat(ts[kTssBumpEnvLScale]), st.lumOffset = asFloat(ts[kTssBumpEnvLOffset]);
        // A texture without levels counts as none, so makeSampler has at least one level to
        // describe.
        st.textured = s.textures[i] != nullptr && s.textures[i]->GetLevelCount() > 0;
        if (st.textured) makeSampler(s, i, s.textures[i], st.sampler);
    }
    // Only the varyings the pixel stage reads get planes.
    int n = kPlaneVar;
    // Planes 0 and 1 are z and 1/w, so n starts at kPlaneVar, while planeSource starts at 0: plane
    // 2 is recorded in planeSource[0].
    auto add = [&](int var) { ps.planeSource[n++ - kPlaneVar] = static_cast<uint8_t>(var); };
    ps.planeDiffuse = n;
    for (int c = 0; c < 4; ++c) add(kVarDiffuse + c);
    // Specular planes are needed for the final specular add or when a stage takes specular as an
    // argument.
    bool specularUsed = ps.specular;
    for (int i = 0; i < ps.stageCount; ++i) {
        const StageState& st = ps.stages[i];
        // The mask strips modifier bits, so a complemented specular argument counts too. Arguments
        // are checked even if the stage's operation ignores them, which at worst adds planes.
        for (uint32_t arg : {st.colorArg1, st.colorArg2, st.alphaArg1, st.alphaArg2})
            specularUsed |= (arg & kTaSelectMask) == kTaSpecular;
    }
    ps.planeSpecular = -1;
    if (specularUsed) {
        ps.planeSpecular = n;
        for (int c = 0; c < 3; ++c) add(kVarSpecular + c);
    }
    ps.planeFog = -1;
    // Table fog works from the eye depth and needs no plane of its own.
    if (ps.fogMode == 1) {
        ps.planeFog = n;
        add(kVarFog);
    }
    ps.planeTex = n;
    // Every active stage gets its pair, textured or not, so stage i finds u at planeTex + 2 * i.
    // With specular, vertex fog and two stages the planes are diffuse 2-5, specular 6-8, fog 9 and
    // texture 10-13, for a count of 14.
    for (int i = 0; i < ps.stageCount; ++i) add(kVarTex + 2 * i), add(kVarTex + 2 * i + 1);
    ps.planeCount = n;
    // Comes last because the choice is made from the finished state.
    chooseKernel(ps);
}

// The plane layout is not compared: it follows from the specular switch, fog mode, stage count and
// stage arguments, which are.
bool sameShading(const PixelState& a, const PixelState& b) {
    const TargetView &ta = a.target, &tb = b.target;
    if (ta.color != tb.color || ta.colorPitch != tb.colorPitch || ta.colorFormat != tb.colorFormat ||
        ta.depth16 != tb.depth16 || ta.depth24 != tb.depth24 || ta.stencil != tb.stencil ||
        ta.depthPitch != tb.depthPitch)
        return false;
    // The bias is compared by its bits, so +0 and -0 differ; that can only report a difference
    // that does not matter.
    if (a.clipX0 != b.clipX0 || a.clipY0 != b.clipY0 || a.clipX1 != b.clipX1 || a.clipY1 != b.clipY1 ||
        a.zEnable != b.zEnable || a.zWrite != b.zWrite || a.zFunc != b.zFunc ||
        std::memcmp(&a.depthBias, &b.depthBias, sizeof(float)) != 0 || a.depthScale != b.depthScale)
        return false;
    if (a.stencilEnable != b.stencilEnable || a.twoSided != b.twoSided || !sameStencil(a.front, b.front) ||
        !sameStencil(a.back, b.back) || a.stencilRef != b.stencilRef || a.stencilMask != b.stencilMask ||
        a.stencilWriteMask != b.stencilWriteMask)
        return false;
    if (a.alphaTest != b.alphaTest || a.alphaFunc != b.alphaFunc || a.alphaRef != b.alphaRef ||
        a.blend != b.blend || a.srcBlend != b.srcBlend || a.destBlend != b.destBlend ||
        a.colorWriteMask != b.colorWriteMask || a.fogMode != b.fogMode || a.specular != b.specular ||
        a.flatShade != b.flatShade || a.stageCount != b.stageCount)
        return false;
    // Bit for bit, so that NaN values compare too.
    if (std::memcmp(a.fogColor, b.fogColor, sizeof a.fogColor) != 0 ||
        std::memcmp(&a.fogStart, &b.fogStart, sizeof(float)) != 0 ||
        std::memcmp(&a.fogEnd, &b.fogEnd, sizeof(float)) != 0 ||
        std::memcmp(a.tfactor, b.tfactor, sizeof a.tfactor) != 0)
        return false;
    // The stage counts are equal by now. Stages past the count, and samplers of untextured stages,
    // may hold leftovers from earlier draws and must not be compared.
    for (int i = 0; i < a.stageCount; ++i) {
        const StageState &sa = a.stages[i], &sb = b.stages[i];
        if (sa.colorOp != sb.colorOp || sa.colorArg1 != sb.colorArg1 || sa.colorArg2 != sb.colorArg2 ||
            sa.alphaOp != sb.alphaOp || sa.alphaArg1 != sb.alphaArg1 || sa.alphaArg2 != sb.alphaArg2 ||
            std::memcmp(sa.bump, sb.bump, sizeof sa.bump) != 0 ||
            std::memcmp(&sa.lumScale, &sb.lumScale, sizeof(float)) != 0 ||
            std::memcmp(&sa.lumOffset, &sb.lumOffset, sizeof(float)) != 0 || sa.textured != sb.textured ||
            (sa.textured && !sameSampler(sa.sampler, sb.sampler)))
            return false;
    }
    // The loops chosen may also depend on switches of the process.
    return a.kernel == b.kernel && a.triangleKernel == b.triangleKernel;
}

}  // namespace plat::d3d9
