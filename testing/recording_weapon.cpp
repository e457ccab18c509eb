/*
 * Plays the weapon's side of being mounted, released and guided. The order of calls matters: the
 * carrier must be set before setAttached(0) for the release to count as a launch, and only a
 * setTarget after that sends command 5. The end of the flight is reported with command 6 only when
 * that step was reached.
 */
#include "testing/recording_weapon.h"

#include <cstdio>
#include <cstring>

namespace testkit {

namespace {

void tellCarrier(GameObject* carrier, int32_t code) {
    void* part = nullptr;
    // The command is dropped silently when the carrier is null, inactive or has no AI order part;
    // callers get no sign of it.
    if (carrier == nullptr || carrier->isActive() == 0 ||
        carrier->getInterface(kInterfaceAIOrder, &part) == 0)
        return;
    static_cast<AIOrderPart*>(part)->executeCommand(code, -1, nullptr);
}

}  // namespace

int RecordingWeapon::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    // Each cast picks the matching base part before the pointer becomes void*. The parts can lie
    // at different addresses, so the receiver must cast back to exactly that type.
    switch (kind) {
    case kInterfaceObject:
    case kInterfaceGameObject: *out = static_cast<GameObject*>(this); return 1;
    case kInterfaceMotionState: *out = static_cast<MotionState*>(this); return 1;
    case kInterfaceStoreMount: *out = static_cast<StoreMountPart*>(this); return 1;
    case kInterfaceGuidedWeapon: *out = static_cast<GuidedWeaponPart*>(this); return 1;
    default: *out = nullptr; return 0;
    }
}

void RecordingWeapon::setAttached(int flag) {
    calls.push_back("setAttached " + std::to_string(flag));
    attached = flag;
    // The launcher's id is copied now so that it outlasts a later setCarrier(nullptr). Attaching
    // again does not clear `launched`.
    if (flag == 0 && carrier != nullptr) {
        launched = true;
        launcherId = carrier->getObjectID();
    }
}

void RecordingWeapon::setCarrier(GameObject* object) {
    calls.push_back("setCarrier " + std::to_string(object != nullptr ? object->getObjectID() : kNoObject));
    carrier = object;
}

void RecordingWeapon::setFollowCarrier(int flag) {
    calls.push_back("setFollowCarrier " + std::to_string(flag));
    follow = flag;
}

void RecordingWeapon::setMountOffset(const float offset[3]) {
    std::memcpy(mountOffset, offset, sizeof mountOffset);
}

void RecordingWeapon::setMountOrientation(const float m[9]) {
    std::memcpy(mountOrientation, m, sizeof mountOrientation);
}

void RecordingWeapon::getMountOffset(float out[3]) { std::memcpy(out, mountOffset, sizeof mountOffset); }

void RecordingWeapon::setTarget(ObjectHandle id) {
    calls.push_back("setTarget " + std::to_string(id));
    target = id;
    if (guided && launched && !toldCarrier && carrier != nullptr) {
        // Set before the command goes out, so neither a later change of target nor a setTarget
        // made by the carrier while handling it sends 5 again.
        toldCarrier = true;
        tellCarrier(carrier, 5);
    }
}

void RecordingWeapon::jam(float strength) {
    char text[48];
    std::snprintf(text, sizeof text, "jam %g", static_cast<double>(strength));
    calls.emplace_back(text);
}

void RecordingWeapon::decoy(int32_t kind, ObjectHandle decoyId) {
    calls.push_back("decoy " + std::to_string(kind) + " " + std::to_string(decoyId));
}

void RecordingWeapon::end() {
    if (toldCarrier) tellCarrier(carrier, 6);
    toldCarrier = false;
    active_ = 0;
}

}  // namespace testkit
