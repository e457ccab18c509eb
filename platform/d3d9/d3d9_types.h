// Constants and records of the Direct3D 9 stand-in. The numeric values are the ones the graphics
// engine and the display layer rely on; the names are this layer's own.
#pragma once

#include <cstdint>

namespace plat::d3d9 {

// Results: 0 is success, every failure is negative.
using Result = int32_t;
constexpr Result kOk = 0;
// The top bit is set, so the cast gives a negative number (0x80004005 is -2147467259), which is
// what failed() tests.
constexpr Result kErrFail = static_cast<int32_t>(0x80004005u);
constexpr Result kErrOutOfMemory = static_cast<int32_t>(0x8007000Eu);
// The Direct3D codes share the upper half 0x8876 and differ in the lower one; here 0x086C is 2156.
constexpr Result kErrInvalidCall = static_cast<int32_t>(0x8876086Cu);
constexpr Result kErrNotAvailable = static_cast<int32_t>(0x8876086Au);
// failed() is true for this and for kErrDeviceNotReset, so a caller that waits for the moment to
// reset must compare the exact code.
constexpr Result kErrDeviceLost = static_cast<int32_t>(0x88760868u);
constexpr Result kErrDeviceNotReset = static_cast<int32_t>(0x88760869u);
constexpr Result kErrOutOfVideoMemory = static_cast<int32_t>(0x8876017Cu);
constexpr Result kErrNotFound = static_cast<int32_t>(0x88760866u);
// Looks at the sign alone: a positive result would count as success.
inline bool failed(Result r) { return r < 0; }

constexpr uint32_t kSdkVersion = 32;

// Pixel, depth and index formats.
enum Format : uint32_t {
    kFmtUnknown = 0,
    kFmtR8G8B8 = 20,
    // Channel names run from the highest bits to the lowest: a pixel is 0xAARRGGBB, which a
    // little-endian machine stores as blue, green, red, alpha. The X formats keep the same layout
    // but give the top bits no meaning.
    kFmtA8R8G8B8 = 21,
    kFmtX8R8G8B8 = 22,
    kFmtR5G6B5 = 23,
    kFmtX1R5G5B5 = 24,
    kFmtA1R5G5B5 = 25,
    kFmtA4R4G4B4 = 26,
    kFmtR3G3B2 = 27,
    kFmtA8 = 28,
    kFmtP8 = 41,
    kFmtL8 = 50,
    kFmtA8L8 = 51,
    // The same 16-bit depth as kFmtD16, but an application may lock it.
    kFmtD16Lockable = 70,
    kFmtD32 = 71,
    kFmtD15S1 = 73,
    kFmtD24S8 = 75,
    kFmtD24X8 = 77,
    kFmtD24X4S4 = 79,
    kFmtD16 = 80,
    kFmtIndex16 = 101,
    kFmtIndex32 = 102,
    // The first character sits in the lowest byte: 'D' is 0x44, 'X' 0x58, 'T' 0x54 and '1' 0x31.
    kFmtDxt1 = 0x31545844u,  // the four characters "DXT1"
};

enum DeviceType : uint32_t { kDevTypeHal = 1, kDevTypeRef = 2, kDevTypeSw = 3 };

// The numbers are Direct3D's, so the gaps must stay; the skipped ones belong to volume and cube
// resources.
enum ResourceType : uint32_t {
    kRTypeSurface = 1,
    kRTypeTexture = 3,
    kRTypeVertexBuffer = 6,
    kRTypeIndexBuffer = 7
};

// Default-pool resources have to be released before a device Reset, whereas Direct3D lets managed
// ones live through it.
enum Pool : uint32_t { kPoolDefault = 0, kPoolManaged = 1, kPoolSystemMem = 2, kPoolScratch = 3 };

// Resource usage bits.
constexpr uint32_t kUsageRenderTarget = 0x1;
constexpr uint32_t kUsageDepthStencil = 0x2;
constexpr uint32_t kUsageWriteOnly = 0x8;
constexpr uint32_t kUsageSoftwareProcessing = 0x10;
constexpr uint32_t kUsageDynamic = 0x200;

// Lock flags.
constexpr uint32_t kLockReadOnly = 0x10;
constexpr uint32_t kLockNoSysLock = 0x800;
// A promise by the caller not to touch data that earlier draws still use. kLockDiscard instead
// gives up the old contents, so whatever is needed must be written again.
constexpr uint32_t kLockNoOverwrite = 0x1000;
constexpr uint32_t kLockDiscard = 0x2000;

// Device creation flags.
constexpr uint32_t kCreateFpuPreserve = 0x2;
constexpr uint32_t kCreateMultithreaded = 0x4;
// The three vertex-processing flags are alternatives; Direct3D expects exactly one of them at
// device creation.
constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;
constexpr uint32_t kCreateMixedVertexProcessing = 0x80;

enum SwapEffect : uint32_t { kSwapEffectDiscard = 1, kSwapEffectFlip = 2, kSwapEffectCopy = 3 };
constexpr uint32_t kPresentFlagLockableBackBuffer = 0x1;
constexpr uint32_t kPresentFlagDiscardDepthStencil = 0x2;
constexpr uint32_t kPresentIntervalDefault = 0;

// Values from 2 up are plain sample counts without enumerators, which is why the records hold this
// type as uint32_t.
enum MultiSampleType : uint32_t { kMultiSampleNone = 0, kMultiSampleNonMaskable = 1 };  // 2..16 = samples

// Clear flags.
constexpr uint32_t kClearTarget = 0x1;
constexpr uint32_t kClearZBuffer = 0x2;
constexpr uint32_t kClearStencil = 0x4;

// Render states (the index of SetRenderState).
enum RenderState : uint32_t {
    kRsZEnable = 7,
    kRsFillMode = 8,
    kRsShadeMode = 9,
    kRsZWriteEnable = 14,
    kRsAlphaTestEnable = 15,
    kRsLastPixel = 16,
    kRsSrcBlend = 19,
    kRsDestBlend = 20,
    kRsCullMode = 22,
    kRsZFunc = 23,
    // The alpha test compares a pixel's alpha with this value, 0 to 255, using kRsAlphaFunc.
    kRsAlphaRef = 24,
    kRsAlphaFunc = 25,
    kRsDitherEnable = 26,
    kRsAlphaBlendEnable = 27,
    kRsFogEnable = 28,
    kRsSpecularEnable = 29,
    kRsFogColor = 34,
    kRsFogTableMode = 35,
    // SetRenderState takes integers, so fog start, end and density travel as the bits of a float:
    // 1.0f is passed as 0x3F800000, not as 1. The two depth-bias states work the same way.
    kRsFogStart = 36,
    kRsFogEnd = 37,
    kRsFogDensity = 38,
    kRsRangeFogEnable = 48,
    kRsStencilEnable = 52,
    kRsStencilFail = 53,
    kRsStencilZFail = 54,
    kRsStencilPass = 55,
    kRsStencilFunc = 56,
    kRsStencilRef = 57,
    // Applied to both the reference and the stored value before they are compared;
    // kRsStencilWriteMask limits which bits an operation may change.
    kRsStencilMask = 58,
    kRsStencilWriteMask = 59,
    // One colour for the whole draw, read by texture stages through kTaTFactor and, for its alpha,
    // kTopBlendFactorAlpha.
    kRsTextureFactor = 60,
    kRsClipping = 136,
    kRsLighting = 137,
    kRsAmbient = 139,
    kRsFogVertexMode = 140,
    kRsColorVertex = 141,
    kRsLocalViewer = 142,
    kRsNormalizeNormals = 143,
    // The four material-source states choose between the material and the vertex colours, and
    // matter only while lighting and kRsColorVertex are on.
    kRsDiffuseMaterialSource = 145,
    kRsSpecularMaterialSource = 146,
    kRsAmbientMaterialSource = 147,
    kRsEmissiveMaterialSource = 148,
    kRsVertexBlend = 151,
    kRsClipPlaneEnable = 152,
    kRsMultiSampleAntialias = 161,
    kRsMultiSampleMask = 162,
    kRsIndexedVertexBlendEnable = 167,
    // A bit per channel: red 1, green 2, blue 4, alpha 8, so 0xF writes them all.
    kRsColorWriteEnable = 168,
    kRsBlendOp = 171,
    kRsScissorTestEnable = 174,
    kRsSlopeScaleDepthBias = 175,
    // When on, counter-clockwise triangles use the four Ccw states below and the others the plain
    // stencil states; when off, the plain ones serve both.
    kRsTwoSidedStencilMode = 185,
    kRsCcwStencilFail = 186,
    kRsCcwStencilZFail = 187,
    kRsCcwStencilPass = 188,
    kRsCcwStencilFunc = 189,
    kRsDepthBias = 195,
};
// The highest state above is 195, so a table of this size can be indexed directly by state number.
constexpr uint32_t kRenderStateCount = 256;

enum FillMode : uint32_t { kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3 };
enum ShadeMode : uint32_t { kShadeFlat = 1, kShadeGouraud = 2 };
// Names the winding that is thrown away, not the one that is kept.
enum CullMode : uint32_t { kCullNone = 1, kCullCw = 2, kCullCcw = 3 };
// The new value stands on the left: kCmpLess passes when the incoming depth is smaller than the
// stored one. For the stencil test the reference stands on the left.
enum CompareFunc : uint32_t {
    kCmpNever = 1,
    kCmpLess = 2,
    kCmpEqual = 3,
    kCmpLessEqual = 4,
    kCmpGreater = 5,
    kCmpNotEqual = 6,
    kCmpGreaterEqual = 7,
    kCmpAlways = 8,
};
enum BlendFactor : uint32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcColor = 3,
    kBlendInvSrcColor = 4,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInvDestAlpha = 8,
    kBlendDestColor = 9,
    kBlendInvDestColor = 10,
    kBlendSrcAlphaSat = 11,
};
// The Sat operations stop at the limits while plain Incr and Decr wrap around: in 8 bits, 255 plus
// one stays 255 with the first and becomes 0 with the second.
enum StencilOp : uint32_t {
    kStencilOpKeep = 1,
    kStencilOpZero = 2,
    kStencilOpReplace = 3,
    kStencilOpIncrSat = 4,
    kStencilOpDecrSat = 5,
    kStencilOpInvert = 6,
    kStencilOpIncr = 7,
    kStencilOpDecr = 8,
};
// Linear fog uses start and end, the exponential modes use density. With start 10 and end 50, a
// linear pixel at 20 keeps (50 - 20) / (50 - 10) = 0.75 of its own colour.
enum FogMode : uint32_t { kFogNone = 0, kFogExp = 1, kFogExp2 = 2, kFogLinear = 3 };
enum ZBufferType : uint32_t { kZbFalse = 0, kZbTrue = 1 };
enum MaterialColorSource : uint32_t { kMcsMaterial = 0, kMcsColor1 = 1, kMcsColor2 = 2 };
constexpr uint32_t kVertexBlendDisable = 0;

