/*
 * Turns an INI section into a MaterialDefinition: flags, colours, surface values, operations and
 * texture stages, then the pass tables derived from them. mtlReadMaterial drives this: it clears
 * the record, reads the material's own keys, calls mtlReadTextureStage for each stage and finishes
 * with mtlBuildPasses, which needs the stage count and blend operation already stored. Operation
 * words become numbers by their position in keyword tables. Textures are kept by name, with their
 * indices left at -1.
 */
#include "support/material.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// A word's position is the number stored in the material (ADD gives 2), so inserting or reordering
// entries changes what every later number means.
const char* const kBlendOps[] = {"ZERO",
                                 "ONE",
                                 "ADD",
                                 "MODULATE",
                                 "MODULATE_AND_ADD_SRC",
                                 "MODULATE_AND_ADD_DST",
                                 "MODULATE_MUL_2",
                                 "MODULATE_INV_SRC",
                                 "MODULATE_INV_DST",
                                 "BLEND_SRC_ALPHA",
                                 "BLEND_DST_ALPHA",
                                 "BLEND_INV_SRC_ALPHA",
                                 "BLEND_INV_DST_ALPHA",
                                 "BLEND_SRC_ALPHA_ADD_DST",
                                 "BLEND_INV_SRC_ALPHA_ADD_SRC"};

const char* const kStageOps[] = {"NO_OP",
                                 "TEXTURE",
                                 "DIFFUSE",
                                 "SPECULAR",
                                 "TEXTURE_ADD_CURRENT",
                                 "TEXTURE_ADD_DIFFUSE",
                                 "TEXTURE_ADD_SPECULAR",
                                 "TEXTURE_MODULATE_CURRENT",
                                 "TEXTURE_MODULATE_DIFFUSE",
                                 "TEXTURE_MODULATE_SPECULAR",
                                 "TEXTURE_BLEND_TEXTURE_ALPHA",
                                 "TEXTURE_BLEND_CURRENT_ALPHA",
                                 "BUMPMAP",
                                 "TRANSPARENCY"};

const char* const kCullModes[] = {"NO_CULL", "COUNTERCLOCKWISE", "CLOCKWISE"};

// The whole value of a key (no copy, so a long word is never cut into a shorter one); null when
// the key is missing.
const char* valueOf(IniFile* ini, const char* section, const char* key) {
    return ini ? ini->iniGetString(section, key, "", nullptr, 0) : nullptr;
}

template <size_t N>
int keywordIndex(const char* const (&table)[N], IniFile* ini, const char* section, const char* key) {
    const char* word = valueOf(ini, section, key);
    for (size_t i = 0; i < N; ++i)
        if (strEqual(word, table[i], 0)) return static_cast<int>(i);
    // A word found in no entry gives 0 without a message, so the result cannot be told from that
    // of the table's first word.
    return 0;
}

// Limits the value because a plain cast would wrap: 40000 becomes 32767 here, not -25536.
int16_t toInt16(int32_t value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

// Levels outside 0 to 3 go to the nearest end: -5 counts as 0 and 7 as 3.
int32_t priorityBits(int32_t level) {
    if (level <= 0) return kMaterialPriority0;
    if (level == 1) return kMaterialPriority1;
    if (level == 2) return kMaterialPriority2;
    return kMaterialPriority3;
}

struct FlagKey {
    const char* key;
    int32_t flag;
    int32_t defaultValue;
};

}  // namespace

int mtlGetBlendOp(IniFile* ini, const char* section, const char* key) {
    return keywordIndex(kBlendOps, ini, section, key);
}

int mtlGetStageOp(IniFile* ini, const char* section, const char* key) {
    return keywordIndex(kStageOps, ini, section, key);
}

int mtlGetCullMode(IniFile* ini, const char* section, const char* key) {
    return keywordIndex(kCullModes, ini, section, key);
}

// The stage's keys lie in the material's own section under a prefix numbered from 1: index 0 reads
// TextureStage[01].TextureName. Without an INI the stage is still left defined, zeroed and with
// texture index -1.
void mtlReadTextureStage(int index, TextureStage* out, const char* section, IniFile* ini) {
    if (out == nullptr) return;
    std::memset(out, 0, sizeof *out);
    out->textureIndex = -1;
    if (ini == nullptr) return;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "TextureStage[%02d].", index + 1);
    char key[64];
    // Each call overwrites the one key buffer, so a result has to be used before the next call;
    // two calls among the arguments of one function would both end up showing the same key.
    auto keyOf = [&](const char* name) {
        std::snprintf(key, sizeof key, "%s%s", prefix, name);
        return key;
    };

    const char* name = valueOf(ini, section, keyOf("TextureName"));
    // The test is >= because the terminator needs a byte too: a name exactly as long as the buffer
    // is refused. The stage's flags and operations are still read.
    if (name && std::strlen(name) >= sizeof out->textureName) {
        // A cut name would name another texture: the stage keeps none.
        dbgPrint("Texture name %s of material %s is too long!", name, logText(section));
    } else {
        strCopy(out->textureName, name, sizeof out->textureName);
    }
    const FlagKey flags[] = {
        {"FilterEnabled", kStageFilterEnabled, 0},
        {"MipMap", kStageMipMap, 1},
        {"TileU", kStageTileU, 0},
        {"TileV", kStageTileV, 0},
        {"MirrorU", kStageMirrorU, 0},
        {"MirrorV", kStageMirrorV, 0},
        {"ReflectionMapping", kStageReflectionMapping, 0},
        {"SpecularMapping", kStageSpecularMapping, 0},
    };
    for (const FlagKey& f : flags)
        if (ini->iniGetBool(section, keyOf(f.key), f.defaultValue)) out->flags |= f.flag;
    out->colorOp = static_cast<int16_t>(mtlGetStageOp(ini, section, keyOf("StageColorOp")));
    out->alphaOp = static_cast<int16_t>(mtlGetStageOp(ini, section, keyOf("StageAlphaOp")));
    out->textureIndex = -1;
}

