// What the environment asks of the graphics engine: its materials and textures, the sun and moon
// lights, the current camera (when there is no view manager) and the scene state it sets every
// frame (fog range and colour, background colour, shadows).
//
// The binding to the graphics engine's GFX interface sits behind this seam. Until the environment
// acquires that interface it runs with the stand-in below: materials are read from the
// environment file with mtlReadMaterial, no texture or light is made, there is no camera, and the
// scene calls are skipped; the first skipped call after the module starts (and after each file
// load) logs one line.
#pragma once

#include <cstdint>

class IniFile;
class LightObject;
struct MaterialDefinition;

class SkyGraphics {
public:
    virtual ~SkyGraphics() = default;
    // 1 when the material section was read (and its textures loaded), 0 when it is missing.
    virtual int loadMaterial(MaterialDefinition* out, IniFile* ini, const char* section) = 0;
    // Loads the textures of the material's stages (indices -1 are loaded, others kept); 1.
    virtual int loadMaterialTextures(MaterialDefinition* material) = 0;
    // A texture index, -1 when the file cannot be loaded.
    virtual int32_t loadTexture(const char* fileName, int keepImage, int mipLevels) = 0;
    virtual void releaseTexture(int32_t index) = 0;
    // A light of the type (0 directional), null when none can be made; release clears the pointer.
    virtual LightObject* createLight(int32_t type) = 0;
    virtual void releaseLight(LightObject** light) = 0;
    // The graphics engine's current camera: 1 with its world position and orientation (rows right,
    // forward, up); 0 when there is none.
    virtual int currentCamera(double position[3], float orientation[9]) = 0;
    // Scene state.
    virtual void setFogRange(float start, float end) = 0;
    virtual void setBackgroundColor(const float color[3]) = 0;
    virtual void setFogColor(const float color[3]) = 0;
    virtual void setShadowsEnabled(int32_t enabled) = 0;
    virtual void setShadowAlpha(float alpha) = 0;
    // An environment file load starts: the next skipped call may log again.
    virtual void beginLoad() {}
};

// The binding without a graphics engine.
class StandInSkyGraphics final : public SkyGraphics {
public:
    int loadMaterial(MaterialDefinition* out, IniFile* ini, const char* section) override;
    int loadMaterialTextures(MaterialDefinition*) override;
    int32_t loadTexture(const char*, int, int) override;
    void releaseTexture(int32_t) override {}
    LightObject* createLight(int32_t) override;
    void releaseLight(LightObject** light) override;
    int currentCamera(double[3], float[9]) override;
    void setFogRange(float, float) override { skipped(); }
    void setBackgroundColor(const float*) override { skipped(); }
    void setFogColor(const float*) override { skipped(); }
    void setShadowsEnabled(int32_t) override { skipped(); }
    void setShadowAlpha(float) override { skipped(); }
    void beginLoad() override { logged_ = false; }

private:
    void skipped();
    bool logged_ = false;
};

// The environment's binding, acquired at module start and released at module exit. Never null:
// the stand-in when the graphics engine cannot be bound.
SkyGraphics* skyGraphicsAcquire(StandInSkyGraphics* standIn);
void skyGraphicsRelease(SkyGraphics* graphics);
