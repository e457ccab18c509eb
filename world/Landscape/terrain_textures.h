// The terrain texture list: one record per Texture%03d section of the terrain data file with its
// materials, water flag, height map and tile objects, the distinct height-map images, and the
// generated noise texture of the ground overlay.
#pragma once

#include <cstdint>

#include "support/material.h"
#include "support/pointer_array.h"
#include "world/hotspotimage/hotspot_image.h"
#include "world/terrainfiles/tile_objects.h"

class IniFile;
class GfxInterface;
struct NoiseTable;
struct TerrainDetailSettings;

struct TerrainTexture {
    int16_t number = 0;
    MaterialDefinition normal{};  // NormalTextureMaterial with the tile image in its first stage
    MaterialDefinition plain{};   // the same without stages, ambient and diffuse set to Color
    MaterialDefinition water{};   // WaterTextureMaterial; the tile image only with WaterEffect on
    uint8_t used = 0;             // some tile names this texture
    uint8_t HasWater = 0;         // 0 land, 1 water where the height map lies below 0, 2 all water
    int16_t heightMap = -1;       // index into the list's height maps, -1 none
    float HeightMapScale = 0.0f;
    TileObjectArray solidObjects;
    TileObjectArray alphaObjects;
    MaterialDefinition solidMaterial{};
    MaterialDefinition alphaMaterial{};
};

class TerrainTextureList {
public:
    TerrainTextureList() = default;
    ~TerrainTextureList();
    TerrainTextureList(const TerrainTextureList&) = delete;
    TerrainTextureList& operator=(const TerrainTextureList&) = delete;

    // count zeroed records (number i, no height map, texture indices -1); the old ones are freed.
    // 0 for a count of 0 or less (the list is then empty) or no memory.
    int allocate(int32_t count);
    // Releases every texture through the graphics engine (null: none to release), frees the tile
    // objects, height maps, records and the noise texture.
    void clear(GfxInterface* gfx);

    int32_t count() const { return count_; }
    // Null for an index outside the list.
    TerrainTexture* at(int32_t index) const {
        return index >= 0 && index < count_ ? &records_[index] : nullptr;
    }
    int32_t heightMapCount() const { return heightMapNames_.count(); }
    const HotSpotImage* heightMap(int32_t index) const {
        return index >= 0 && index < heightMapNames_.count() && heightMaps_ ? &heightMaps_[index] : nullptr;
    }
    const char* heightMapName(int32_t index) const {
        return static_cast<const char*>(heightMapNames_.item(index));
    }

    // Loads what the used textures need (Texture%03d sections of the data file), then the height
    // maps, then (NoiseTexture on) the noise texture. Materials are read from the data file; the
    // images go to the graphics engine. Without one (null) no texture is made (index -1) and the
    // first skipped texture logs one line.
    void load(IniFile* data, const TerrainDetailSettings& settings, const NoiseTable& noise,
              GfxInterface* gfx);

    MaterialDefinition noiseMaterial{};
    int32_t noiseTexture = -1;
    float StartFadeDistance = 0.0f;
    float EndFadeDistance = 0.0f;
    float ResolutionFactor = 0.0f;
    bool hasTileObjects = false;
    bool loaded = false;

private:
    void loadTexture(IniFile* data, int32_t index, const TerrainDetailSettings& settings,
                     const MaterialDefinition materials[4], GfxInterface* gfx);
    int32_t heightMapIndex(const char* name);
    void loadNoiseTexture(IniFile* data, const NoiseTable& noise, GfxInterface* gfx);
    // gfxLoadTexture, or -1 (logged once a load) without a graphics engine.
    int32_t loadImage(GfxInterface* gfx, const char* fileName, int32_t mipLevels);
    void skipped();

    TerrainTexture* records_ = nullptr;
    int32_t count_ = 0;
    PointerArray heightMapNames_;
    HotSpotImage* heightMaps_ = nullptr;
    bool skipLogged_ = false;
};

// Writes the grey levels into a locked texture of the given bits per pixel, rows size x bits / 8
// bytes apart: at 24 bits the three bytes take the grey; at 16 or 32 the grey colour goes through
// gfxColorToPixel. Other depths are left as they are.
void noiseTextureFill(GfxInterface& gfx, int32_t texture, int32_t bits, int32_t size, const uint8_t* greys,
                      uint8_t* pixels);
// The grey levels of the noise texture, size x size, row after row: three octaves of value noise
// (the first at frequency, the others at 1024 / size and 256 / size) multiplied, mapped from
// minColor (noise 0) to maxColor (noise 1), both clamped to 0 .. 255.
void noiseTextureGreys(const NoiseTable& noise, int32_t size, int32_t minColor, int32_t maxColor,
                       float frequency, uint8_t* out);
// A float from the data file: its default when missing or not finite.
float iniFiniteFloat(IniFile* ini, const char* section, const char* key, float defaultValue);
