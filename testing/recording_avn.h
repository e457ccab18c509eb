// A double of the avionics AVN: every call written down by name, answers from fields a test sets
// (no radar: off, no target, no textures, unless a test sets them).
#pragma once

#include <string>
#include <vector>

#include "support/interfaces/avn.h"

namespace testkit {

class RecordingAvn final : public AvnInterface {
public:
    void avnLoadAvionicsData(const char* dataFile) override;
    void avnReleaseAvionics() override { note("avnReleaseAvionics"); }
    void avnSetOwnerObject(GameObject* owner) override;
    void avnUpdate(float dt) override;
    void avnHandleCommand(int command) override;
    int avnIsRadarOn() override { return note("avnIsRadarOn"), radarMode != kRadarOff ? 1 : 0; }
    int avnGetRadarMode() override { return note("avnGetRadarMode"), radarMode; }
    int avnGetTargetID() override { return note("avnGetTargetID"), targetId; }
    void avnGetTargetObject(GameObject** out) override;
    float avnGetTargetRange() override { return note("avnGetTargetRange"), targetRange; }
    int avnIsBoresightLock() override { return note("avnIsBoresightLock"), 0; }
    void avnDrawRadarDisplay() override { note("avnDrawRadarDisplay"); }
    int avnUpdateRWRWarning() override { return note("avnUpdateRWRWarning"), 0; }
    int avnGetRadarTexture() override { return note("avnGetRadarTexture"), radarTexture; }
    int avnGetRWRTexture() override { return note("avnGetRWRTexture"), rwrTexture; }
    int avnGetEOTexture() override { return note("avnGetEOTexture"), -1; }

    int countOf(const std::string& operation) const;

    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    GameObject* owner = nullptr;
    int radarMode = kRadarOff;
    int targetId = -1;
    float targetRange = -1.0f;
    GameObject* targetObject = nullptr;  // avnGetTargetObject
    int radarTexture = -1;
    int rwrTexture = -1;

private:
    void note(const std::string& call) {
        if (journal != nullptr) journal->emplace_back(call);
        calls.emplace_back(call);
    }
};

}  // namespace testkit