// Texture-stage states.
enum TextureStageState : uint32_t {
    kTssColorOp = 1,
    kTssColorArg1 = 2,
    kTssColorArg2 = 3,
    kTssAlphaOp = 4,
    kTssAlphaArg1 = 5,
    kTssAlphaArg2 = 6,
    // The bump matrix entries, like the luminance scale and offset below, are floats passed as
    // their bits.
    kTssBumpEnvMat00 = 7,
    kTssBumpEnvMat01 = 8,
    kTssBumpEnvMat10 = 9,
    kTssBumpEnvMat11 = 10,
    kTssTexCoordIndex = 11,
    kTssBumpEnvLScale = 22,
    kTssBumpEnvLOffset = 23,
    kTssTextureTransformFlags = 24,
};
// States number from 1 and reach 24 above, so a table of this size can be indexed by them without
// an offset.
constexpr uint32_t kTextureStageStateCount = 33;
constexpr uint32_t kMaxTextureStages = 8;

// An operation's number also fixes its capability bit, so the gaps cannot be closed up.
enum TextureOp : uint32_t {
    kTopDisable = 1,
    kTopSelectArg1 = 2,
    kTopSelectArg2 = 3,
    kTopModulate = 4,
    kTopModulate2x = 5,
    kTopModulate4x = 6,
    kTopAdd = 7,
    kTopBlendDiffuseAlpha = 12,
    kTopBlendTextureAlpha = 13,
    kTopBlendFactorAlpha = 14,
    kTopBlendCurrentAlpha = 16,
    kTopBumpEnvMap = 22,
    kTopBumpEnvMapLuminance = 23,
};
// Texture arguments (low bits select, the flags modify).
enum TextureArg : uint32_t {
    kTaDiffuse = 0,
    kTaCurrent = 1,
    kTaTexture = 2,
    kTaTFactor = 3,
    kTaSpecular = 4,
    // Splits an argument into source and modifiers: 0x12 is kTaTexture with kTaComplement, which
    // reads one minus the texture.
    kTaSelectMask = 0xF,
    kTaComplement = 0x10,
    kTaAlphaReplicate = 0x20,
};
// Texture-coordinate index: low bits the coordinate set, high bits a generated source.
constexpr uint32_t kTciPassThru = 0;
// The source fills the upper 16 bits and the set number the lower: 0x20001 means camera-space
// position with index 1.
constexpr uint32_t kTciCameraSpaceNormal = 0x10000;
constexpr uint32_t kTciCameraSpacePosition = 0x20000;
enum TextureTransformFlags : uint32_t { kTtffDisable = 0, kTtffCount1 = 1, kTtffCount2 = 2, kTtffCount3 = 3 };

