// Records shared by the stages of the software rasterizer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9_types.h"

namespace plat::d3d9 {

// Varyings of a processed vertex: diffuse rgba, specular rgb, fog factor, then one (u, v) per stage.
constexpr int kVarDiffuse = 0;
constexpr int kVarSpecular = 4;
constexpr int kVarFog = 7;
constexpr int kVarTex = 8;
constexpr int kMaxVaryings = kVarTex + 2 * 8;

// Plane indices of a set-up triangle (see Tri).
constexpr int kPlaneZ = 0;
constexpr int kPlaneQ = 1;
constexpr int kPlaneVar = 2;

struct ClipVertex {
    float pos[4];  // homogeneous clip position
    float var[kMaxVaryings];
    uint32_t code;  // outcode against the draw's clip planes (set after vertex processing)
};

// Maps clip space to the screen: screen = (p / w) * scale + offset; z to the depth range.
struct ScreenMap {
    float sx = 1, ox = 0, sy = 1, oy = 0, sz = 1, oz = 0;
    // Clip planes as (a, b, c, d) with a*x + b*y + c*z + d*w >= 0 inside.
    float planes[6][4] = {};
    int planeAxis[6] = {};  // the coordinate each plane bounds (0 x, 1 y, 2 z)
    int planeCount = 0;
};

// Largest screen coordinate (pixels) that set-up accepts; clipping keeps triangles inside it. With
// 1/16-pixel vertices the edge functions of an 8x8 block then stay well inside 32 bits.
constexpr float kGuardBand = 16000.0f;
// Largest render target side (well inside the guard band).
constexpr uint32_t kMaxTargetSize = 8192;

// Builds the map and planes of a viewport (world-space draws) or of screen-space vertices.
ScreenMap makeScreenMap(const Viewport& viewport, bool pretransformed);

// Clips a convex polygon (count vertices in `in`) against the planes; writes the result into out
// (room for count + planeCount vertices) and returns its vertex count (0 when nothing is left).
int clipPolygon(const ScreenMap& map, const ClipVertex* in, int count, ClipVertex* out, ClipVertex* scratch,
                int varyings);
// Clips a segment; false when nothing is left.
bool clipLine(const ScreenMap& map, ClipVertex& a, ClipVertex& b, int varyings);
// Outcode of a vertex: bit i set when it is outside plane i; all 6 bits when it has a non-finite value.
uint32_t outcode(const ScreenMap& map, const ClipVertex& v);

// ---- Pixel stage ----

struct SamplerView {
    const uint32_t* levels[16] = {};
    int width[16] = {}, height[16] = {};
    int levelCount = 0;
    uint32_t addressU = kTaddressWrap, addressV = kTaddressWrap;
    uint32_t magFilter = kTexfPoint, minFilter = kTexfPoint, mipFilter = kTexfNone;
    // Per level, for the samplers that address every lane's level at once: the sides as floats, the
    // last column and row (side - 1, the wrap masks) and log2 of the width. pow2Rows: each address
    // wraps or clamps and every side of every level is a power of two (the masks, limits and shifts
    // then address the texels). clampRows: both addresses clamp, whatever the sides (the limits
    // address a level's texels, its rows starting at row * width).
    float widthF[16] = {}, heightF[16] = {};
    int32_t maskW[16] = {}, maskH[16] = {}, shiftW[16] = {};
    bool pow2Rows = false, clampRows = false;
};

struct StageState {
    uint32_t colorOp = kTopDisable, colorArg1 = kTaTexture, colorArg2 = kTaCurrent;
    uint32_t alphaOp = kTopDisable, alphaArg1 = kTaTexture, alphaArg2 = kTaCurrent;
    float bump[4] = {};
    float lumScale = 0, lumOffset = 0;
    bool textured = false;
    SamplerView sampler;
};

struct StencilFace {
    uint32_t func = kCmpAlways, fail = kStencilOpKeep, zfail = kStencilOpKeep, pass = kStencilOpKeep;
};

struct Tri;
struct PixelState;
struct TargetView {
    uint8_t* color = nullptr;
    int colorPitch = 0;  // bytes
    uint32_t colorFormat = kFmtUnknown;
    uint16_t* depth16 = nullptr;
    uint32_t* depth24 = nullptr;
    uint8_t* stencil = nullptr;
    int depthPitch = 0;  // elements
};

// Shades one 8x8 block at (bx, by); rowMask[j] has bit i set for pixel (bx + i, by + j) covered.
using BlockKernel = void (*)(const PixelState& st, const Tri& tri, const float* planes, int bx, int by,
                             const uint8_t* rowMask);
// Pixels of small triangles that wait to be shaded together (the AVX-512 kernels fill it). A tile's
// loop keeps one: it finishes it before a clear and at the end of the tile.
struct alignas(64) TriangleBatch {
    void (*finish)(TriangleBatch& batch) = nullptr;  // set by the kernels that use it
    alignas(64) unsigned char storage[8192];
    void finishAll() {
        if (finish) finish(*this);
    }
};
// Rasterises and shades the part of a triangle inside a tile (x0, y0)-(x1, y1), end exclusive.
using TriangleKernel = void (*)(const Tri& tri, int x0, int y0, int x1, int y1, TriangleBatch& batch);

struct PixelState {
    TargetView target;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // scissor, end exclusive
    bool zEnable = false, zWrite = false;
    uint32_t zFunc = kCmpLessEqual;
    float depthBias = 0;
    float depthScale = 0;  // 65535 or 16777215; 0 without a depth buffer
    bool stencilEnable = false, twoSided = false;
    StencilFace front, back;
    uint32_t stencilRef = 0, stencilMask = 0xFFFFFFFF, stencilWriteMask = 0xFFFFFFFF;
    bool alphaTest = false;
    uint32_t alphaFunc = kCmpAlways, alphaRef = 0;
    bool blend = false;
    uint32_t srcBlend = kBlendOne, destBlend = kBlendZero;
    uint32_t colorWriteMask = 0xF;
    int fogMode = 0;  // 0 none, 1 per-vertex factor, 2 linear table fog on the eye depth
    float fogColor[3] = {};
    float fogStart = 0, fogEnd = 1;
    bool specular = false;
    float tfactor[4] = {1, 1, 1, 1};
    int stageCount = 0;
    StageState stages[8];
    bool flatShade = false;
    // Plane layout of the triangles: z, 1/w, then the interpolated varyings in this order: diffuse
    // (4), specular (3, when used), fog (1, when used), (u, v) per stage. planeSource names the varying
    // of each plane from kPlaneVar on.
    int planeDiffuse = kPlaneVar, planeSpecular = -1, planeFog = -1, planeTex = kPlaneVar + 4;
    int planeCount = kPlaneVar + 4;
    uint8_t planeSource[kMaxVaryings] = {};
    BlockKernel kernel = nullptr;
    // When set, triangles go to it whole (coverage and shading) instead of block by block to kernel.
    TriangleKernel triangleKernel = nullptr;
    // Fast-path details (set by chooseKernel): where alpha comes from (0 diffuse, 1 texture,
    // 2 texture x diffuse, 3 texture factor) and whether the texture needs a level of detail.
    int fastAlphaSource = 0;
    bool fastNeedsLod = false;
    // Its depth, texture and blend modes (kernel_modes.h), read by the loop that serves several states.
    int fastDepthMode = 0, fastTextureMode = 0, fastBlendMode = 0;
};

// Chooses the kernel for a state (specialised loops for the common cases) and fills st.kernel and
// the fast-path fields.
void chooseKernel(PixelState& st);
// The blend modes the specialised loops have (off, over, added, added by the source's alpha,
// darkening by the source's colour): the last index of their tables.
constexpr int kFastBlendModes = 5;
// The instructions of the specialised loops chooseKernel gives now (the processor's, held to
// AIRHOST_RASTER_ISA and the switches): eight lanes without or with AVX2, sixteen lanes with AVX-512.
enum class RasterLoops { kBaseline, kAvx2, kAvx512 };
RasterLoops rasterLoops();
// Changes whenever a switch that chooseKernel follows changes (vector extensions, specialised and
// reference loops).
uint64_t kernelSwitchesVersion();

// A set-up triangle: fixed-point vertices (1/16 pixel), pixel bounds, and per-attribute planes
// value(x, y) = a * (x - minX) + b * (y - minY) + c at pixel centres. Planes: z, 1/w, varyings / w.
struct Tri {
    const PixelState* state;
    int32_t x[3], y[3];
    int32_t minX, minY, maxX, maxY;  // inclusive pixel bounds (clipped to the scissor)
    const float* planes;             // the attribute planes (see PixelState's plane layout)
    bool backFace;
};

// Rasterises the part of a triangle inside the tile (x0, y0)-(x1, y1) (end exclusive); its pixels
// may wait in the tile's batch.
void rasterizeTriangle(const Tri& tri, int x0, int y0, int x1, int y1, TriangleBatch& batch);

// setRasterHiddenPixels's switch.
bool rasterHiddenPixels();
// The pixels of a triangle inside the tile (x0, y0)-(x1, y1) as rows of bits from column x0 (rows
// from y0); only rows rowLo..rowHi are written. False when none of the tile is inside its bounds.
bool tileCoverage(const Tri& tri, int x0, int y0, int x1, int y1, uint64_t* rows, int& rowLo, int& rowHi);
// Sets in rows (64 rows of the tile (x0, y0)-(x1, y1), bits from column x0) the pixels of the rectangle
// (left, top)-(right, bottom), end exclusive, that lie in the tile.
void rectCoverage(int left, int top, int right, int bottom, int x0, int y0, int x1, int y1, uint64_t* rows);
// As rasterizeTriangle, leaving out the pixels whose bits are set in hidden (64 rows of the tile,
// bits from column x0): pixels where nothing the triangle writes is ever seen.
void rasterizeTriangleUnhidden(const Tri& tri, int x0, int y0, int x1, int y1, const uint64_t* hidden,
                               TriangleBatch& batch);

// Texture sampling of 8 lanes (mask bit i = lane i in use); planes give the (u, v) derivatives.
struct SampleInput {
    const float* u;
    const float* v;
    const float* lod;  // per lane level of detail (log2 of texels per pixel); null = level 0, magnification
};
void sampleTexture(const SamplerView& s, const SampleInput& in, uint32_t mask, uint32_t* out);

}  // namespace plat::d3d9
