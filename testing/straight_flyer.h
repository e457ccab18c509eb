// An aircraft for the tests of sensors and weapons: an active game object that flies a straight line
// at a constant velocity (each update moves it), with the parts that sensors and weapons read: its
// motion state, an information part whose height above the ground is its height over a ground level
// a test sets (or a table value), a sensor-target part at its position with the radar cross-section,
// visible distance and jammer a test sets (illuminations written down), and a damage part whose state
// a test sets and that writes down every blast and hit. When `networked`, it is also a network object
// for a real network layer: its one state block is its object flags (written when they changed), its
// motion goes ten times a second and the object messages it gets are written down by type. Header
// only.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "testing/part_doubles.h"

namespace testkit {

class StraightFlyer : public GameObject,
                      public StoredMotion,
                      public TableInfo,
                      public AnsweringTarget,
                      public DamagePart,
                      public NetworkObjectPart {
public:
    struct Blast {
        double position[3];
        float energy;
        float maxDistanceSquared;
        ObjectHandle attacker;
        int weapon;
    };

    StraightFlyer() { active_ = 1; }

    int getInterface(int32_t kind, void** out) override {
        if (out == nullptr) return 0;
        switch (kind) {
        case kInterfaceObject:
        case kInterfaceGameObject: *out = static_cast<GameObject*>(this); return 1;
        case kInterfaceObjectInfo: *out = static_cast<ObjectInfo*>(this); return 1;
        case kInterfaceMotionState: *out = static_cast<MotionState*>(this); return 1;
        case kInterfaceDamage: *out = static_cast<DamagePart*>(this); return 1;
        case kInterfaceSensorTarget: *out = static_cast<SensorTargetPart*>(this); return 1;
        case kInterfaceNetworkObject:
            *out = networked ? static_cast<NetworkObjectPart*>(this) : nullptr;
            return networked ? 1 : 0;
        default: *out = nullptr; return 0;
        }
    }
    void update(float dt) override {
        position.x += velocity.x * dt;
        position.y += velocity.y * dt;
        position.z += velocity.z * dt;
    }

    // ObjectInfo: the height above the ground level unless the table has a value for it.
    float getFloatValue(int32_t id) override {
        if (id == kInfoHeightAboveGround && floatValues.count(id) == 0)
            return static_cast<float>(position.z - groundLevel);
        return TableInfo::getFloatValue(id);
    }
    // SensorTargetPart at the motion state's position.
    void getTargetPosition(double out[3]) override {
        out[0] = position.x;
        out[1] = position.y;
        out[2] = position.z;
    }
    float getVisibleDistance() override { return visibleDistance; }

    // DamagePart
    int getDamageState() override { return damageState; }
    void setDamageState(int s) override { damageState = s; }
    void markRemoved() override { damageState = 5; }
    void applyHit(const double[3], const double[3], float, ObjectHandle, int) override { ++hits; }
    void applyBlast(const double p[3], float energy, float maxDistanceSquared, ObjectHandle attacker,
                    int weapon, int) override {
        blasts.push_back(Blast{{p[0], p[1], p[2]}, energy, maxDistanceSquared, attacker, weapon});
    }
    int isInvulnerable() override { return 0; }
    void setInvulnerable(int) override {}

    // NetworkObjectPart
    void handleNetworkMessage(int32_t type, const void*, int32_t) override { messages.push_back(type); }
    int32_t getStateSizeA() override { return 0; }
    int32_t writeStateA(void*) override { return 0; }
    void readStateA(const void*) override {}
    int32_t getStateSizeB() override { return 4; }
    int32_t writeStateB(void* buffer) override {
        if (buffer == nullptr) return active_;
        const ObjectFlags flags = getObjectFlags();
        if (std::memcmp(buffer, &flags, 4) == 0) return 0;
        std::memcpy(buffer, &flags, 4);
        return 1;
    }
    void readStateB(const void* buffer) override {
        ObjectFlags flags = 0;
        std::memcpy(&flags, buffer, 4);
        setObjectFlags(flags | remoteFlag);
    }
    void markNetworkObject() override { setObjectFlags(getObjectFlags() | netFlag); }
    void markRemoteObject() override { setObjectFlags(getObjectFlags() | remoteFlag); }
    float getUpdateInterval() override { return 0.1f; }

    bool networked = false;
    ObjectFlags netFlag = 0;  // the NETOBJECT and REMOTEOBJECT bits the marks set
    ObjectFlags remoteFlag = 0;
    std::vector<int32_t> messages;  // object messages received, by type
    double groundLevel = 0.0;
    float visibleDistance = 20000.0f;
    int damageState = 0;
    int hits = 0;
    std::vector<Blast> blasts;
};

}  // namespace testkit