// Sampler states.
enum SamplerState : uint32_t {
    kSampAddressU = 1,
    kSampAddressV = 2,
    kSampAddressW = 3,
    kSampBorderColor = 4,
    kSampMagFilter = 5,
    kSampMinFilter = 6,
    kSampMipFilter = 7,
    // Another float passed as its bits.
    kSampMipMapLodBias = 8,
    kSampMaxMipLevel = 9,
    kSampMaxAnisotropy = 10,
};
constexpr uint32_t kSamplerStateCount = 14;
enum TextureAddress : uint32_t { kTaddressWrap = 1, kTaddressMirror = 2, kTaddressClamp = 3 };
enum TextureFilter : uint32_t { kTexfNone = 0, kTexfPoint = 1, kTexfLinear = 2, kTexfAnisotropic = 3 };

// Transforms.
enum TransformType : uint32_t { kTsView = 2, kTsProjection = 3, kTsTexture0 = 16, kTsWorld = 256 };

// A draw counts primitives, not vertices: n triangles need 3n vertices as a list but n + 2 as a
// strip or fan, so four take 12 or 6. Lines need 2n as a list and n + 1 as a strip.
enum PrimitiveType : uint32_t {
    kPtPointList = 1,
    kPtLineList = 2,
    kPtLineStrip = 3,
    kPtTriangleList = 4,
    kPtTriangleStrip = 5,
    kPtTriangleFan = 6,
};

