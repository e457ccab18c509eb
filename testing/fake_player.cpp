/*
 * Stands in for the player's object: it hands out its own bases as parts, answers properties from
 * a table, and logs orders and cockpit draws as text. Position and orientation are read from its
 * stored motion fields.
 */
#include "testing/fake_player.h"

namespace testkit {

int FakePlayer::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    case kInterfaceGameObject: *out = static_cast<GameObject*>(this); break;
    case kInterfaceObjectInfo: *out = static_cast<ObjectInfo*>(this); break;
    case kInterfaceMotionState: *out = static_cast<MotionState*>(this); break;
    case kInterfaceAIOrder: *out = static_cast<AIOrderPart*>(this); break;
    case kInterfaceView: *out = static_cast<ViewPart*>(this); break;
    // An unknown kind clears the result, and the return value follows from that pointer.
    default: *out = nullptr;
    }
    return *out != nullptr ? 1 : 0;
}

void FakePlayer::getTypeRecord(void** out) {
    if (out != nullptr) *out = nullptr;
}

int32_t FakePlayer::getProperty(int32_t id) {
    auto it = properties.find(id);
    // -1 marks an id the table lacks.
    return it != properties.end() ? it->second : -1;
}

int32_t FakePlayer::executeCommand(int32_t code, int32_t objectId, void*) {
    calls.push_back("executeCommand " + std::to_string(code) + " " + std::to_string(objectId));
    return 0;
}

void FakePlayer::getViewOrientation(float out[9]) {
    // Copies nine floats in storage order, so the orientation must lie as consecutive floats from
    // right.x on.
    const float* m = &orientation.right.x;
    for (int i = 0; i < 9; ++i) out[i] = m[i];
}

void FakePlayer::getEyePosition(double out[3]) {
    out[0] = position.x;
    out[1] = position.y;
    out[2] = position.z;
}

void FakePlayer::drawCockpit(int32_t value, int32_t flag) {
    calls.push_back("drawCockpit " + std::to_string(value) + " " + std::to_string(flag));
}

}  // namespace testkit
