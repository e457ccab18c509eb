// A player vehicle for the tests of the flight's own code (the flight engine, views, the head-up
// display): a GameObject that hands out its information part (properties a test sets), its motion
// state (position, velocity, orientation fields), its order part (commands written down, the
// current target from a field) and its view part (cockpit draws written down). Active from the
// start; every other part and query answers null, 0 or -1.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "testing/part_doubles.h"

namespace testkit {

class FakePlayer final : public GameObject,
                         public ObjectInfo,
                         public StoredMotion,
                         public IdleOrderPart,
                         public ViewPart {
public:
    FakePlayer() : StoredMotion({0.0, 0.0, 1000.0}, {0.0f, 100.0f, 0.0f}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}) {
        active_ = 1;
    }

    int getInterface(int32_t kind, void** out) override;

    // ObjectInfo
    const char* getName() override { return "Player"; }
    const char* getTypeFullName() override { return "Player"; }
    int32_t getInfoId() override { return 0; }
    void getTypeRecord(void** out) override;
    float getForwardSpeed() override { return velocity.y; }
    float getHeading() override { return 0.0f; }
    float getFloatValue(int32_t) override { return 0.0f; }
    int32_t getProperty(int32_t id) override;
    int32_t queryValue(int32_t) override { return 0; }
    int32_t queryPair(int32_t, int32_t) override { return 0; }

    // AIOrderPart
    int32_t executeCommand(int32_t code, int32_t objectId, void* argument) override;
    ObjectHandle getTargetID() override { return target; }

    // ViewPart
    void getViewOrientation(float out[9]) override;
    void getEyePosition(double out[3]) override;
    void drawCockpit(int32_t value, int32_t flag) override;
    int getViewLimits(const float[3], float*, float*, float*, float*) override { return 0; }

    std::map<int32_t, int32_t> properties;  // getProperty answers; -1 for others
    ObjectHandle target = kNoObject;
    std::vector<std::string> calls;  // "executeCommand 63 -1", "drawCockpit 0 0"
};

}  // namespace testkit
