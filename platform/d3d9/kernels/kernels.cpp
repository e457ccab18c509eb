// Specialised pixel kernels for the common state combinations: 32-bit target, depth test
// less-or-equal (or none), no stencil, at most one texture stage that selects or modulates the
// texture with the diffuse colour, no blending, alpha blending or additive blending; fog and the alpha
// test are decided per row. Everything else goes to the general kernel.
#define AIRHOST_KERNEL_NS generic_kernels
#include "platform/d3d9/kernels/kernels_impl.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/d3d9/adapter_profile.h"

namespace plat::d3d9 {

using FastKernelTable = BlockKernel[3][3][kFastBlendModes];
// A build with AIRHOST_RASTER_BASELINE_ONLY (the fuzz build, whose targets read files and never
// draw many pixels) leaves the vector loops unbuilt: every state goes to the baseline loops, which
// compute the same pictures.
#ifdef AIRHOST_RASTER_BASELINE_ONLY
constexpr bool kVectorLoopsBuilt = false;
#else
constexpr bool kVectorLoopsBuilt = true;
#endif
// The same kernels compiled for AVX2 (kernels_avx2.cpp).
const FastKernelTable* avx2KernelTable();
// The sixteen-lane kernels for AVX-512 (kernels_wide.cpp), by block and by triangle.
const FastKernelTable* wideKernelTable();
const TriangleKernel (*wideTriangleTable())[3][3][kFastBlendModes];
// The eight-lane kernels for AVX2 that take whole triangles (kernels_avx2_triangles.cpp).
const TriangleKernel (*avx2TriangleTable())[3][3][kFastBlendModes];

namespace {

using namespace generic_kernels;

std::atomic<bool> gVectorExtensions{true};
std::atomic<bool> gFastPaths{true};
std::atomic<bool> gReferenceKernels{false};
std::atomic<uint64_t> gSwitches{0};  // counts the changes of the three above

// The widest instructions the loops may use, whatever the processor has: AIRHOST_RASTER_ISA
// "baseline", "avx2" or "avx512" (the default, everything the processor has; "avx512bw", the name
// of the same loops in older scripts, is taken alike). It lets a machine with AVX-512 run the
// narrower loops, so that their pictures are checked there too.
enum IsaCap { kIsaBaseline, kIsaAvx2, kIsaAvx512 };

IsaCap isaCap() {
    static const IsaCap cap = [] {
        const char* env = std::getenv("AIRHOST_RASTER_ISA");
        if (env == nullptr) return kIsaAvx512;
        if (std::strcmp(env, "baseline") == 0) return kIsaBaseline;
        if (std::strcmp(env, "avx2") == 0) return kIsaAvx2;
        return kIsaAvx512;
    }();
    return cap;
}

// Whether the processor (and AIRHOST_RASTER_ISA) allows the sixteen-lane loops now.
[[maybe_unused]] bool wideLoops() {
    static const bool wide = [] {
        __builtin_cpu_init();
        return isaCap() >= kIsaAvx512 && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("bmi2");
    }();
    return wide && gVectorExtensions.load(std::memory_order_relaxed) &&
           !gReferenceKernels.load(std::memory_order_relaxed);
}

[[maybe_unused]] bool hasAvx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return isaCap() >= kIsaAvx2 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return avx2 && gVectorExtensions.load(std::memory_order_relaxed);
}

const FastKernelTable& bestKernelTable() {
    if constexpr (kVectorLoopsBuilt) {
        if (wideLoops()) return *wideKernelTable();
        if (hasAvx2()) return *avx2KernelTable();
    }
    return generic_kernels::kernelTable();
}

// The kernel that takes whole triangles, or null (the blocks then go to the block kernel).
TriangleKernel bestTriangleKernel(int z, int tex, int blend) {
    if constexpr (kVectorLoopsBuilt) {
        if (wideLoops()) return (*wideTriangleTable())[z][tex][blend];
        if (hasAvx2() && !gReferenceKernels.load(std::memory_order_relaxed))
            return (*avx2TriangleTable())[z][tex][blend];
    }
    return nullptr;
}

bool isArg(uint32_t arg, uint32_t what) { return arg == what; }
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

void setRasterVectorExtensions(bool allowed) {
    gVectorExtensions.store(allowed);
    gSwitches.fetch_add(1);
}

void setRasterSpecialisedLoops(bool allowed) {
    gFastPaths.store(allowed);
    gSwitches.fetch_add(1);
}

void setRasterReferenceKernels(bool reference) {
    gReferenceKernels.store(reference);
    gSwitches.fetch_add(1);
}

RasterLoops rasterLoops() {
    if constexpr (kVectorLoopsBuilt) {
        if (wideLoops()) return RasterLoops::kAvx512;
        if (hasAvx2()) return RasterLoops::kAvx2;
    }
    return RasterLoops::kBaseline;
}

uint64_t kernelSwitchesVersion() { return gSwitches.load(std::memory_order_relaxed); }

void chooseKernel(PixelState& st) {
    st.kernel = &shadeGeneric;
    st.triangleKernel = nullptr;
    st.fastAlphaSource = 0;
    st.fastNeedsLod = false;
    if (st.target.colorFormat != kFmtA8R8G8B8 && st.target.colorFormat != kFmtX8R8G8B8 &&
        st.target.colorFormat != kFmtR5G6B5)
        return;
    if (!gFastPaths.load(std::memory_order_relaxed)) return;
    if (st.colorWriteMask != 0xF && st.colorWriteMask != 0) return;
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
        if (tex == kTexNone && (alpha == 1 || alpha == 2)) return;
        st.fastNeedsLod = s.textured && ((s.sampler.levelCount > 1 && s.sampler.mipFilter != kTexfNone) ||
                                         s.sampler.minFilter != s.sampler.magFilter);
    }
    int blend = kBlendOff;
    if (st.blend && st.colorWriteMask != 0) {
        if (st.srcBlend == kBlendSrcAlpha && st.destBlend == kBlendInvSrcAlpha)
            blend = kBlendAlpha;
        else if (st.srcBlend == kBlendOne && st.destBlend == kBlendOne)
            blend = kBlendAdd;
        else if (st.srcBlend == kBlendSrcAlpha && st.destBlend == kBlendOne)
            blend = kBlendAlphaAdd;
        else if (st.srcBlend == kBlendZero && st.destBlend == kBlendInvSrcColor)
            blend = kBlendInvColor;
        else
            return;
    }
    const int z = !st.zEnable ? kZOff : (st.zWrite ? kZTestWrite : kZTest);
    st.fastAlphaSource = alpha;
    st.fastDepthMode = z, st.fastTextureMode = tex, st.fastBlendMode = blend;
    st.kernel = bestKernelTable()[z][tex][blend];
    st.triangleKernel = bestTriangleKernel(z, tex, blend);
}

}  // namespace plat::d3d9
