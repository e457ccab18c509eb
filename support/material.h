// Render materials: the fixed 896-byte MaterialDefinition that models, terrain, sky and effects
// share and mesh files store, its reader from INI sections, the four pass sets derived from it (one
// per class of hardware by the texture stages it combines in one pass: 1, 2, 4 or 8), and the
// codec of its file bytes.
#pragma once

#include <cstddef>
#include <cstdint>

class IniFile;

// Material flags.
enum MaterialFlag : int32_t {
    kMaterialLightEnabled = 0x1,
    kMaterialSpecularEnabled = 0x2,
    kMaterialEmissiveEnabled = 0x4,
    kMaterialFogEnabled = 0x8,
    kMaterialDepthBufferCheck = 0x10,
    kMaterialDepthBufferWrite = 0x20,
    kMaterialRenderedInOrder = 0x40,
    kMaterialUseLightLevel = 0x80,
    kMaterialAlphaTestEnabled = 0x100,
    // Priority bits by PriorityLevel: <= 0, 1, 2, 3 or more.
    kMaterialPriority0 = 0x10000,
    kMaterialPriority1 = 0x20000,
    kMaterialPriority2 = 0x40000,
    kMaterialPriority3 = 0x140000,
};

// Texture stage flags.
enum TextureStageFlag : int32_t {
    kStageFilterEnabled = 0x1,
    kStageMipMap = 0x2,
    kStageTileU = 0x4,
    kStageTileV = 0x8,
    kStageMirrorU = 0x10,
    kStageMirrorV = 0x20,
    kStageReflectionMapping = 0x10000,
    kStageSpecularMapping = 0x20000,
};

// The values stored for the keyword tables (the index of the word in its table).
enum MaterialBlendOp : int16_t {
    kBlendZero = 0,
    kBlendOne,
    kBlendAdd,
    kBlendModulate,
    kBlendModulateAndAddSrc,
    kBlendModulateAndAddDst,
    kBlendModulateMul2,
    kBlendModulateInvSrc,
    kBlendModulateInvDst,
    kBlendSrcAlpha,
    kBlendDstAlpha,
    kBlendInvSrcAlpha,
    kBlendInvDstAlpha,
    kBlendSrcAlphaAddDst,
    kBlendInvSrcAlphaAddSrc,
};

enum TextureStageOp : int16_t {
    kStageNoOp = 0,
    kStageTexture,
    kStageDiffuse,
    kStageSpecular,
    kStageTextureAddCurrent,
    kStageTextureAddDiffuse,
    kStageTextureAddSpecular,
    kStageTextureModulateCurrent,
    kStageTextureModulateDiffuse,
    kStageTextureModulateSpecular,
    kStageTextureBlendTextureAlpha,
    kStageTextureBlendCurrentAlpha,
    kStageBumpMap,
    kStageTransparency,
};

enum MaterialCullMode : int16_t { kCullNone = 0, kCullCounterClockwise = 1, kCullClockwise = 2 };

inline constexpr int kMaterialMaxStages = 8;
inline constexpr int kMaterialStageClasses = 4;
inline constexpr int kPassSetPasses = 4;
inline constexpr int kTextureNameSize = 64;

struct TextureStage {
    char textureName[kTextureNameSize];
    int32_t textureIndex;  // -1 until the graphics engine loads the texture
    int32_t flags;         // TextureStageFlag bits
    int16_t colorOp;       // TextureStageOp
    int16_t alphaOp;
};

struct MaterialPass {
    int16_t blendOp;
    int16_t stageCount;
    int8_t stages[kMaterialMaxStages];  // material stage indices, -1 for none
};

struct PassSet {
    int32_t passCount;
    MaterialPass passes[kPassSetPasses];
};

struct MaterialDefinition {
    int32_t flags;  // MaterialFlag bits
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float emissive[3];
    float specularLevel;
    float specularPower;
    float reflectivity;
    float transparency;
    int16_t zBufferOffset;
    int16_t cullMode;    // MaterialCullMode
    int16_t blendOp;     // MaterialBlendOp
    int16_t stageCount;  // 0 .. 8
    TextureStage stages[kMaterialMaxStages];
    PassSet passSets[kMaterialStageClasses];  // by stage class 0 .. 3
    int32_t materialId;                       // -1 after reading; the rasterizer assigns ids
};

// The file layout, which the in-memory record keeps too.
inline constexpr size_t kMaterialFileSize = 896;
static_assert(sizeof(TextureStage) == 76 && sizeof(MaterialPass) == 12 && sizeof(PassSet) == 52);
static_assert(sizeof(MaterialDefinition) == kMaterialFileSize);
static_assert(offsetof(MaterialDefinition, ambient) == 4 && offsetof(MaterialDefinition, diffuse) == 16 &&
              offsetof(MaterialDefinition, specular) == 28 && offsetof(MaterialDefinition, emissive) == 40 &&
              offsetof(MaterialDefinition, specularLevel) == 52 &&
              offsetof(MaterialDefinition, transparency) == 64 &&
              offsetof(MaterialDefinition, zBufferOffset) == 68 &&
              offsetof(MaterialDefinition, stageCount) == 74 && offsetof(MaterialDefinition, stages) == 76 &&
              offsetof(MaterialDefinition, passSets) == 684 &&
              offsetof(MaterialDefinition, materialId) == 892);

// Reads the material of an INI section: the record is zeroed first; 0 with "Unable to find material
// section %s!" when the section is missing; else every key, up to eight texture stages, the pass
// sets, texture indices and the material id -1, and 1.
int mtlReadMaterial(MaterialDefinition* out, IniFile* ini, const char* section);
// Pass set k: one pass with the material's blend op and stages 0 .. min(2^k, stage count) - 1; the
// other three passes empty (stage count 0, indices -1).
void mtlBuildPasses(MaterialDefinition* material);
// The keys "TextureStage[NN].<key>" of stage number index (NN = index + 1, two digits).
void mtlReadTextureStage(int index, TextureStage* out, const char* section, IniFile* ini);
// The index of the key's word in its keyword table (case-insensitive); 0 for a missing, empty or
// unknown word.
int mtlGetBlendOp(IniFile* ini, const char* section, const char* key);
int mtlGetStageOp(IniFile* ini, const char* section, const char* key);
int mtlGetCullMode(IniFile* ini, const char* section, const char* key);

// The 896 file bytes of a record (little-endian, field by field).
void materialEncode(const MaterialDefinition& material, uint8_t bytes[kMaterialFileSize]);
// The record of 896 file bytes. Texture names are always terminated inside their field. Returns 1
// when every count and stage index lies in its range (stage count 0..8, pass count 0..4, pass
// stage count 0..8, stage indices -1..7); 0 otherwise, and the caller must not use the record.
int materialDecode(const uint8_t bytes[kMaterialFileSize], MaterialDefinition* out);
// A record as a mesh file stores it: the four pass sets there are not used (they are rebuilt from the
// stages with mtlBuildPasses, and again whenever the material is shared), so whatever their 208
// bytes hold is neither read nor refused. Returns 0 only when the stage count lies outside 0..8;
// texture names are terminated inside their field.
int materialDecodeStored(const uint8_t bytes[kMaterialFileSize], MaterialDefinition* out);
