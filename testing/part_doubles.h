// Bases of the object doubles: an order part that takes no order and answers nothing, and a motion
// state that keeps what is set. A double derives from them next to GameObject, overrides what its
// tests look at and answers getInterface itself.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/interfaces/object_parts.h"

namespace testkit {

// Every order is refused, every query answers 0, the order kind -1 and the targets no object.
class IdleOrderPart : public AIOrderPart {
public:
    int32_t getOrderKind() override { return -1; }
    int32_t giveOrder(int32_t, int32_t) override { return 0; }
    int32_t getOrder(int32_t*) override { return 0; }
    int32_t executeCommand(int32_t, int32_t, void*) override { return 0; }
    int32_t changeTarget(ObjectHandle) override { return 0; }
    int32_t offerThreat(ObjectHandle) override { return 0; }
    ObjectHandle getTargetID() override { return kNoObject; }
    ObjectHandle getSecondTargetID() override { return kNoObject; }
    ObjectHandle getPlayerTargetID() override { return kNoObject; }
    int32_t groupQuery() override { return 0; }
    void setWaypoint(int32_t) override {}
    int32_t getWaypoint() override { return 0; }
    int32_t isWaypointReached(int32_t, const double[3]) override { return 0; }
    int32_t getWaypointPosition(int32_t, double[3]) override { return 0; }
    int32_t getWaypointRecord(int32_t, void**) override { return 0; }
    float groupFloatA(int32_t) override { return 0.0f; }
    float groupFloatB(int32_t) override { return 0.0f; }
    int32_t getCurrentWaypointPosition(double[3]) override { return 0; }
    int32_t getCurrentWaypointRecord(void**) override { return 0; }
    float groupFloatC() override { return 0.0f; }
    float groupFloatD() override { return 0.0f; }
    void setWaypointSource(ObjectHandle) override {}
    void setVector(const float[3]) override {}
    void setValue(float) override {}
    float getMaximumRange() override { return 0.0f; }
    float getSecondMaximum() override { return 0.0f; }
    int32_t scoreTargetByID(ObjectHandle) override { return 0; }
    int32_t scoreThreatByID(ObjectHandle) override { return 0; }
};

// Position, velocity and orientation as fields that the setters write; the angles are a field a
// test sets (zero unless set) and setting them does nothing.
class StoredMotion : public MotionState {
public:
    StoredMotion() = default;
    StoredMotion(const DVec3& p, const Vec3& v, const Matrix3& m)
        : position(p), velocity(v), orientation(m) {}

    void getPosition(DVec3* out) override { *out = position; }
    void getVelocity(Vec3* out) override { *out = velocity; }
    void getOrientation(Matrix3* out) override { *out = orientation; }
    void getForwardVector(Vec3* out) override { *out = orientation.forward; }
    void getAngles(Vec3* out) override { *out = angles; }
    void setPosition(const DVec3* p) override { position = *p; }
    void setVelocity(const Vec3* v) override { velocity = *v; }
    void setOrientationMatrix(const Matrix3* m) override { orientation = *m; }
    void setAngles(const Vec3*) override {}

    DVec3 position{};
    Vec3 velocity{};
    Matrix3 orientation{};
    Vec3 angles{};  // what getAngles answers (pitch, heading, roll); setAngles leaves it
};

// An information part with a name, a type name, a speed, a heading and typed values from tables a
// test fills; ids the tables lack answer 0, the other queries 0, null or -1.
class TableInfo : public ObjectInfo {
public:
    const char* getName() override { return name.c_str(); }
    const char* getTypeFullName() override { return typeFullName.empty() ? nullptr : typeFullName.c_str(); }
    int32_t getInfoId() override { return -1; }
    void getTypeRecord(void** out) override {
        if (out != nullptr) *out = nullptr;
    }
    float getForwardSpeed() override { return forwardSpeed; }
    float getHeading() override { return heading; }
    float getFloatValue(int32_t id) override {
        const auto it = floatValues.find(id);
        return it != floatValues.end() ? it->second : 0.0f;
    }
    int32_t getProperty(int32_t id) override {
        const auto it = properties.find(id);
        return it != properties.end() ? it->second : 0;
    }
    int32_t queryValue(int32_t) override { return 0; }
    int32_t queryPair(int32_t, int32_t) override { return 0; }

    std::string name;
    std::string typeFullName;  // empty: null
    float forwardSpeed = 0.0f;
    float heading = 0.0f;
    std::map<int32_t, float> floatValues;   // getFloatValue by id (1: height above the ground)
    std::map<int32_t, int32_t> properties;  // getProperty by id
};

// A sensor target that answers what a test sets: a position, a radar cross-section, a close visible
// distance, a jammer and its noise and deceptive jamming; every radar illumination and every decoy
// offered is written down. The other
// answers are the object framework's plain ones (visible distance 0, signatures 1, no radar of its
// own).
class AnsweringTarget : public SensorTargetPart {
public:
    struct Illumination {
        ObjectHandle emitter;
        int32_t level;
        bool operator==(const Illumination& o) const { return emitter == o.emitter && level == o.level; }
    };