// Flexible vertex format bits.
constexpr uint32_t kFvfXyz = 0x002;
// Positions already in screen space, with 1/w as a fourth value; they skip transformation and
// lighting.
constexpr uint32_t kFvfXyzRhw = 0x004;
// The position kind is a numbered field, not a set of flags. Mask first and compare for equality,
// since other Direct3D kinds share bits with these two.
constexpr uint32_t kFvfPositionMask = 0x400E;
constexpr uint32_t kFvfNormal = 0x010;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfSpecular = 0x080;
// Holds a count: 0x200 masked and shifted by 8 gives 2 sets. Combining kFvfTex1 with kFvfTex2
// would therefore declare three.
constexpr uint32_t kFvfTexCountMask = 0xF00;
constexpr uint32_t kFvfTexCountShift = 8;
constexpr uint32_t kFvfTex1 = 0x100;
constexpr uint32_t kFvfTex2 = 0x200;
constexpr uint32_t kFvfTex8 = 0x800;

enum LightType : uint32_t { kLightPoint = 1, kLightSpot = 2, kLightDirectional = 3 };

enum StateBlockType : uint32_t { kSbtAll = 1 };

// Capability bits.
constexpr uint32_t kRasterCapsDither = 0x1;
constexpr uint32_t kRasterCapsZTest = 0x10;
constexpr uint32_t kRasterCapsFogVertex = 0x80;
constexpr uint32_t kRasterCapsFogTable = 0x100;
constexpr uint32_t kRasterCapsMipMapLodBias = 0x2000;
constexpr uint32_t kRasterCapsFogRange = 0x10000;
constexpr uint32_t kRasterCapsWFog = 0x100000;
constexpr uint32_t kRasterCapsDepthBias = 0x4000000;

