// Radarplane: a test object type whose objects answer what the radar asks of aircraft and, under
// the player's control, carry the full avionics as the aircraft type will. Its objects fly straight
// and level at their creation heading and speed; they answer their motion state, an information
// part (name, heading, speed, float 1 the height above a flat ground at 0, integer 35 = 0) and a
// sensor-target part (operation 1 the position, 8 a cross-section of 1, 13 noted). The object
// under the player's control loads the Avionics module, gives it the avionics data file
// (RADARPLANE_AVIONICS_DATA, from the working folder), steps it in its update, forwards the radar
// controls RADAR_POWER .. RADAR_BREAK_LOCK as commands 24 .. 33, and logs every change of the radar's
// mode and target ("Radarplane: radar mode M target NAME"). When the tests register "REC" it notes
// creations and the first radar illumination of each object.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "services/Entityhub/tests/modules/test_object_type_api.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_create_params.h"
#include "support/interfaces/object_parts.h"
#include "support/module_entry.h"
#include "support/strings.h"

#ifndef RADARPLANE_AVIONICS_DATA
// A build that defines this macro first points the plane at another data file; the text goes
// unchanged to avnLoadAvionicsData.
#define RADARPLANE_AVIONICS_DATA "Models\\Swift\\SwiftRadar.ini"
#endif

