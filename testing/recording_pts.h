// A double of the particle system PTS for the tests of the modules that start effects: emitter and
// effect types are names a test lists (found by exact name), every start is kept with its record,
// and handles behave as the module's do: a start with a live handle keeps that instance (and moves
// it), any other start makes a new instance and stores its handle; a start with a type outside the
// list, a scale not above 0 or while refusing is refused with the handle set to -1.
#pragma once

#include <string>
#include <vector>

#include "support/interfaces/pts.h"

namespace testkit {

class RecordingPts final : public PtsInterface {
public:
    struct Start {
        bool effect;               // ptsStartEffect, else ptsStartEmitter
        int32_t type;              // the type index passed
        EffectHandle given;        // *handle on entry
        EffectHandle handle;       // *handle on return
        int32_t result;            // 1 started or kept alive, 0 refused
        bool fresh;                // a new instance (not a keep-alive)
        EffectStartRecord record;  // a copy of what was passed (zero when null)
        float timeOffset;
    };

    int32_t ptsLoadSparkfxData(const char* fileName, int32_t effectsDetail) override;
    void ptsUnloadSparkfxData() override;
    void ptsSetCameraPosition(const double position[3]) override;
    void ptsSetCameraVelocity(const float velocity[3]) override;
    void ptsSetCameraOrientation(const float matrix[9]) override;
    void ptsSetWind(const float wind[3]) override;
    void ptsSetLightLevel(float level) override;
    int32_t ptsFindEmitterType(const char* name) override { return find(emitterTypes, name); }
    int32_t ptsFindEffectType(const char* name) override { return find(effectTypes, name); }
    int32_t ptsFindFieldType(const char*) override { return -1; }
    int32_t ptsStartEmitter(EffectHandle* handle, int32_t typeIndex, const EffectStartRecord* record,
                            float timeOffset) override;
    int32_t ptsStartEffect(EffectHandle* handle, int32_t typeIndex, const EffectStartRecord* record,
                           float timeOffset) override;
    void ptsUpdate(float dt) override;
    void ptsRender() override;

    // Ends an instance: a later start with its handle makes a new one.
    void end(EffectHandle handle);
    // The starts of effects (or emitters) only, in order.
    std::vector<Start> effectStarts() const;
    std::vector<Start> emitterStarts() const;
    // Lines of the calls other than starts and finds whose name starts with the prefix.
    std::vector<std::string> callsOf(const std::string& prefix) const;

    std::vector<std::string> emitterTypes;
    std::vector<std::string> effectTypes;
    std::vector<Start> starts;
    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    std::vector<EffectHandle> live;
    bool refuseStarts = false;
    int32_t loadResult = 1;
    // The per-frame inputs as last set.
    double cameraPosition[3] = {};
    float cameraVelocity[3] = {};
    float cameraOrientation[9] = {};
    float wind[3] = {};
    float lightLevel = 1.0f;

private:
    int32_t start(bool effect, EffectHandle* handle, int32_t typeIndex, const EffectStartRecord* record,
                  float timeOffset);
    static int32_t find(const std::vector<std::string>& names, const char* name);
    void call(const std::string& line) {
        if (journal != nullptr) journal->emplace_back(line);
        calls.emplace_back(line);
    }
    EffectHandle nextHandle_ = 0x10000;
};

}  // namespace testkit
