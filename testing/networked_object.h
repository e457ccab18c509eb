// A network object double: a root object with a motion state that keeps what is set (angles too),
// a network part whose two data blocks are plain numbers a test sets and that writes down what the
// network layer asks of it, and on request a vehicle part that keeps its angular velocity. Each
// update moves it by its velocity. Header only: the network module's test object type builds it in a
// module, and the tests use it directly over the object manager double.
//
// Blocks: the primary block is two int32 (`primary`), the secondary one int32 (`secondary`); the
// owner's writes answer 1 when the buffer held other values (and then copy them), 0 otherwise; with
// no buffer the primary write answers whether the object is active (with `alwaysThere`, 1 whatever
// the object's state, as a type without an answer of its own does). Events: "mark network",
// "mark remote", "primary A B", "secondary A", "message TYPE SIZE".
//
// Removal as the object framework does it: the object manager's removal pass asks an inactive
// object whether it can go, and the object releases what it holds there while its slot keeps it.
// Any later call of the network part or the motion setters (but the liveness question, the primary
// write without a buffer) is written down as "OPERATION after release": on a real object it would
// read or write released memory.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"

namespace testkit {

class NetworkedObject : public GameObject, public MotionState, public NetworkObjectPart, public VehiclePart {
public:
    explicit NetworkedObject(bool vehicle = true, bool network = true)
        : vehicle_(vehicle), network_(network) {
        active_ = 1;
    }

    int getInterface(int32_t kind, void** out) override {
        if (out == nullptr) return 0;
        switch (kind) {
        case kInterfaceObject: *out = this; return 1;
        case kInterfaceMotionState: *out = static_cast<MotionState*>(this); return 1;
        case kInterfaceNetworkObject:
            *out = network_ ? static_cast<NetworkObjectPart*>(this) : nullptr;
            break;
        case kInterfaceVehicle: *out = vehicle_ ? static_cast<VehiclePart*>(this) : nullptr; break;
        default: return GameObject::getInterface(kind, out);
        }
        return *out != nullptr ? 1 : 0;
    }
    void update(float dt) override {
        position.x += static_cast<double>(velocity.x) * dt;
        position.y += static_cast<double>(velocity.y) * dt;
        position.z += static_cast<double>(velocity.z) * dt;
    }
    int setRemoved(int removed) override {
        removedCalls += removed != 0 ? 1 : 0;
        return GameObject::setRemoved(removed);
    }
    int isRemovable() override {
        if (active_ == 0) released = true;
        return GameObject::isRemovable();
    }

    // MotionState.
    void getPosition(DVec3* out) override { *out = position; }
    void getVelocity(Vec3* out) override { *out = velocity; }
    void getOrientation(Matrix3* out) override { *out = Matrix3{}; }
    void getForwardVector(Vec3* out) override { *out = Vec3{0.0f, 1.0f, 0.0f}; }
    void getAngles(Vec3* out) override { *out = angles; }
    void setPosition(const DVec3* p) override {
        use("position");
        position = *p;
        ++positionSets;
    }
    void setVelocity(const Vec3* v) override {
        use("velocity");
        velocity = *v;
        ++velocitySets;
    }
    void setOrientationMatrix(const Matrix3*) override {}
    void setAngles(const Vec3* a) override {
        use("angles");
        angles = *a;
    }

    // NetworkObjectPart.
    void handleNetworkMessage(int32_t type, const void*, int32_t size) override {
        use("message");
        note("message " + std::to_string(type) + " " + std::to_string(size));
    }
    int32_t getStateSizeA() override { return 4; }
    int32_t writeStateA(void* buffer) override {
        use("secondary write");
        if (std::memcmp(buffer, &secondary, 4) == 0) return 0;
        std::memcpy(buffer, &secondary, 4);
        return 1;
    }
    void readStateA(const void* buffer) override {
        use("secondary read");
        std::memcpy(&secondary, buffer, 4);
        note("secondary " + std::to_string(secondary));
    }
    int32_t getStateSizeB() override { return 8; }
    int32_t writeStateB(void* buffer) override {
        if (buffer == nullptr) return alwaysThere ? 1 : active_;
        use("primary write");
        if (std::memcmp(buffer, primary, 8) == 0) return 0;
        std::memcpy(buffer, primary, 8);
        return 1;
    }
    void readStateB(const void* buffer) override {
        use("primary read");
        std::memcpy(primary, buffer, 8);
        note("primary " + std::to_string(primary[0]) + " " + std::to_string(primary[1]));
    }
    void markNetworkObject() override { note("mark network"); }
    void markRemoteObject() override { note("mark remote"); }
    float getUpdateInterval() override { return interval; }

    // VehiclePart: the angular velocity is kept; the rest does nothing.
    void setPresetForce(const Vec3*) override {}
    void addForce(const Vec3*) override {}
    void addForceAtPoint(const Vec3*, const Vec3*) override {}
    void addMoment(const Vec3*) override {}
    void getWorldAcceleration(Vec3* out) override { *out = Vec3{}; }
    void getBodyVelocity(Vec3* out) override { *out = velocity; }
    void getBodyAcceleration(Vec3* out) override { *out = Vec3{}; }
    void getAngularVelocity(Vec3* out) override { *out = turnRate; }
    void getAngularAcceleration(Vec3* out) override { *out = Vec3{}; }
    void setBodyVelocity(const Vec3*) override {}
    void setAngularVelocity(const Vec3* rate) override {
        use("turn rate");
        turnRate = *rate;
    }

    void kill() { active_ = 0; }
    bool has(const std::string& event) const {
        for (const std::string& e : events)
            if (e == event) return true;
        return false;
    }
    // The events written down after the release.
    std::vector<std::string> afterRelease() const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.size() > 14 && e.compare(e.size() - 14, 14, " after release") == 0) out.push_back(e);
        return out;
    }

    std::string name;
    DVec3 position{};
    Vec3 velocity{};
    Vec3 angles{};
    Vec3 turnRate{};
    int32_t primary[2] = {};
    int32_t secondary = 0;
    float interval = 0.1f;
    bool alwaysThere = false;
    int positionSets = 0;
    int velocitySets = 0;
    int removedCalls = 0;
    bool released = false;
    std::vector<std::string> events;

private:
    void note(const std::string& event) { events.push_back(event); }
    void use(const char* operation) {
        if (released) note(std::string(operation) + " after release");
    }
    bool vehicle_;
    bool network_;
};

}  // namespace testkit
