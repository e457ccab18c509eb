// The modes that index the specialised loops' tables (depth, texture stage, blending), the states
// whose loops are compiled each on its own, and the loop of every other state, which reads its modes
// from the state.
//
// A loop compiled for one state has its modes as constants: what they leave out is not in its code.
// Compiling all 45 states so costs minutes of compile time for each instruction set, while the game
// draws nearly all its pixels in a few of them; the others share one loop that takes its modes from
// PixelState (fastDepthMode, ...) and goes through the same operations in the same order, so that its
// pictures are the same bit for bit.
//
// Included by the files compiled with vector options too: everything here is data, types or has
// internal linkage.
#pragma once

#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {

enum ZMode { kZOff, kZTest, kZTestWrite, kZModes };
enum TexMode { kTexNone, kTexModulate, kTexSelect, kTexModes };
// kBlendAlphaAdd: source times its alpha added to the target; kBlendInvColor: the target times one
// minus the source (a darkening layer).
enum BlendMode { kBlendOff, kBlendAlpha, kBlendAdd, kBlendAlphaAdd, kBlendInvColor, kBlendModes };
static_assert(kBlendModes == kFastBlendModes);

// In place of a mode: the loop reads it from the state.
constexpr int kAnyMode = -1;
// Whether a loop is compiled for one state (its modes are constants).
template <int Z, int T, int B>
constexpr bool kOneState = Z != kAnyMode&& T != kAnyMode&& B != kAnyMode;

struct FastModes {
    int z, tex, blend;
};

// The states with loops of their own: those of nearly every pixel of the sample game's flights and
// of the rasterizer's benchmarks (counted by state over the missions' flights with every view): the
// terrain and models (depth written, texture modulated), the sea's second pass and the blended fill
// (depth tested, alpha-blended), the sky (no depth), the cockpit, text and particles (no depth,
// alpha-blended), untextured models, stencil shadow volumes and their darkening layer, and fades.
constexpr FastModes kOwnLoopStates[] = {
    {kZTestWrite, kTexModulate, kBlendOff}, {kZTest, kTexModulate, kBlendAlpha},
    {kZOff, kTexModulate, kBlendOff},       {kZOff, kTexModulate, kBlendAlpha},
    {kZTestWrite, kTexNone, kBlendOff},     {kZTest, kTexNone, kBlendOff},
    {kZTest, kTexModulate, kBlendInvColor}, {kZOff, kTexNone, kBlendAlpha},
};
constexpr int kOwnLoopStateCount = sizeof(kOwnLoopStates) / sizeof(kOwnLoopStates[0]);

namespace {

// The modes a loop works in: its own, or the state's in the loop of any state.
template <int Z>
[[gnu::always_inline]] inline int depthModeOf(const PixelState& st) {
    return Z == kAnyMode ? st.fastDepthMode : Z;
}
template <int T>
[[gnu::always_inline]] inline int textureModeOf(const PixelState& st) {
    return T == kAnyMode ? st.fastTextureMode : T;
}
template <int B>
[[gnu::always_inline]] inline int blendModeOf(const PixelState& st) {
    return B == kAnyMode ? st.fastBlendMode : B;
}

// Fills table[z][tex][blend] with Loops::of<z, tex, blend>() for the states of kOwnLoopStates and
// with the loop of any state elsewhere.
template <class Loops, class Table, int I = 0>
void fillLoopTable(Table& table) {
    if constexpr (I == 0) {
        for (auto& byTexture : table)
            for (auto& byBlend : byTexture)
                for (auto& loop : byBlend) loop = Loops::template of<kAnyMode, kAnyMode, kAnyMode>();
    }
    if constexpr (I < kOwnLoopStateCount) {
        constexpr FastModes m = kOwnLoopStates[I];
        table[m.z][m.tex][m.blend] = Loops::template of<m.z, m.tex, m.blend>();
        fillLoopTable<Loops, Table, I + 1>(table);
    }
}

}  // namespace
}  // namespace plat::d3d9
