// A graphics binding for the environment's tests: materials are read from the file and their stage
// textures "loaded", textures get indices (a name listed in `missing` gets -1), lights are distinct
// objects, and every call is written down as a line ("loadTexture Sky\Sun.tga 1 1", "setFogRange
// 1000 40000"). Textures and lights still held are counted, so a test sees that an unload gives
// back everything.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "world/Skyweather/sky_graphics.h"

namespace skytest {

class RecordingSkyGraphics final : public SkyGraphics {
public:
    int loadMaterial(MaterialDefinition* out, IniFile* ini, const char* section) override;
    int loadMaterialTextures(MaterialDefinition* material) override;
    int32_t loadTexture(const char* fileName, int keepImage, int mipLevels) override;
    void releaseTexture(int32_t index) override;
    LightObject* createLight(int32_t type) override;
    void releaseLight(LightObject** light) override;
    int currentCamera(double position[3], float orientation[9]) override;
    void setFogRange(float start, float end) override;
    void setBackgroundColor(const float color[3]) override;
    void setFogColor(const float color[3]) override;
    void setShadowsEnabled(int32_t enabled) override;
    void setShadowAlpha(float alpha) override;
    void beginLoad() override { calls.emplace_back("beginLoad"); }

    // Lines of the calls whose name starts with the prefix, in order.
    std::vector<std::string> callsOf(const std::string& prefix) const;
    // The names of the textures loaded so far (each load, in order).
    std::vector<std::string> textureNames() const;
    int liveTextures() const;
    int liveLights() const { return static_cast<int>(lights_.size()); }

    std::vector<std::string> calls;
    std::set<std::string> missing;
    // The graphics engine's camera: none unless hasCamera.
    bool hasCamera = false;
    double cameraPosition[3] = {};
    float cameraOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

private:
    std::map<int32_t, int> textureUses_;      // index -> use count
    std::map<std::string, int32_t> indices_;  // name -> index
    std::set<LightObject*> lights_;
    std::vector<std::string> loaded_;
    std::deque<char> lightStorage_;  // one byte per light made: distinct, stable addresses
};

}  // namespace skytest