// Each bit is 1 shifted left by the TextureOp number minus one: kTopModulate is 4 and gives 0x8,
// kTopBlendCurrentAlpha is 16 and gives 0x8000.
constexpr uint32_t kTexOpCapsDisable = 0x1;
constexpr uint32_t kTexOpCapsSelectArg1 = 0x2;
constexpr uint32_t kTexOpCapsSelectArg2 = 0x4;
constexpr uint32_t kTexOpCapsModulate = 0x8;
constexpr uint32_t kTexOpCapsModulate2x = 0x10;
constexpr uint32_t kTexOpCapsModulate4x = 0x20;
constexpr uint32_t kTexOpCapsAdd = 0x40;
constexpr uint32_t kTexOpCapsBlendDiffuseAlpha = 0x800;
constexpr uint32_t kTexOpCapsBlendTextureAlpha = 0x1000;
constexpr uint32_t kTexOpCapsBlendFactorAlpha = 0x2000;
constexpr uint32_t kTexOpCapsBlendCurrentAlpha = 0x8000;
constexpr uint32_t kTexOpCapsBumpEnvMap = 0x200000;
constexpr uint32_t kTexOpCapsBumpEnvMapLuminance = 0x400000;

// Minifying filters start at bit 8, mip filters at bit 16 and magnifying ones at bit 24. Within a
// group the bit is the TextureFilter value minus one, so linear (2) is 0x200 here.
constexpr uint32_t kFilterCapsMinPoint = 0x100;
constexpr uint32_t kFilterCapsMinLinear = 0x200;
constexpr uint32_t kFilterCapsMinAnisotropic = 0x400;
constexpr uint32_t kFilterCapsMipPoint = 0x10000;
constexpr uint32_t kFilterCapsMipLinear = 0x20000;
constexpr uint32_t kFilterCapsMagPoint = 0x1000000;
constexpr uint32_t kFilterCapsMagLinear = 0x2000000;
constexpr uint32_t kFilterCapsMagAnisotropic = 0x4000000;

// The bit is the StencilOp value minus one, up to kStencilOpDecr (8) at 0x80. The two-sided bit
// above them stands for no operation.
constexpr uint32_t kStencilCapsKeep = 0x1;
constexpr uint32_t kStencilCapsZero = 0x2;
constexpr uint32_t kStencilCapsReplace = 0x4;
constexpr uint32_t kStencilCapsIncrSat = 0x8;
constexpr uint32_t kStencilCapsDecrSat = 0x10;
constexpr uint32_t kStencilCapsInvert = 0x20;
constexpr uint32_t kStencilCapsIncr = 0x40;
constexpr uint32_t kStencilCapsDecr = 0x80;
constexpr uint32_t kStencilCapsTwoSided = 0x100;

// Eleven factors give eleven bits: factor f is bit f - 1, so kBlendSrcAlphaSat (11) is 0x400.
constexpr uint32_t kBlendCapsAll = 0x7FF;  // zero .. source-alpha-saturate
constexpr uint32_t kCmpCapsAll = 0xFF;     // never .. always
constexpr uint32_t kTextureCapsPerspective = 0x1;
constexpr uint32_t kTextureCapsAlpha = 0x4;
constexpr uint32_t kTextureCapsMipMap = 0x4000;
constexpr uint32_t kAddressCapsWrap = 0x1;
constexpr uint32_t kAddressCapsMirror = 0x2;
constexpr uint32_t kAddressCapsClamp = 0x4;

// D3DX filter flags.
constexpr uint32_t kXFilterNone = 1;
// These numbers do not match TextureFilter, where point is 1 and linear 2. The low values are
// alternatives; the bits from 0x10000 up are added to one of them.
constexpr uint32_t kXFilterPoint = 2;
constexpr uint32_t kXFilterLinear = 3;
constexpr uint32_t kXFilterTriangle = 4;
constexpr uint32_t kXFilterBox = 5;
constexpr uint32_t kXFilterMirrorU = 0x10000;
constexpr uint32_t kXFilterMirrorV = 0x20000;
// Both bits above plus 0x40000 for the third axis.
constexpr uint32_t kXFilterMirror = 0x70000;
constexpr uint32_t kXFilterDither = 0x80000;
constexpr uint32_t kXDefault = 0xFFFFFFFFu;

