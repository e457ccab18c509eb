/*
 * Fills the terrain's texture records from the data file, then loads the height maps they name and
 * generates the noise texture. allocate makes empty records, load fills those whose used flag is
 * set by then, and clear takes everything down again. Records share height maps by index, and the
 * names collected while the records load decide how many images are read afterwards. allocate and
 * the destructor clear without a graphics engine, which forgets texture indices without releasing
 * them, so a caller that owns textures has to clear with the engine first.
 */
#include "world/Landscape/terrain_textures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "graphics/imagefile/pixel_format.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/ter.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"
#include "world/Landscape/relief.h"

namespace {

// The noise texture's side is kept within this (it is drawn as a small repeating overlay).
constexpr int32_t kMaxNoiseTextureSize = 4096;

// The order is fixed: loadTexture takes entry 0 for normal and plain, 1 for water, 2 for solid and
// 3 for alpha objects.
const char* const kMaterialSections[4] = {"NormalTextureMaterial", "WaterTextureMaterial",
                                          "SolidObjectTextureMaterial", "AlphaObjectTextureMaterial"};

int32_t clampGrey(int32_t value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// Handles the first stage alone, the one into which this list puts its images. The index becomes
// -1 even without an engine, so a second call has nothing to release.
void releaseStage(GfxInterface* gfx, MaterialDefinition& material) {
    int32_t& index = material.stages[0].textureIndex;
    if (gfx && index >= 0) gfx->gfxReleaseTexture(index);
    index = -1;
}

// Zero is a valid texture index, so a zeroed material would name texture 0; -1 stands for none.
void resetTextureIndices(MaterialDefinition& material) {
    for (TextureStage& stage : material.stages) stage.textureIndex = -1;
}

}  // namespace

// A null file gives the default as well.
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
        // The block is raw memory, so each record is constructed in place; clear runs the matching
        // destructor by hand before it frees the block.
        TerrainTexture* t = new (&block[i]) TerrainTexture();
        t->number = static_cast<int16_t>(i);
        for (MaterialDefinition* m : {&t->normal, &t->plain, &t->water, &t->solidMaterial, &t->alphaMaterial})
            resetTextureIndices(*m);
    }
    // Published only after every record is constructed, so a failed allocation leaves the empty
    // list that clear made.
    records_ = block;
    count_ = count;
    return 1;
}

void TerrainTextureList::clear(GfxInterface* gfx) {
    for (int32_t i = 0; i < count_; ++i) {
        TerrainTexture& t = records_[i];
        // Water is passed over because it borrows the index of normal, and releasing it too would
        // release one texture twice. Plain holds no texture.
        releaseStage(gfx, t.normal);
        releaseStage(gfx, t.solidMaterial);
        releaseStage(gfx, t.alphaMaterial);
        freeTileObjects(&t.solidObjects);
        freeTileObjects(&t.alphaObjects);
        t.~TerrainTexture();
    }
    modFree(records_);
    records_ = nullptr;
    count_ = 0;
    for (int32_t i = 0; i < heightMapNames_.count(); ++i) {
        // Names can exist without images, when load has not run to that point or had no memory for
        // the array. When the array exists it has one image per name.
        if (heightMaps_) hotSpotImageFree(&heightMaps_[i]);
        char* name = static_cast<char*>(heightMapNames_.item(i));
        strFree(&name);
    }
    heightMapNames_.arrClear();
    modFree(heightMaps_);
    heightMaps_ = nullptr;
    // The noise material's first stage holds this same index, so the texture is released here once
    // and the material is merely reset.
    if (gfx && noiseTexture >= 0) gfx->gfxReleaseTexture(noiseTexture);
    noiseTexture = -1;
    std::memset(&noiseMaterial, 0, sizeof noiseMaterial);
    resetTextureIndices(noiseMaterial);
    hasTileObjects = false;
    loaded = false;
}

// Gives equal names one index: records naming hills, coast and hills get 0, 1 and 0. Names are
// only appended until clear, so an index handed out stays valid. Without memory the result is -1,
// the same value a record uses for no height map.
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

