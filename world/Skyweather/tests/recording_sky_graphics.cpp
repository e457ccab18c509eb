/*
 * Answers the environment's graphics calls from plain containers and writes most of them down as
 * text in calls. loadMaterial reads a material and hands it to loadMaterialTextures, which sends
 * each stage without an index through loadTexture, so material textures share the record and the
 * use counts of direct loads. releaseTexture takes one use back, and liveTextures adds up what is
 * left; lights stay in a set until releaseLight.
 */
#include "world/Skyweather/tests/recording_sky_graphics.h"

#include "support/material.h"
#include "testing/call_text.h"

namespace skytest {

using testkit::callNumber;
using testkit::callText;
using testkit::callVector;

int RecordingSkyGraphics::loadMaterial(MaterialDefinition* out, IniFile* ini, const char* section) {
    calls.push_back("loadMaterial " + callText(section));
    if (!mtlReadMaterial(out, ini, section)) return 0;
    return loadMaterialTextures(out);
}

int RecordingSkyGraphics::loadMaterialTextures(MaterialDefinition* material) {
    for (int i = 0; i < material->stageCount && i < kMaterialMaxStages; ++i) {
        TextureStage& stage = material->stages[i];
        // A stage that has an index is left alone and gains no second use. A missing texture stays
        // at -1, so a later pass asks for it again.
        if (stage.textureIndex < 0) stage.textureIndex = loadTexture(stage.textureName, 0, 0);
    }
    return 1;
}

int32_t RecordingSkyGraphics::loadTexture(const char* fileName, int keepImage, int mipLevels) {
    const std::string name = callText(fileName);
    calls.push_back("loadTexture " + name + " " + std::to_string(keepImage) + " " +
                    std::to_string(mipLevels));
    // Noted before the check for missing names, so textureNames lists failed loads too; those
    // count no use.
    loaded_.push_back(name);
    if (name.empty() || missing.count(name)) return -1;
    // A known name keeps its index, since emplace then changes nothing; a new one gets the number
    // of names so far, so the third is 2. Names are never removed, so no index is reused.
    auto [it, fresh] = indices_.emplace(name, static_cast<int32_t>(indices_.size()));
    ++textureUses_[it->second];
    return it->second;
}

void RecordingSkyGraphics::releaseTexture(int32_t index) {
    calls.push_back("releaseTexture " + std::to_string(index));
    auto it = textureUses_.find(index);
    // An index without uses, -1 included, is recorded but changes no count.
    if (it != textureUses_.end() && --it->second == 0) textureUses_.erase(it);
}

LightObject* RecordingSkyGraphics::createLight(int32_t type) {
    calls.push_back("createLight " + std::to_string(type));
    lightStorage_.push_back(0);
    // The byte serves as an address only and must not be read as a LightObject. Growing the deque
    // at its end leaves earlier addresses valid.
    auto* light = reinterpret_cast<LightObject*>(&lightStorage_.back());
    lights_.insert(light);
    return light;
}

void RecordingSkyGraphics::releaseLight(LightObject** light) {
    calls.push_back("releaseLight");
    if (light == nullptr) return;
    lights_.erase(*light);
    *light = nullptr;
}

int RecordingSkyGraphics::currentCamera(double position[3], float orientation[9]) {
    if (!hasCamera) return 0;
    for (int i = 0; i < 3; ++i) position[i] = cameraPosition[i];
    for (int i = 0; i < 9; ++i) orientation[i] = cameraOrientation[i];
    return 1;
}

void RecordingSkyGraphics::setFogRange(float start, float end) {
    calls.push_back("setFogRange " + callNumber(start) + " " + callNumber(end));
}

void RecordingSkyGraphics::setBackgroundColor(const float color[3]) {
    calls.push_back("setBackgroundColor " + callVector(color));
}

void RecordingSkyGraphics::setFogColor(const float color[3]) {
    calls.push_back("setFogColor " + callVector(color));
}

void RecordingSkyGraphics::setShadowsEnabled(int32_t enabled) {
    calls.push_back("setShadowsEnabled " + std::to_string(enabled));
}

void RecordingSkyGraphics::setShadowAlpha(float alpha) {
    calls.push_back("setShadowAlpha " + callNumber(alpha));
}

std::vector<std::string> RecordingSkyGraphics::callsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : calls)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

std::vector<std::string> RecordingSkyGraphics::textureNames() const { return loaded_; }

int RecordingSkyGraphics::liveTextures() const {
    int n = 0;
    for (const auto& [index, uses] : textureUses_) n += uses;
    return n;
}

}  // namespace skytest