    void getTargetPosition(double out[3]) override {
        out[0] = targetPosition.x;
        out[1] = targetPosition.y;
        out[2] = targetPosition.z;
    }
    void getSensorPoint(double out[3]) override { getTargetPosition(out); }
    void getHeatSourcePosition(const double[3], double out[3]) override { getTargetPosition(out); }
    void getAimPoint(double out[3], const double[3]) override { getTargetPosition(out); }
    float getVisibleDistance() override { return 0.0f; }
    float getCloseVisibleDistance() override { return closeVisibleDistance; }
    float getInfraredSignature(const double[3]) override { return 1.0f; }
    float getRadarCrossSection(const double[3]) override { return radarCrossSection; }
    float getRadarSignalAt(const double[3]) override { return radarSignal; }
    int32_t getTrackState() override { return trackState; }
    int32_t getTargetFlagsB() override { return 0; }
    ObjectHandle getTrackedObjectId() override { return trackedObject; }
    void notifyRadarIllumination(ObjectHandle emitter, int32_t level) override {
        illuminations.push_back(Illumination{emitter, level});
    }
    void markDetected() override {}
    int getLastDetectedPosition(double[3]) override { return 0; }
    int32_t isJammerOn() override { return jammerOn; }
    float getNoiseJamming(const double[3]) override { return noiseJamming; }
    float getDeceptiveJamming(const double[3]) override { return deceptiveJamming; }
    void noticeA(int32_t, int32_t, int32_t) override {}
    void offerDecoy(ObjectHandle tracked, int32_t kind, ObjectHandle decoy) override {
        decoysOffered.push_back(OfferedDecoy{tracked, kind, decoy});
    }

    struct OfferedDecoy {
        ObjectHandle tracked;
        int32_t kind;
        ObjectHandle decoy;
        bool operator==(const OfferedDecoy& o) const {
            return tracked == o.tracked && kind == o.kind && decoy == o.decoy;
        }
    };
    DVec3 targetPosition{};
    float radarCrossSection = 1.0f;
    float closeVisibleDistance = 0.0f;
    int32_t jammerOn = 0;
    float deceptiveJamming = 0.0f;
    float noiseJamming = 0.0f;
    // The object's own radar: its signal at any point, its track state (0 none, 1 search, 2 track,
    // 3 lock) and the object it tracks.
    float radarSignal = 0.0f;
    int32_t trackState = 0;
    ObjectHandle trackedObject = kNoObject;
    std::vector<Illumination> illuminations;
    std::vector<OfferedDecoy> decoysOffered;
};

// A view part: the eye frame and eye position a test sets, the look limits it sets (answered only
// with `hasLimits`; the angles asked with are kept), and every drawCockpit written down.
class FixedViewPart : public ViewPart {
public:
    struct CockpitCall {
        int32_t value;
        int32_t flag;
        bool operator==(const CockpitCall& o) const { return value == o.value && flag == o.flag; }
    };

    void getViewOrientation(float out[9]) override {
        for (int i = 0; i < 9; ++i) out[i] = eyeFrame[i];
    }
    void getEyePosition(double out[3]) override {
        for (int i = 0; i < 3; ++i) out[i] = eye[i];
    }
    void drawCockpit(int32_t value, int32_t flag) override {
        cockpitCalls.push_back(CockpitCall{value, flag});
    }
    // a, b, c, d: the heading maximum and minimum, the pitch maximum and minimum.
    int getViewLimits(const float angles[3], float* a, float* b, float* c, float* d) override {
        if (!hasLimits) return 0;
        for (int i = 0; i < 3; ++i) limitAngles[i] = angles[i];
        *a = limits[0];
        *b = limits[1];
        *c = limits[2];
        *d = limits[3];
        return 1;
    }

    float eyeFrame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double eye[3] = {};
    bool hasLimits = false;
    float limits[4] = {};
    float limitAngles[3] = {};
    std::vector<CockpitCall> cockpitCalls;
};

// A vehicle part whose body-frame velocity a test sets; forces and moments are dropped.
class BodyVelocityPart : public VehiclePart {
public:
    void setPresetForce(const Vec3*) override {}
    void addForce(const Vec3*) override {}
    void addForceAtPoint(const Vec3*, const Vec3*) override {}
    void addMoment(const Vec3*) override {}
    void getWorldAcceleration(Vec3* out) override { *out = Vec3{0, 0, 0}; }
    void getBodyVelocity(Vec3* out) override { *out = bodyVelocity; }
    void getBodyAcceleration(Vec3* out) override { *out = Vec3{0, 0, 0}; }
    void getAngularVelocity(Vec3* out) override { *out = Vec3{0, 0, 0}; }
    void getAngularAcceleration(Vec3* out) override { *out = Vec3{0, 0, 0}; }
    void setBodyVelocity(const Vec3* v) override { bodyVelocity = *v; }
    void setAngularVelocity(const Vec3*) override {}

    Vec3 bodyVelocity{};
};

// A collision part with a bounding radius a test sets that collides with nothing.
class RadiusCollision : public CollisionPart {
public:
    int checksCollisions() override { return 0; }
    float getBoundingRadius() override { return boundingRadius; }
    int containsPoint(const double[3]) override { return 0; }
    int intersectSegment(const double[3], const double[3], double[3]) override { return 0; }
    int segmentCrosses(const double[3], const double[3]) override { return 0; }
    int acceptsCollision(ObjectHandle) override { return 0; }
    void onCollision(ObjectHandle) override {}

    float boundingRadius = 0.0f;
};

}  // namespace testkit