// Fills one record in place. The height map is only noted by index here; its image is read by load
// once all records are done.
void TerrainTextureList::loadTexture(IniFile* data, int32_t index, const TerrainDetailSettings& settings,
                                     const MaterialDefinition materials[4], GfxInterface* gfx) {
    TerrainTexture& t = records_[index];
    char section[32];
    // Sections count from 1, so record 0 reads Texture001.
    std::snprintf(section, sizeof section, "Texture%03d", index + 1);
    char fileName[260];
    data->iniGetString(section, "Filename", "", fileName, sizeof fileName);

    t.normal = materials[0];
    t.plain = materials[0];
    t.water = materials[1];
    const bool mipMapped = (t.normal.stages[0].flags & kStageMipMap) != 0;
    // Without the mipmap flag a single level is requested and the key is not read.
    const int32_t levels = mipMapped ? data->iniGetInt(section, "MipMapLevels", 0) : 1;
    if (fileName[0]) t.normal.stages[0].textureIndex = loadImage(gfx, fileName, levels);
    t.HasWater = static_cast<uint8_t>(data->iniGetInt(section, "HasWater", 0));
    // Water reuses the image already loaded for normal, so it must come after that load. With the
    // effect off or a land texture the stage stays empty.
    t.water.stages[0].textureIndex =
        settings.WaterEffect != 0 && t.HasWater != 0 ? t.normal.stages[0].textureIndex : -1;
    float color[3] = {0.0f, 0.0f, 0.0f};
    iniGetColor3(color, data, section, "Color");
    for (int i = 0; i < 3; ++i) t.plain.ambient[i] = t.plain.diffuse[i] = color[i];
    // With no stages left, the plain material shows its colour alone.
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
    // Ties an object list to the material it fills, the material it copies and its texture key, so
    // one loop serves both kinds.
    struct Kind {
        const TileObjectArray& objects;
        MaterialDefinition& material;
        const MaterialDefinition& source;
        const char* key;
    };
    const Kind kinds[2] = {{t.solidObjects, t.solidMaterial, materials[2], "SolidObjectTexture"},
                           {t.alphaObjects, t.alphaMaterial, materials[3], "AlphaObjectTexture"}};
    for (const Kind& k : kinds) {
        // A kind without objects keeps the -1 indices from allocate, and clear then releases
        // nothing for it.
        if (k.objects.count() <= 0) continue;
        k.material = k.source;
        data->iniGetString(section, k.key, "", objectTexture, sizeof objectTexture);
        // Unlike the tile image, the level count is not read from the file: 0 with the mipmap
        // flag, otherwise 1.
        const int32_t objectLevels = (k.material.stages[0].flags & kStageMipMap) ? 0 : 1;
        if (objectTexture[0]) k.material.stages[0].textureIndex = loadImage(gfx, objectTexture, objectLevels);
        hasTileObjects = true;
    }
}

void TerrainTextureList::load(IniFile* data, const TerrainDetailSettings& settings, const NoiseTable& noise,
                              GfxInterface* gfx) {
    // Lets each load log the skipped textures once more.
    skipLogged_ = false;
    // The materials' own stage textures are never loaded: each record puts its tile image into the
    // first stage, so only the settings are read.
    MaterialDefinition materials[4];
    for (int i = 0; i < 4; ++i) {
        mtlReadMaterial(&materials[i], data, kMaterialSections[i]);
        resetTextureIndices(materials[i]);
    }
    for (int32_t i = 0; i < count_; ++i)
        if (records_[i].used) loadTexture(data, i, settings, materials, gfx);

    // Has to follow the record loop, which collects the names; an array sized earlier would miss
    // some.
    const int32_t maps = heightMapNames_.count();
    if (maps > 0) {
        heightMaps_ = static_cast<HotSpotImage*>(modAlloc(sizeof(HotSpotImage) * static_cast<size_t>(maps)));
        // Without memory the names and record indices remain, and heightMap answers null for each
        // of them.
        if (heightMaps_) {
            for (int32_t i = 0; i < maps; ++i) {
                new (&heightMaps_[i]) HotSpotImage();
                hotSpotImageLoad(&heightMaps_[i], heightMapName(i));
            }
        }
    }
    // With the noise texture off, ResolutionFactor is not read and keeps its earlier value, while
    // the fade distances below are read either way.
    if (settings.NoiseTexture) loadNoiseTexture(data, noise, gfx);
    StartFadeDistance = iniFiniteFloat(data, "NoiseTexture", "StartFadeDistance", 0.0f);
    EndFadeDistance = iniFiniteFloat(data, "NoiseTexture", "EndFadeDistance", 0.0f);
    loaded = true;
}

int32_t TerrainTextureList::loadImage(GfxInterface* gfx, const char* fileName, int32_t mipLevels) {
    if (gfx == nullptr) {
        skipped();
        return -1;
    }
    return gfx->gfxLoadTexture(fileName, 1, mipLevels);
}

void TerrainTextureList::skipped() {
    if (skipLogged_) return;
    skipLogged_ = true;
    dbgPrint("Landscape: no graphics engine, terrain textures are not created");
}