namespace {

constexpr const char* kTag = "RPLN";
constexpr const char* kAvionicsModule = "Avionics";
// The order is the mapping: the name at index i is sent as command kFirstRadarCommand + i, so
// RADAR_LOCK at index 7 goes out as 31. A name inserted in the middle shifts the commands of those
// after it.
constexpr const char* kRadarControls[] = {"RADAR_POWER",           "RADAR_MODE_NEXT",  "RADAR_MODE_PREVIOUS",
                                          "RADAR_RANGE_UP",        "RADAR_RANGE_DOWN", "RADAR_TARGET_NEXT",
                                          "RADAR_TARGET_PREVIOUS", "RADAR_LOCK",       "RADAR_LOCK_ASSIGNED",
                                          "RADAR_BREAK_LOCK"};
// Must match the number of names above: it bounds the loops that index kRadarControls and sizes
// controls_.
constexpr int kRadarControlCount = 10;
constexpr int kFirstRadarCommand = 24;

// Stays null when no "REC" interface is registered, which is why note() tests it.
TypeRecorder* g_recorder = nullptr;

void note(const char* event) {
    if (g_recorder != nullptr) g_recorder->recNote("Radarplane", event);
}

// Declared ahead because getInterface hands out the type object, while the type's class creates
// RadarPlane and so has to come after it.
ObjectType* typeObject();

class RadarPlane final : public GameObject,
                         public MotionState,
                         public ObjectInfo,
                         public SensorTargetPart,
                         public PlayerControlPart {
public:
    // Stores the part in out and returns 1. Callers get a void pointer and cast it back to the
    // part's type, so with several bases each case must store the address of exactly that base;
    // the casts do this. The object case stores a plain this, which relies on GameObject staying
    // the first base.
    int getInterface(int32_t kind, void** out) override {
        if (out == nullptr) return 0;
        switch (kind) {
        case kInterfaceObject: *out = this; break;
        case kInterfaceObjectType: *out = typeObject(); break;
        case kInterfaceMotionState: *out = static_cast<MotionState*>(this); break;
        case kInterfaceObjectInfo: *out = static_cast<ObjectInfo*>(this); break;
        case kInterfaceSensorTarget: *out = static_cast<SensorTargetPart*>(this); break;
        case kInterfacePlayerControl: *out = static_cast<PlayerControlPart*>(this); break;
        default: return GameObject::getInterface(kind, out);
        }
        return 1;
    }
    // Fills the state from the creation parameters. An object created with null parameters is not
    // initialised by createObject and keeps its zeroed members.
    void onInit(const ObjectCreateParams* params) override {
        strCopy(name_, params->name, sizeof name_);
        position_ = params->position;
        heading_ = params->heading;
        speed_ = params->speed;
        // The heading is in radians, counted from +y towards +x: 0 gives the direction (0, 1), a
        // quarter turn gives (1, 0).
        const float s = std::sin(heading_), c = std::cos(heading_);
        // The second row is the same unit vector the velocity is built from, so the plane points
        // where it flies.
        orientation_ = Matrix3{{c, -s, 0.0f}, {s, c, 0.0f}, {0.0f, 0.0f, 1.0f}};
        velocity_ = Vec3{s * speed_, c * speed_, 0.0f};
        // Or-ed in, so flags already set on the object survive.
        objectFlags_ |= params->flags;
        active_ = 1;
        char text[160];
        std::snprintf(text, sizeof text, "create %s", name_);
        note(text);
    }
    // The avionics hold this object as their owner, so that tie is cut here in case the player
    // still has control.
    void onRelease() override { detachAvionics(); }
    // The position moves before the radar steps, so the radar works from this frame's place; at
    // speed 200 a dt of 0.05 moves it by 10. The report follows the step, so a change made in it
    // is logged in the same frame.
    void update(float dt) override {
        position_.x += velocity_.x * dt;
        position_.y += velocity_.y * dt;
        position_.z += velocity_.z * dt;
        if (avn_ == nullptr) return;
        avn_->avnUpdate(dt);
        reportRadar();
    }

    // MotionState.
    void getPosition(DVec3* out) override { *out = position_; }
    void getVelocity(Vec3* out) override { *out = velocity_; }
    void getOrientation(Matrix3* out) override { *out = orientation_; }
    void getForwardVector(Vec3* out) override { *out = orientation_.forward; }
    void getAngles(Vec3* out) override { *out = Vec3{0.0f, heading_, 0.0f}; }
    void setPosition(const DVec3* p) override { position_ = *p; }
    // Neither this nor setOrientationMatrix touches heading_ or speed_: getHeading, getAngles and
    // getForwardSpeed go on answering the creation values.
    void setVelocity(const Vec3* v) override { velocity_ = *v; }
    void setOrientationMatrix(const Matrix3* m) override { orientation_ = *m; }
    void setAngles(const Vec3*) override {}

    // ObjectInfo.
    const char* getName() override { return name_; }
    const char* getTypeFullName() override { return "Radar test aircraft"; }
    int32_t getInfoId() override { return -1; }
    void getTypeRecord(void** out) override { *out = nullptr; }
    float getForwardSpeed() override { return speed_; }
    float getHeading() override { return heading_; }
    float getFloatValue(int32_t id) override { return id == 1 ? static_cast<float>(position_.z) : 0.0f; }
    // The 0 for integer 35 lets the radar take its start mode when the owner is set; a non-zero
    // value would keep it off until the power command.
    int32_t getProperty(int32_t) override { return 0; }
    int32_t queryValue(int32_t) override { return 0; }
    int32_t queryPair(int32_t, int32_t) override { return 0; }

    // SensorTargetPart.
    void getTargetPosition(double out[3]) override {
        out[0] = position_.x;
        out[1] = position_.y;
        out[2] = position_.z;
    }
    void getSensorPoint(double out[3]) override { getTargetPosition(out); }
    void getHeatSourcePosition(const double[3], double out[3]) override { getTargetPosition(out); }
    void getAimPoint(double out[3], const double[3]) override { getTargetPosition(out); }
    float getVisibleDistance() override { return 0.0f; }
    float getCloseVisibleDistance() override { return 0.0f; }
    float getInfraredSignature(const double[3]) override { return 1.0f; }
    // The observer's point is ignored, so the echo is equally strong from every side.
    float getRadarCrossSection(const double[3]) override { return 1.0f; }
    float getRadarSignalAt(const double[3]) override { return 0.0f; }
    int32_t getTrackState() override { return 0; }
    int32_t getTargetFlagsB() override { return 0; }
    ObjectHandle getTrackedObjectId() override { return kNoObject; }
    // painted_ latches on the first call, so later illuminations, from other emitters too, are not
    // noted. The emitter is written as eight hex digits: handle 0x12 reads 00000012.
    void notifyRadarIllumination(ObjectHandle emitter, int32_t level) override {
        if (painted_) return;
        painted_ = true;
        char text[200];
        std::snprintf(text, sizeof text, "painted %s by %08X level %d", name_, static_cast<unsigned>(emitter),
                      level);
        note(text);
    }
    void markDetected() override {}
    int getLastDetectedPosition(double[3]) override { return 0; }
    int32_t isJammerOn() override { return 0; }
    float getNoiseJamming(const double[3]) override { return 0.0f; }
    float getDeceptiveJamming(const double[3]) override { return 0.0f; }
    void noticeA(int32_t, int32_t, int32_t) override {}
    void offerDecoy(ObjectHandle, int32_t, ObjectHandle) override {}

    // PlayerControlPart.
    void setPlayerControl(int on) override {
        // Repeating the same state does no harm: attaching returns early when already loaded, and
        // detaching tests what it holds.
        if (on)
            attachAvionics();
        else
            detachAvionics();
    }
    void onControl(int32_t controlId, int32_t) override {
        if (avn_ == nullptr) return;
        // Unbound entries are -1, and the test for >= 0 keeps a control id of -1 from matching
        // them. The loop does not stop at a match, so two names bound to one id both send their
        // commands.
        for (int i = 0; i < kRadarControlCount; ++i)
            if (controls_[i] >= 0 && controls_[i] == controlId)
                avn_->avnHandleCommand(kFirstRadarCommand + i);
    }
    float getControlValue(int32_t) override { return 0.0f; }
    void setControlValue(int32_t, float) override {}

private:
    void attachAvionics() {
        // loaded_ is tested as well because the library can be loaded while avn_ is null; loading
        // again would then be matched by only one dllFreeLibrary.
        if (avn_ != nullptr || loaded_) return;
        DllInterface* dll = moduleGlobals().dll;
        if (dll == nullptr || !dll->dllLoadLibrary(kAvionicsModule)) {
            dbgPrint("Unable to load Avionics DLL!");
            return;
        }
        // Set before the interface is looked up, so that detachAvionics frees the library even if
        // "AVN" is not found. After a failed load it stays false and the next attempt tries again.
        loaded_ = true;
        imGet(moduleGlobals().im, "AVN", &avn_);
        if (avn_ == nullptr) return;
        // The data comes before the owner, because setting the owner picks the start mode from the
        // modes the file lists.
        avn_->avnLoadAvionicsData(RADARPLANE_AVIONICS_DATA);
        avn_->avnSetOwnerObject(this);
        // Needed only to bind the control names, so it is released straight after. Without it the
        // entries become -1 and the radar runs without player controls.
        ObjInterface* obj = nullptr;
        imGet(moduleGlobals().im, "OBJ", &obj);
        for (int i = 0; i < kRadarControlCount; ++i)
            controls_[i] = obj != nullptr ? obj->objBindControl(kRadarControls[i]) : -1;
        if (obj != nullptr) imRelease(moduleGlobals().im, "OBJ", &obj);
        reportRadar();
    }
    // Undoes attachAvionics in reverse: the owner is cleared, then the data released, then the
    // interface, and the library last, since avn_ must not be used once its module is gone.
    void detachAvionics() {
        if (avn_ != nullptr) {
            avn_->avnSetOwnerObject(nullptr);
            avn_->avnReleaseAvionics();
            imRelease(moduleGlobals().im, "AVN", &avn_);
            avn_ = nullptr;
        }
        if (loaded_ && moduleGlobals().dll != nullptr) moduleGlobals().dll->dllFreeLibrary(kAvionicsModule);
        loaded_ = false;
    }
    // Needs a non-null avn_, which both callers have checked.
    void reportRadar() {
        const int mode = avn_->avnGetRadarMode();
        GameObject* target = nullptr;
        avn_->avnGetTargetObject(&target);
        if (mode == shownMode_ && target == shownTarget_) return;
        shownMode_ = mode;
        shownTarget_ = target;
        void* info = nullptr;
        // info stays null without a target, and also if the target offers no information part;
        // both are logged as "none".
        if (target != nullptr) target->getInterface(kInterfaceObjectInfo, &info);
        dbgPrint("Radarplane: radar mode %d target %s", mode,
                 info != nullptr ? static_cast<ObjectInfo*>(info)->getName() : "none");
    }

    char name_[128] = {};
    DVec3 position_{};
    Vec3 velocity_{};
    Matrix3 orientation_{};
    float heading_ = 0.0f;
    float speed_ = 0.0f;
    bool painted_ = false;
    AvnInterface* avn_ = nullptr;
    bool loaded_ = false;
    // One -1 for each control. With a larger count the extra entries would start at 0, which
    // onControl takes for a bound id.
    int32_t controls_[kRadarControlCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // No radar mode is -1 (off is 0), so the first report is logged even with the radar off. The
    // value outlives a detach.
    int shownMode_ = -1;
    // Only compared with the current target, not followed, so it may outlast the object it points
    // to.
    GameObject* shownTarget_ = nullptr;
};

class RadarPlaneType final : public ObjectType {
public:
    int attach() override { return 1; }
    void detach() override {}
    int load() override { return 1; }
    int unload() override { return 1; }
    void* getTypeList(void* value) override { return value; }
    // The new object is handed to the caller and goes back through deleteObject, which also clears
    // the caller's pointer.
    GameObject* createObject(const void* params) override {
        auto* object = new RadarPlane;
        if (object != nullptr && params != nullptr)
            object->initObject(static_cast<const ObjectCreateParams*>(params));
        return object;
    }
    int deleteObject(GameObject** object) override {
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void preRender() override {}
    void postRender() override {}
    void postRenderSecond() override {}
};

// The one type object, shared by the planes and living as long as the module.
RadarPlaneType g_type;

ObjectType* typeObject() { return &g_type; }

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    // Has to come first, because the next line reads the interface manager from moduleGlobals().
    modInitGlue(kTag, im);
    imGet(moduleGlobals().im, "REC", &g_recorder);
    *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    // Released before modExitGlue, while the module globals still serve the release.
    if (g_recorder != nullptr) imRelease(moduleGlobals().im, "REC", &g_recorder);
    return modExitGlue(kTag);
}