// Gives each stage class k a single pass holding the first 1 << k stages, limited to those the
// material has. With stageCount 2, k = 0 gets stage 0 and k = 1 gets stages 0 and 1. The sets are
// copies of stageCount and blendOp at this moment, so they have to be rebuilt after either
// changes.
void mtlBuildPasses(MaterialDefinition* material) {
    if (material == nullptr) return;
    int stages = material->stageCount;
    if (stages < 0) stages = 0;
    if (stages > kMaterialMaxStages) stages = kMaterialMaxStages;
    for (int k = 0; k < kMaterialStageClasses; ++k) {
        PassSet& set = material->passSets[k];
        set.passCount = 1;
        for (int p = 0; p < kPassSetPasses; ++p) {
            MaterialPass& pass = set.passes[p];
            pass.blendOp = p == 0 ? material->blendOp : 0;
            pass.stageCount = 0;
            // Setting every byte to 0xFF makes each signed entry -1, which marks the slots that
            // hold no stage.
            std::memset(pass.stages, -1, sizeof pass.stages);
        }
        MaterialPass& first = set.passes[0];
        const int count = (1 << k) < stages ? (1 << k) : stages;
        first.stageCount = static_cast<int16_t>(count);
        for (int i = 0; i < count; ++i) first.stages[i] = static_cast<int8_t>(i);
    }
}

// Returns 1 once the section has been read. A null out gives 0; a missing INI or section also
// gives 0 but leaves the record zeroed, because it is cleared first.
int mtlReadMaterial(MaterialDefinition* out, IniFile* ini, const char* section) {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    if (ini == nullptr || !ini->iniSectionExists(section)) {
        dbgPrint("Unable to find material section %s!", logText(section));
        return 0;
    }
    const FlagKey flags[] = {
        {"DepthBufferCheck", kMaterialDepthBufferCheck, 0},
        {"DepthBufferWrite", kMaterialDepthBufferWrite, 0},
        {"AlphaTestEnabled", kMaterialAlphaTestEnabled, 0},
        {"RenderedInOrder", kMaterialRenderedInOrder, 0},
        {"LightEnabled", kMaterialLightEnabled, 0},
        {"UseLightLevel", kMaterialUseLightLevel, 0},
        {"SpecularEnabled", kMaterialSpecularEnabled, 0},
        {"EmissiveEnabled", kMaterialEmissiveEnabled, 0},
        {"FogEnabled", kMaterialFogEnabled, 0},
    };
    for (const FlagKey& f : flags)
        if (ini->iniGetBool(section, f.key, f.defaultValue)) out->flags |= f.flag;
    out->flags |= priorityBits(ini->iniGetInt(section, "PriorityLevel", 0));

    iniGetColor3(out->ambient, ini, section, "AmbientColor");
    iniGetColor3(out->diffuse, ini, section, "DiffuseColor");
    iniGetColor3(out->specular, ini, section, "SpecularColor");
    iniGetColor3(out->emissive, ini, section, "EmissiveColor");

    out->specularLevel = ini->iniGetFloat(section, "SpecularLevel", 1.0f);
    out->specularPower = ini->iniGetFloat(section, "SpecularPower", 0.0f);
    out->transparency = ini->iniGetFloat(section, "Transparency", 0.0f);
    out->reflectivity = ini->iniGetFloat(section, "Reflectivity", 0.0f);
    out->zBufferOffset = toInt16(ini->iniGetInt(section, "ZBufferOffset", 0));

    out->cullMode = static_cast<int16_t>(mtlGetCullMode(ini, section, "CullMode"));
    out->blendOp = static_cast<int16_t>(mtlGetBlendOp(ini, section, "BlendOp"));

    int32_t stages = ini->iniGetInt(section, "NumTextureStages", 0);
    // A count out of range becomes 0 and is not cut to the maximum, so such a material keeps no
    // stages at all.
    if (stages < 0 || stages > kMaterialMaxStages) {
        dbgPrint("Material %s has invalid element count %d!", logText(section), stages);
        stages = 0;
    }
    out->stageCount = static_cast<int16_t>(stages);
    for (int i = 0; i < stages; ++i) mtlReadTextureStage(i, &out->stages[i], section, ini);

    mtlBuildPasses(out);
    // Slots past stageCount were never given to mtlReadTextureStage and still hold 0 from the
    // memset, so -1 is written to all of them.
    for (TextureStage& stage : out->stages) stage.textureIndex = -1;
    out->materialId = -1;
    return 1;
}
