#include "world/Landscape/terrain_textures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/ter.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"
#include "world/Landscape/relief.h"
#include "world/Landscape/terrain_graphics.h"

namespace {

// The noise texture's side is kept within this (it is drawn as a small repeating overlay).
constexpr int32_t kMaxNoiseTextureSize = 4096;

const char* const kMaterialSections[4] = {"NormalTextureMaterial", "WaterTextureMaterial",
                                          "SolidObjectTextureMaterial", "AlphaObjectTextureMaterial"};

int32_t clampGrey(int32_t value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

void releaseStage(TerrainGraphics* graphics, MaterialDefinition& material) {
    int32_t& index = material.stages[0].textureIndex;
    if (graphics && index >= 0) graphics->releaseTexture(index);
    index = -1;
}

void resetTextureIndices(MaterialDefinition& material) {
    for (TextureStage& stage : material.stages) stage.textureIndex = -1;
}

}  // namespace

float iniFiniteFloat(IniFile* ini, const char* section, const char* key, float defaultValue) {
    const float value = ini ? ini->iniGetFloat(section, key, defaultValue) : defaultValue;
    return std::isfinite(value) ? value : defaultValue;
}

TerrainTextureList::~TerrainTextureList() { clear(nullptr); }

int TerrainTextureList::allocate(int32_t count) {
    clear(nullptr);
    if (count <= 0) return 0;
    auto* block = static_cast<TerrainTexture*>(modAlloc(sizeof(TerrainTexture) * static_cast<size_t>(count)));
    if (block == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", count);
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        TerrainTexture* t = new (&block[i]) TerrainTexture();
        t->number = static_cast<int16_t>(i);
        for (MaterialDefinition* m : {&t->normal, &t->plain, &t->water, &t->solidMaterial, &t->alphaMaterial})
            resetTextureIndices(*m);
    }
    records_ = block;
    count_ = count;
    return 1;
}

void TerrainTextureList::clear(TerrainGraphics* graphics) {
    for (int32_t i = 0; i < count_; ++i) {
        TerrainTexture& t = records_[i];
        releaseStage(graphics, t.normal);
        releaseStage(graphics, t.solidMaterial);
        releaseStage(graphics, t.alphaMaterial);
        freeTileObjects(&t.solidObjects);
        freeTileObjects(&t.alphaObjects);
        t.~TerrainTexture();
    }
    modFree(records_);
    records_ = nullptr;
    count_ = 0;
    for (int32_t i = 0; i < heightMapNames_.count(); ++i) {
        if (heightMaps_) hotSpotImageFree(&heightMaps_[i]);
        char* name = static_cast<char*>(heightMapNames_.item(i));
        strFree(&name);
    }
    heightMapNames_.arrClear();
    modFree(heightMaps_);
    heightMaps_ = nullptr;
    if (graphics && noiseTexture >= 0) graphics->releaseTexture(noiseTexture);
    noiseTexture = -1;
    std::memset(&noiseMaterial, 0, sizeof noiseMaterial);
    resetTextureIndices(noiseMaterial);
    hasTileObjects = false;
    loaded = false;
}

int32_t TerrainTextureList::heightMapIndex(const char* name) {
    for (int32_t i = 0; i < heightMapNames_.count(); ++i)
        if (strEqual(static_cast<const char*>(heightMapNames_.item(i)), name, 0)) return i;
    char* copy = strDuplicate(name);
    if (copy == nullptr || !heightMapNames_.arrPush(copy)) {
        strFree(&copy);
        return -1;
    }
    return heightMapNames_.count() - 1;
}

void TerrainTextureList::loadTexture(IniFile* data, int32_t index, const TerrainDetailSettings& settings,
                                     const MaterialDefinition materials[4], TerrainGraphics* graphics) {
    TerrainTexture& t = records_[index];
    char section[32];
    std::snprintf(section, sizeof section, "Texture%03d", index + 1);
    char fileName[260];
    data->iniGetString(section, "Filename", "", fileName, sizeof fileName);

    t.normal = materials[0];
    t.plain = materials[0];
    t.water = materials[1];
    const bool mipMapped = (t.normal.stages[0].flags & kStageMipMap) != 0;
    const int32_t levels = mipMapped ? data->iniGetInt(section, "MipMapLevels", 0) : 1;
    if (fileName[0]) t.normal.stages[0].textureIndex = graphics->loadTexture(fileName, 1, levels);
    t.HasWater = static_cast<uint8_t>(data->iniGetInt(section, "HasWater", 0));
    t.water.stages[0].textureIndex =
        settings.WaterEffect != 0 && t.HasWater != 0 ? t.normal.stages[0].textureIndex : -1;
    float color[3] = {0.0f, 0.0f, 0.0f};
    iniGetColor3(color, data, section, "Color");
    for (int i = 0; i < 3; ++i) t.plain.ambient[i] = t.plain.diffuse[i] = color[i];
    t.plain.stageCount = 0;
    resetTextureIndices(t.plain);

    char heightMap[260];
    data->iniGetString(section, "HeightMap", "", heightMap, sizeof heightMap);
    if (heightMap[0]) t.heightMap = static_cast<int16_t>(heightMapIndex(heightMap));
    t.HeightMapScale = iniFiniteFloat(data, section, "HeightMapScale", 0.0f);

    // Tile objects, read from the image's TOD file when the flight places any.
    if (settings.LandfixtureDensity <= 0 || fileName[0] == 0) return;
    char objectFile[260];
    pathReplaceExtension(fileName, "TOD", objectFile, sizeof objectFile);
    if (!fileExists(objectFile, 0)) return;
    if (readTileObjects(objectFile, settings.LandfixtureDensity, &t.solidObjects, &t.alphaObjects) <= 0)
        return;
    char objectTexture[260];
    struct Kind {
        const TileObjectArray& objects;
        MaterialDefinition& material;
        const MaterialDefinition& source;
        const char* key;
    };
    const Kind kinds[2] = {{t.solidObjects, t.solidMaterial, materials[2], "SolidObjectTexture"},
                           {t.alphaObjects, t.alphaMaterial, materials[3], "AlphaObjectTexture"}};
    for (const Kind& k : kinds) {
        if (k.objects.count() <= 0) continue;
        k.material = k.source;
        data->iniGetString(section, k.key, "", objectTexture, sizeof objectTexture);
        const int32_t objectLevels = (k.material.stages[0].flags & kStageMipMap) ? 0 : 1;
        if (objectTexture[0])
            k.material.stages[0].textureIndex = graphics->loadTexture(objectTexture, 1, objectLevels);
        hasTileObjects = true;
    }
}

void TerrainTextureList::load(IniFile* data, const TerrainDetailSettings& settings, const NoiseTable& noise,
                              TerrainGraphics* graphics) {
    MaterialDefinition materials[4];
    for (int i = 0; i < 4; ++i) {
        graphics->loadMaterial(&materials[i], data, kMaterialSections[i]);
        resetTextureIndices(materials[i]);
    }
    for (int32_t i = 0; i < count_; ++i)
        if (records_[i].used) loadTexture(data, i, settings, materials, graphics);

    const int32_t maps = heightMapNames_.count();
    if (maps > 0) {
        heightMaps_ = static_cast<HotSpotImage*>(modAlloc(sizeof(HotSpotImage) * static_cast<size_t>(maps)));
        if (heightMaps_) {
            for (int32_t i = 0; i < maps; ++i) {
                new (&heightMaps_[i]) HotSpotImage();
                hotSpotImageLoad(&heightMaps_[i], heightMapName(i));
            }
        }
    }
    if (settings.NoiseTexture) loadNoiseTexture(data, noise, graphics);
    StartFadeDistance = iniFiniteFloat(data, "NoiseTexture", "StartFadeDistance", 0.0f);
    EndFadeDistance = iniFiniteFloat(data, "NoiseTexture", "EndFadeDistance", 0.0f);
    loaded = true;
}

void TerrainTextureList::loadNoiseTexture(IniFile* data, const NoiseTable& noise, TerrainGraphics* graphics) {
    mtlReadMaterial(&noiseMaterial, data, "NoiseTextureMaterial");
    resetTextureIndices(noiseMaterial);
    const int32_t size = data->iniGetInt("NoiseTexture", "Size", 0);
    const int32_t minColor = data->iniGetInt("NoiseTexture", "MinColor", 0);
    const int32_t maxColor = data->iniGetInt("NoiseTexture", "MaxColor", 0);
    const float frequency = iniFiniteFloat(data, "NoiseTexture", "Frequency", 0.0f);
    if (size <= 0 || size > kMaxNoiseTextureSize) {
        dbgPrint("...unable to create noise texture!");
    } else if (auto* greys = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(size) * size))) {
        noiseTextureGreys(noise, size, minColor, maxColor, frequency, greys);
        noiseTexture = graphics->createGreyTexture(size, greys);
        noiseMaterial.stages[0].textureIndex = noiseTexture;
        modFree(greys);
    }
    ResolutionFactor = iniFiniteFloat(data, "NoiseTexture", "ResolutionFactor", 0.0f);
}

void noiseTextureGreys(const NoiseTable& noise, int32_t size, int32_t minColor, int32_t maxColor,
                       float frequency, uint8_t* out) {
    const int32_t lo = clampGrey(minColor);
    const int32_t hi = clampGrey(maxColor);
    const float s = static_cast<float>(size);
    for (int32_t i = 0; i < size; ++i)
        for (int32_t j = 0; j < size; ++j) {
            const float fi = static_cast<float>(i), fj = static_cast<float>(j);
            const float p = noise.noise(fi * frequency, fj * frequency);
            const float q = noise.noise(fi * 1024.0f / s, fj * 1024.0f / s);
            const float r = noise.noise(fi * 256.0f / s, fj * 256.0f / s);
            const float a = 1.0f - (0.5f * p + 0.2f);
            const float b = 1.0f - (0.5f * q + 0.1f);
            const float c = std::fmin(1.0f, 1.0f - (0.5f * r + 0.05f));
            const float v = a * b * c;
            int32_t grey = v <= 0.0f ? lo : (v >= 1.0f ? hi : lo + static_cast<int32_t>((hi - lo) * v));
            out[static_cast<size_t>(i) * size + j] = static_cast<uint8_t>(clampGrey(grey));
        }
}
