// A weapon object for the tests of the code that carries and launches weapons (ground launchers,
// aircraft stations): a game object with a stored motion state, a store mount part and a guided
// weapon part that write every call down and keep what they are told. Released from a carrier
// (setAttached 0), it counts as launched by that carrier; given a target after its launch, it tells
// the carrier that a guided weapon of its flies (executeCommand 5), and `end` tells it that it ended
// (6), as a guided missile does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "testing/part_doubles.h"

namespace testkit {

class RecordingWeapon : public GameObject,
                        public StoredMotion,
                        public StoreMountPart,
                        public GuidedWeaponPart {
public:
    RecordingWeapon() { active_ = 1; }

    int getInterface(int32_t kind, void** out) override;

    // StoreMountPart
    int isAttached() override { return attached; }
    void setAttached(int flag) override;
    void setCarrier(GameObject* object) override;
    ObjectHandle getCarrierId() override { return carrier != nullptr ? carrier->getObjectID() : kNoObject; }
    int getFollowCarrier() override { return follow; }
    void setFollowCarrier(int flag) override;
    void setMountOffset(const float offset[3]) override;
    void setMountOrientation(const float m[9]) override;
    void getMountOffset(float out[3]) override;
    ModelObject* getMountModel() override { return model; }

    // GuidedWeaponPart
    void setTarget(ObjectHandle id) override;
    ObjectHandle getTargetId() override { return target; }
    void jam(float strength) override;
    void decoy(int32_t kind, ObjectHandle decoyId) override;

    // The flight is over: the carrier hears of it (when it was told of the launch) and the weapon
    // becomes inactive.
    void end();

    GameObject* carrier = nullptr;
    int attached = 0;
    int follow = 1;
    float mountOffset[3] = {0.0f, 0.0f, 0.0f};
    float mountOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ModelObject* model = nullptr;  // the model a test gives the weapon (not owned)
    ObjectHandle target = kNoObject;
    bool launched = false;
    ObjectHandle launcherId = kNoObject;  // the carrier at the launch
    bool toldCarrier = false;
    // Tell the carrier of the flight (commands 5 and 6) as a guided missile does.
    bool guided = true;
    std::vector<std::string> calls;
};

}  // namespace testkit
