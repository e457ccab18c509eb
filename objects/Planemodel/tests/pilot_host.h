// PilotHost: an aircraft as its AI pilot sees it, without the aircraft's dynamics, for the pilot's
// tests and benchmarks: its state, rigid body, flight state and 16 control values, a type record
// (cruise speed 200 m/s), an order part that writes down the requests the pilot sends its own
// aircraft (and answers with its pilot's order), a motion state over the body and a damage part over
// the state. start() places it at (kX, kY) facing +y in level flight and sets the pilot up.
#pragma once

#include <vector>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/creator_link.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "testing/part_doubles.h"

namespace planetest {

// Where the hosts fly, well inside the test terrain.
inline constexpr double kX = 50000.0, kY = 50000.0;

// A creator link giving the pilot its skill level and a think interval of 4 s.
class SkillLink final : public CreatorLink {
public:
    explicit SkillLink(int32_t level) : level_(level) {}
    float getThinkInterval() override { return 4.0f; }
    int32_t getLevel() override { return level_; }

private:
    int32_t level_;
};

// An aircraft as the pilot sees it: its state, rigid body, flight state and control values, the
// type record, an order part that writes down the requests the pilot sends its own aircraft (and
// answers with its pilot's order), a motion state over the body and a damage part over the state.
class PilotHost final : public GameObject,
                        public testkit::TableInfo,
                        public testkit::IdleOrderPart,
                        public MotionState,
                        public DamagePart {
public:
    PilotHost() {
        active_ = 1;
        type.flightControl.cruiseSpeed = 200.0f;
        state.object = this;
        state.body = &body;
        state.typeData = &flight;
        state.stepTime = 0.1f;
        flight.controls = controls;
        flight.controlCount = 16;
        flight.heightAboveGround = 2000.0f;
        flight.inverseStepTime = 10.0f;
        flight.flags = kFlightAirborne;
        body.setAngles(Vec3{0.0f, 0.0f, 0.0f});
    }
    void start(GameObject* group, double z = 2000.0) {
        body.position = DVec3{kX, kY, z};
        flight.altitude = static_cast<float>(z);
        pilot.initAI(&state, group);
    }
    int getInterface(int32_t kind, void** out) override {
        if (out == nullptr) return 0;
        switch (kind) {
        case kInterfaceObjectInfo: *out = static_cast<ObjectInfo*>(this); return 1;
        case kInterfaceMotionState: *out = static_cast<MotionState*>(this); return 1;
        case kInterfaceDamage: *out = static_cast<DamagePart*>(this); return 1;
        case kInterfaceAIOrder: *out = static_cast<AIOrderPart*>(this); return 1;
        default: return GameObject::getInterface(kind, out);
        }
    }
    void getTypeRecord(void** out) override { *out = &type; }
    int32_t executeCommand(int32_t command, int32_t a, void* b) override {
        requests.push_back(command);
        return pilot.handleRequest(command, a, b);
    }
    int32_t getOrder(int32_t* value) override { return pilot.getOrder(value); }
    void getPosition(DVec3* out) override { *out = body.position; }
    void getVelocity(Vec3* out) override { *out = body.worldVelocity; }
    void getOrientation(Matrix3* out) override { *out = body.orientation; }
    void getForwardVector(Vec3* out) override { *out = body.orientation.forward; }
    void getAngles(Vec3* out) override { *out = body.angles; }
    void setPosition(const DVec3* p) override { body.position = *p; }
    void setVelocity(const Vec3* v) override { body.worldVelocity = *v; }
    void setOrientationMatrix(const Matrix3* m) override { body.setOrientationMatrix(*m); }
    void setAngles(const Vec3* a) override { body.setAngles(*a); }
    int getDamageState() override { return state.damageState; }
    void setDamageState(int s) override { state.damageState = s; }
    void markRemoved() override {}
    void applyHit(const double[3], const double[3], float, ObjectHandle, int) override {}
    void applyBlast(const double[3], float, float, ObjectHandle, int, int) override {}
    int isInvulnerable() override { return 0; }
    void setInvulnerable(int) override {}

    bool sent(int32_t request) const {
        for (int32_t r : requests)
            if (r == request) return true;
        return false;
    }

    ObjectState state{};
    RigidBody body;
    FlightState flight{};
    float controls[16] = {};
    AircraftTypeRecord type;
    AircraftAIClass pilot;
    std::vector<int32_t> requests;
};

}  // namespace planetest