// ---- Records ----

struct ColorValue {
    // The default is black with zero alpha, not opaque black.
    float r = 0, g = 0, b = 0, a = 0;
};
struct Vector3 {
    float x = 0, y = 0, z = 0;
};
struct Matrix {
    // Starts as all zeros, not as the identity, so it must be filled before it is used as a
    // transform.
    float m[4][4] = {};
};
struct Rect {
    // Right and bottom lie just outside the area: left 10 and right 14 cover 4 columns.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    // The depth range that projected z from 0 to 1 is mapped onto.
    float minZ = 0, maxZ = 1;
};

struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0;
};

struct Light {
    uint32_t type = kLightDirectional;
    ColorValue diffuse, specular, ambient;
    Vector3 position, direction;
    float range = 0, falloff = 0;
    // At distance d the light is divided by a0 + a1*d + a2*d*d: with 1, 0.5 and 0 it is halved at
    // 2. A point or spot light needs at least one of them above zero.
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    // The full inner and outer cone angles of a spot light, in radians.
    float theta = 0, phi = 0;
};

struct DisplayMode {
    uint32_t width = 0, height = 0, refreshRate = 0;
    uint32_t format = kFmtUnknown;
};

struct AdapterIdentifier {
    // The size includes the terminating zero, which leaves room for 511 characters.
    char driver[512] = {};
    char description[512] = {};
    char deviceName[32] = {};
    uint32_t vendorId = 0, deviceId = 0;
};

struct SurfaceDesc {
    uint32_t format = kFmtUnknown;
    uint32_t type = kRTypeSurface;
    uint32_t usage = 0;
    uint32_t pool = kPoolDefault;
    uint32_t multiSampleType = kMultiSampleNone;
    uint32_t multiSampleQuality = 0;
    uint32_t width = 0, height = 0;
};

struct LockedRect {
    // Bytes from one row to the next, which may exceed the visible width. Row y starts y * pitch
    // bytes after bits, so step by pitch and not by width.
    int32_t pitch = 0;
    void* bits = nullptr;
};

struct PresentParameters {
    uint32_t backBufferWidth = 0, backBufferHeight = 0;
    uint32_t backBufferFormat = kFmtUnknown;
    uint32_t backBufferCount = 0;
    uint32_t multiSampleType = kMultiSampleNone;
    uint32_t multiSampleQuality = 0;
    uint32_t swapEffect = kSwapEffectDiscard;
    void* deviceWindow = nullptr;  // a plat::win::Window*, or null for none
    int32_t windowed = 0;
    int32_t enableAutoDepthStencil = 0;
    // Read only when enableAutoDepthStencil is nonzero.
    uint32_t autoDepthStencilFormat = kFmtUnknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRateInHz = 0;
    uint32_t presentationInterval = kPresentIntervalDefault;
};

// The capabilities this layer reports (the fields the engine reads).
struct Caps {
    // Apart from the device type, a fresh record claims nothing: zero means no capability or a
    // limit of none until a query fills it in.
    uint32_t deviceType = kDevTypeHal;
    uint32_t adapterOrdinal = 0;
    uint32_t rasterCaps = 0;
    uint32_t zCmpCaps = 0, alphaCmpCaps = 0;
    uint32_t srcBlendCaps = 0, destBlendCaps = 0;
    uint32_t textureCaps = 0;
    uint32_t textureFilterCaps = 0;
    uint32_t textureAddressCaps = 0;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    uint32_t stencilCaps = 0;
    uint32_t fvfCaps = 0;
    uint32_t textureOpCaps = 0;
    // Two separate limits: a stage can combine colours without sampling a texture.
    uint32_t maxTextureBlendStages = 0, maxSimultaneousTextures = 0;
    uint32_t maxActiveLights = 0;
    uint32_t maxPrimitiveCount = 0, maxVertexIndex = 0;
    uint32_t maxStreams = 0;
};

}  // namespace plat::d3d9
