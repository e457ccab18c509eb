// The cockpit of an aircraft: the seat the inside view looks from, the eye point with the head's
// spring movement (accelerations, roll rate, shake, looking around), the head-turn limits, the
// cockpit model of the seat with every instrument moved from the aircraft's state, and the gunsight.
// One per aircraft (its cockpit member); only the player's aircraft draws it. Game thread only.
#pragma once

#include <cstdint>

#include "objects/rigid_body.h"
#include "support/interfaces/aircraft_type.h"
#include "support/vector_math.h"

class ModelObject;
struct CockpitSeatData;
struct CockpitViewSettings;
struct FlightState;
struct InstrumentData;
struct ObjectState;
template <typename T>
class RecordArray;

// The look direction of the player's head in body axes (forward when nobody turns it); the view's
// look-around keys and the pilot's head turn it.
Vec3& cockpitLookDirection();

// The value of an instrument's Set pairs for v: v itself without pairs; one pair: 0 up to its value,
// then its position; more: the first position up to the first value, the last from the last value
// on, straight lines between.
float mapInstrumentValue(const InstrumentData& instrument, float v);

class AircraftCockpit final : public CockpitView {
public:
    AircraftCockpit();

    void attach(RecordArray<CockpitSeatData*>* seats, ObjectState* owner) override;
    void detach() override;
    int selectSeat(int32_t index) override;
    void releaseModel() override;
    int resetHead() override;
    void changeSeat(int32_t index) override;
    void getOrientation(float out[9]) override;
    void getEyePosition(double out[3]) override;
    void setHeadScale(float scale) override { headScale = scale; }
    void setShake(float amplitude, float rate) override {
        shakeAmplitude = amplitude;
        shakeRate = rate;
    }
    int getViewLimits(const float angles[3], float* maxYaw, float* minYaw, float* maxPitch,
                      float* minPitch) override;
    void updateHead() override;
    void draw(int flag) override;
    void updateInstruments() override;
    void drawGunsight(const float matrix[9], int flag) override;

    // The seats' points are body axes from the type's reference point; the rigid body's origin is
    // the centre of gravity, this far from it.
    void setCentreOfGravity(const Vec3& cg) { cg_ = cg; }
    // The type's stall speed (m/s), for the angle-of-attack indexer of the simple flight model.
    void setStallSpeed(float speed) { stallSpeed_ = speed; }
    // The [Views] head values; the type list's settings when attached, a test's own otherwise.
    void setViewSettings(const CockpitViewSettings* views) { views_ = views; }

    // One instrument's value and movement on the current model (exposed for the tests and the
    // benchmark).
    void moveInstrument(InstrumentData& instrument);

    Vec3 eyeOffset{};
    RigidBody head;
    ObjectState* owner = nullptr;
    ModelObject* model = nullptr;
    RecordArray<CockpitSeatData*>* seats = nullptr;
    CockpitSeatData* seat = nullptr;
    float shakeAmplitude = 0.0f;
    float shakeRate = 0.0f;
    float headScale = 1.0f;
    float shakePhase = 0.0f;
    FlightState* flight = nullptr;

private:
    // The values every instrument of a frame shares.
    struct FrameValues {
        float pitch, heading, roll;
        float bearing, distance, course;
        int32_t hours, minutes, seconds;
    };
    void frameValues(FrameValues& out) const;
    // v of the instrument; false when the instrument has no value this frame (skipped).
    bool instrumentValue(InstrumentData& d, const FrameValues& f, float* v, bool* onOff);
    void applyMovement(const InstrumentData& d, const FrameValues& f, float v, bool onOff);
    void altimeterDrums(InstrumentData& d, float* v);
    float counterWheel(const InstrumentData& d, double u, double divisor, float carry, int wheel);

    const CockpitViewSettings* views_ = nullptr;
    Vec3 cg_{};
    float stallSpeed_ = 0.0f;
    FrameValues frame_{};
};