// The greys are computed in a buffer of their own and then written into the locked texture in its
// pixel format. A failure leaves the terrain without the noise image but does not stop load.
void TerrainTextureList::loadNoiseTexture(IniFile* data, const NoiseTable& noise, GfxInterface* gfx) {
    mtlReadMaterial(&noiseMaterial, data, "NoiseTextureMaterial");
    resetTextureIndices(noiseMaterial);
    const int32_t size = data->iniGetInt("NoiseTexture", "Size", 0);
    const int32_t minColor = data->iniGetInt("NoiseTexture", "MinColor", 0);
    const int32_t maxColor = data->iniGetInt("NoiseTexture", "MaxColor", 0);
    const float frequency = iniFiniteFloat(data, "NoiseTexture", "Frequency", 0.0f);
    if (gfx == nullptr) {
        skipped();
    } else if (size <= 0 || size > kMaxNoiseTextureSize ||
               (noiseTexture = gfx->gfxCreateTexture(size, 24, 1)) < 0) {
        noiseTexture = -1;
        dbgPrint("...unable to create noise texture!");
    } else {
        noiseMaterial.stages[0].textureIndex = noiseTexture;
        void* pixels = nullptr;
        // The pixel depth is asked back from the texture rather than assumed from the request.
        const PixelFormatDescriptor* format = gfx->gfxGetTexturePixelFormat(noiseTexture);
        auto* greys = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(size) * size));
        const int locked =
            greys != nullptr && format != nullptr ? gfx->gfxLockTexture(noiseTexture, &pixels) : 0;
        if (locked && pixels != nullptr) {
            noiseTextureGreys(noise, size, minColor, maxColor, frequency, greys);
            noiseTextureFill(*gfx, noiseTexture, format->bitsPerPixel, size, greys,
                             static_cast<uint8_t*>(pixels));
        }
        // Depends on the lock alone, so a lock that gave no pixels is undone too.
        if (locked) gfx->gfxUnlockTexture(noiseTexture, &pixels);
        modFree(greys);
    }
    // Read on every path through here, even when no texture was made.
    ResolutionFactor = iniFiniteFloat(data, "NoiseTexture", "ResolutionFactor", 0.0f);
}

void noiseTextureFill(GfxInterface& gfx, int32_t texture, int32_t bits, int32_t size, const uint8_t* greys,
                      uint8_t* pixels) {
    // Rows are taken as packed: 256 pixels at 16 bits are 512 bytes.
    const size_t pitch = static_cast<size_t>(size) * static_cast<size_t>(bits) / 8;
    for (int32_t i = 0; i < size; ++i) {
        uint8_t* row = pixels + pitch * static_cast<size_t>(i);
        for (int32_t j = 0; j < size; ++j) {
            const uint8_t grey = greys[static_cast<size_t>(i) * size + j];
            if (bits == 24) {
                row[3 * j] = row[3 * j + 1] = row[3 * j + 2] = grey;
                continue;
            }
            // The product repeats the grey in three bytes: 0x80 becomes 0x808080.
            const uint32_t pixel = gfx.gfxColorToPixel(texture, 0x010101u * grey);
            if (bits == 32)
                std::memcpy(row + 4 * j, &pixel, 4);
            else if (bits == 16) {
                // A 16-bit pixel sits in the low half of the converted value.
                const uint16_t p16 = static_cast<uint16_t>(pixel);
                std::memcpy(row + 2 * j, &p16, 2);
            }
        }
    }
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
            // Dividing by the size makes these two octaves span 1024 and 256 noise units over the
            // texture whatever its size. The first octave steps by frequency per pixel, so its
            // pattern changes with the size.
            const float q = noise.noise(fi * 1024.0f / s, fj * 1024.0f / s);
            const float r = noise.noise(fi * 256.0f / s, fj * 256.0f / s);
            // Each octave darkens: noise 0 gives factors 0.8, 0.9 and 0.95, noise 1 gives 0.3, 0.4
            // and 0.45. All at 0 multiply to 0.684, which between greys 100 and 200 becomes 168.
            const float a = 1.0f - (0.5f * p + 0.2f);
            const float b = 1.0f - (0.5f * q + 0.1f);
            const float c = std::fmin(1.0f, 1.0f - (0.5f * r + 0.05f));
            const float v = a * b * c;
            // The fraction is cut off, and a minColor above maxColor simply runs the ramp
            // downwards.
            int32_t grey = v <= 0.0f ? lo : (v >= 1.0f ? hi : lo + static_cast<int32_t>((hi - lo) * v));
            out[static_cast<size_t>(i) * size + j] = static_cast<uint8_t>(clampGrey(grey));
        }
}
