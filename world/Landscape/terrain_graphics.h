// What the terrain asks of the graphics engine while it loads a terrain: materials, tile textures
// and the generated noise texture. Everything else of a terrain (fields, height maps, water flags,
// colours, tile objects) loads without it.
//
// The binding to the graphics engine's GFX interface sits behind this seam. Until that interface is
// declared in this tree the terrain runs with the stand-in below: materials are read from the data
// file with mtlReadMaterial, textures are not created (index -1), and the first skipped texture of
// a load logs one line.
#pragma once

#include <cstdint>

class IniFile;
struct MaterialDefinition;

class TerrainGraphics {
public:
    virtual ~TerrainGraphics() = default;
    // 1 when the material section was read (and its textures loaded), 0 when it is missing.
    virtual int loadMaterial(MaterialDefinition* out, IniFile* ini, const char* section) = 0;
    // A texture index, -1 when the file cannot be loaded (or no texture can be made).
    virtual int32_t loadTexture(const char* fileName, int keepImage, int mipLevels) = 0;
    virtual void releaseTexture(int32_t index) = 0;
    // A square texture of size x size pixels filled with the grey levels (row after row); -1 when it
    // cannot be created.
    virtual int32_t createGreyTexture(int32_t size, const uint8_t* greys) = 0;
    // Starts a terrain load: the next skipped texture may log again.
    virtual void beginLoad() = 0;
};

// Reads the materials, creates no texture, logs the first skipped texture of each load.
class StandInGraphics final : public TerrainGraphics {
public:
    int loadMaterial(MaterialDefinition* out, IniFile* ini, const char* section) override;
    int32_t loadTexture(const char* fileName, int keepImage, int mipLevels) override;
    void releaseTexture(int32_t) override {}
    int32_t createGreyTexture(int32_t size, const uint8_t* greys) override;
    void beginLoad() override { logged_ = false; }

private:
    void skipped();
    bool logged_ = false;
};

// The terrain's binding for a flight: acquired by terInitTerrainSystem, released by
// terCloseTerrain. Never null: the stand-in when the graphics engine cannot be bound.
TerrainGraphics* terrainGraphicsAcquire(StandInGraphics* standIn);
void terrainGraphicsRelease(TerrainGraphics* graphics);
