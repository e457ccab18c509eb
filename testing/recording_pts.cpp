/*
 * Stands in for the particle system by writing loads, setters, updates and renders as lines of
 * text and by keeping the per-frame inputs. Effect and emitter starts share one private path,
 * which chooses between keep-alive, refusal and a new instance and stores a Start record instead
 * of a line. The list of live handles drives that choice: starts add to it, while end(), loading
 * and unloading remove from it.
 */
#include "testing/recording_pts.h"

#include <algorithm>
#include <cstring>

#include "testing/call_text.h"

namespace testkit {

int32_t RecordingPts::ptsLoadSparkfxData(const char* fileName, int32_t effectsDetail) {
    call("ptsLoadSparkfxData " + callText(fileName) + " " + std::to_string(effectsDetail));
    // Instances are dropped whatever loadResult says. nextHandle_ keeps counting, so a handle from
    // before the load does not match a later instance.
    live.clear();
    return loadResult;
}

void RecordingPts::ptsUnloadSparkfxData() {
    call("ptsUnloadSparkfxData");
    live.clear();
}

void RecordingPts::ptsSetCameraPosition(const double position[3]) {
    call("ptsSetCameraPosition " + callVector(position));
    // sizeof must name the member array, since the parameter is a pointer. A null argument keeps
    // the last value.
    if (position) std::memcpy(cameraPosition, position, sizeof cameraPosition);
}

void RecordingPts::ptsSetCameraVelocity(const float velocity[3]) {
    call("ptsSetCameraVelocity " + callVector(velocity));
    if (velocity) std::memcpy(cameraVelocity, velocity, sizeof cameraVelocity);
}

void RecordingPts::ptsSetCameraOrientation(const float matrix[9]) {
    call("ptsSetCameraOrientation " + callVector(matrix, 9));
    if (matrix) std::memcpy(cameraOrientation, matrix, sizeof cameraOrientation);
}

void RecordingPts::ptsSetWind(const float w[3]) {
    call("ptsSetWind " + callVector(w));
    if (w) std::memcpy(wind, w, sizeof wind);
}

void RecordingPts::ptsSetLightLevel(float level) {
    call("ptsSetLightLevel " + callNumber(level));
    lightLevel = level;
}

int32_t RecordingPts::ptsStartEmitter(EffectHandle* handle, int32_t typeIndex,
                                      const EffectStartRecord* record, float timeOffset) {
    return start(false, handle, typeIndex, record, timeOffset);
}

int32_t RecordingPts::ptsStartEffect(EffectHandle* handle, int32_t typeIndex, const EffectStartRecord* record,
                                     float timeOffset) {
    return start(true, handle, typeIndex, record, timeOffset);
}

int32_t RecordingPts::start(bool effect, EffectHandle* handle, int32_t typeIndex,
                            const EffectStartRecord* record, float timeOffset) {
    Start s{};
    s.effect = effect;
    s.type = typeIndex;
    s.given = handle ? *handle : kNoEffect;
    if (record) s.record = *record;
    s.timeOffset = timeOffset;
    const auto& types = effect ? effectTypes : emitterTypes;
    const bool alive = std::find(live.begin(), live.end(), s.given) != live.end();
    if (handle == nullptr) {
        s.result = 0;
    } else if (alive) {
        // The live test comes before the refusal tests, so a live handle yields 1 even with a null
        // record or while refuseStarts is set.
        s.result = 1;
    } else if (refuseStarts || record == nullptr || !(record->scale > 0.0f) || typeIndex < 0 ||
               typeIndex >= static_cast<int32_t>(types.size())) {
        *handle = kNoEffect;
        // With two listed types, indices 0 and 1 pass and 2 ends here. The negated scale
        // comparison also refuses NaN.
        s.result = 0;
    } else {
        *handle = nextHandle_;
        // Handles run 0x10000, 0x20000, 0x30000, and so on; end() does not give one back for
        // reuse.
        nextHandle_ += 0x10000;
        live.push_back(*handle);
        s.fresh = true;
        s.result = 1;
    }
    // Read after the branches, so it holds what the caller gets back, while given holds the value
    // on entry.
    s.handle = handle ? *handle : kNoEffect;
    starts.push_back(s);
    return s.result;
}

void RecordingPts::ptsUpdate(float dt) { call("ptsUpdate " + callNumber(dt)); }

void RecordingPts::ptsRender() { call("ptsRender"); }

void RecordingPts::end(EffectHandle handle) {
    live.erase(std::remove(live.begin(), live.end(), handle), live.end());
}

std::vector<RecordingPts::Start> RecordingPts::effectStarts() const {
    std::vector<Start> out;
    for (const Start& s : starts)
        if (s.effect) out.push_back(s);
    return out;
}

std::vector<RecordingPts::Start> RecordingPts::emitterStarts() const {
    std::vector<Start> out;
    for (const Start& s : starts)
        if (!s.effect) out.push_back(s);
    return out;
}

std::vector<std::string> RecordingPts::callsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : calls)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

int32_t RecordingPts::find(const std::vector<std::string>& names, const char* name) {
    // Must come first, because building a std::string from null is undefined.
    if (name == nullptr || *name == '\0') return -1;
    auto it = std::find(names.begin(), names.end(), std::string(name));
    return it == names.end() ? -1 : static_cast<int32_t>(it - names.begin());
}

}  // namespace testkit
