// Standinvehicle: an object-type module with one vehicle type. Its objects are VehicleObjects with
// the sample aircraft model Swift, one root component (the data file's first component), a pilot
// that holds the creation speed, heading and height, a cockpit without seats and no state controls.
// The framework's sections come from the data file Objects\Standin.ini (read once per flight when
// the type loads). Under the player's control a vehicle carries the full avionics (the Avionics
// module with the sample aircraft's radar data), steps it and gives it back when control ends; its
// information part answers its type name and the few values the head-up display shows (altitude,
// height above the ground, airspeed, a full tank), the radar controls RADAR_POWER .. RADAR_BREAK_LOCK
// go to the avionics as commands 24 .. 33, and its pilot takes the nearest enemy aircraft as its
// target.
//
// Until the aircraft type is loaded, the type also hands out a list of aircraft types for mission
// control: the type folders under Models that [AircraftTypes] of Objects\Standin.ini names, each
// with its main file's AircraftFullName and LoadoutFile ([AircraftData]); no type records. The list
// is read when the module starts and when the type is attached.
#include <cstdio>
#include <cstring>

#include "objects/ai_controller.h"
#include "objects/component_data.h"
#include "objects/game_object_data.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "objects/vehicle_module.h"
#include "objects/vehicle_object.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_create_params.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/vmg.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr const char* kTag = "SVEH";
constexpr const char* kDataFile = "Objects\\Standin.ini";
constexpr const char* kModelFolder = "Models";
constexpr const char* kModelName = "Swift";
constexpr const char* kRootSection = "Component001";
constexpr const char* kAvionicsModule = "Avionics";
constexpr const char* kAvionicsData = "Models\\Swift\\SwiftRadar.ini";
constexpr const char* kTypeName = "Swift";
// The player's radar controls, forwarded to the avionics as commands 24 .. 33.
constexpr const char* kRadarControls[] = {"RADAR_POWER",           "RADAR_MODE_NEXT",  "RADAR_MODE_PREVIOUS",
                                          "RADAR_RANGE_UP",        "RADAR_RANGE_DOWN", "RADAR_TARGET_NEXT",
                                          "RADAR_TARGET_PREVIOUS", "RADAR_LOCK",       "RADAR_LOCK_ASSIGNED",
                                          "RADAR_BREAK_LOCK"};
constexpr int kRadarControlCount = 10;
constexpr int kFirstRadarCommand = 24;

// The type's shared data, set by load and freed by unload.
struct TypeData {
    ComponentData* root = nullptr;
    int model = -1;
    bool loaded = false;
};
TypeData g_data;

// A cockpit without seats: no model, no instruments; the eye is the owner's position and looks along
// the owner's nose (the eye frame, relative to the owner, is the identity).
class SeatlessCockpit final : public CockpitView {
public:
    void attach(RecordArray<CockpitSeatData*>*, ObjectState* owner) override { owner_ = owner; }
    void detach() override { owner_ = nullptr; }
    int selectSeat(int32_t) override { return 0; }
    void releaseModel() override {}
    int resetHead() override { return 0; }
    void changeSeat(int32_t) override {}
    void getOrientation(float out[9]) override {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, identity, sizeof identity);
    }
    void getEyePosition(double out[3]) override {
        const DVec3 p = owner_ != nullptr && owner_->body != nullptr ? owner_->body->position : DVec3{};
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
    }
    void setHeadScale(float) override {}
    void setShake(float, float) override {}
    int getViewLimits(const float[3], float*, float*, float*, float*) override { return 0; }
    void updateHead() override {}
    void draw(int) override {}
    void updateInstruments() override {}
    void drawGunsight(const float[9], int) override {}

private:
    ObjectState* owner_ = nullptr;
};

// The pilot: flies straight and level. Each step (its own or the player's) it sets the body's
// velocity back to the creation speed along the nose, the attitude level at the creation heading
// and the turn rates to 0; it takes no orders.
class LevelPilot final : public AIController {
public:
    void hold(float heading, float speed) {
        heading_ = heading;
        speed_ = speed;
    }
    int32_t giveOrder(int32_t, int32_t) override { return 0; }
    void step() override { level(); }
    void playerStep() override { level(); }

private:
    void level() {
        if (owner_ == nullptr || owner_->body == nullptr) return;
        RigidBody& body = *owner_->body;
        body.setAngles(Vec3{0.0f, heading_, 0.0f});
        body.setBodyVelocity(Vec3{0.0f, speed_, 0.0f});
        body.angularVelocity = Vec3{0.0f, 0.0f, 0.0f};
    }
    float heading_ = 0.0f;
    float speed_ = 0.0f;
};

class StandinVehicle final : public VehicleObject {
public:
    void onInit(const ObjectCreateParams* params) override {
        VehicleObject::onInit(params);
        if (params != nullptr) pilot_.hold(params->heading, params->speed);
    }
    void onRelease() override {
        detachAvionics();
        VehicleObject::onRelease();
    }
    void update(float dt) override {
        VehicleObject::update(dt);
        if (avn_ != nullptr) avn_->avnUpdate(dt);
    }
    void setPlayerControl(int on) override {
        VehicleObject::setPlayerControl(on);
        if (on) {
            attachAvionics();
            takeNearestEnemy();
        } else {
            detachAvionics();
        }
    }
    void onControl(int32_t controlId, int32_t value) override {
        for (int i = 0; avn_ != nullptr && i < kRadarControlCount; ++i)
            if (radarControls_[i] >= 0 && radarControls_[i] == controlId) {
                avn_->avnHandleCommand(kFirstRadarCommand + i);
                return;
            }
        VehicleObject::onControl(controlId, value);
    }
    // Information: the type's name; float 0 the altitude, 1 the height above the ground, 3 the
    // airspeed, 4 the fuel (a full tank).
    const char* getTypeFullName() override { return kTypeName; }
    float getFloatValue(int32_t id) override {
        switch (id) {
        case 0: return static_cast<float>(body.position.z);
        case 1: {
            TerInterface* ter = objectModuleState().ter;
            const double ground = ter != nullptr ? ter->terGetHeight(body.position.x, body.position.y) : 0.0;
            return static_cast<float>(body.position.z - ground);
        }
        case 3: return state.forwardSpeed;
        case 4: return 1.0f;
        default: return 0.0f;
        }
    }
    // The wing carries the weight: a lift equal to it, then the framework's integration.
    void integrateMotion() override {
        Vec3 weight;
        vecScale(weight, -state.massSum, objectModuleState().gravityVector);
        Vec3 lift;
        body.worldToBodyVector(lift, weight);
        body.addForce(lift);
        VehicleObject::integrateMotion();
    }
    // Model, root component, pilot and cockpit; false when the model cannot be made.
    bool build() {
        GfxInterface* gfx = objectModuleState().gfx;
        state.model = gfx != nullptr ? gfx->gfxCreateModelInstance(g_data.model) : nullptr;
        if (state.model == nullptr) return false;
        auto* root = new ObjectComponent(g_data.root, &state);
        if (root == nullptr || !addComponent(root)) {
            delete root;
            return false;
        }
        setController(&pilot_, nullptr);
        setControllerLink(&pilot_, nullptr);
        setPilot(&cockpit_, nullptr);
        finishInit();
        return true;
    }

private:
    void attachAvionics() {
        DllInterface* dll = moduleGlobals().dll;
        if (avn_ != nullptr || avionicsLoaded_ || dll == nullptr) return;
        if (!dll->dllLoadLibrary(kAvionicsModule)) {
            dbgPrint("...stand-in vehicle: unable to load %s!", kAvionicsModule);
            return;
        }
        avionicsLoaded_ = true;
        imGet(moduleGlobals().im, "AVN", &avn_);
        if (avn_ == nullptr) return;
        avn_->avnLoadAvionicsData(kAvionicsData);
        avn_->avnSetOwnerObject(this);
        ObjInterface* obj = objectModuleState().obj;
        for (int i = 0; i < kRadarControlCount; ++i)
            radarControls_[i] = obj != nullptr ? obj->objBindControl(kRadarControls[i]) : -1;
    }
    // The pilot's target: the nearest aircraft of the other side, as the player's target keys would
    // pick it.
    void takeNearestEnemy() {
        const ObjectModuleState& s = objectModuleState();
        if (s.obj == nullptr || s.aircraftGroup < 0) return;
        ObjectQuery query{};
        query.kind = kQueryNearest;
        query.group = s.aircraftGroup;
        query.statusMask = s.obj->objGetStatusFlags("ENEMY");
        query.position[0] = body.position.x;
        query.position[1] = body.position.y;
        query.position[2] = body.position.z;
        if (query.statusMask == 0) return;
        const ObjectHandle enemy = s.obj->objFindObject(0, 1, &query);
        if (enemy != kNoObject) pilot_.changeTarget(enemy);
    }
    void detachAvionics() {
        if (avn_ != nullptr) {
            avn_->avnSetOwnerObject(nullptr);
            avn_->avnReleaseAvionics();
            imRelease(moduleGlobals().im, "AVN", &avn_);
            avn_ = nullptr;
        }
        if (avionicsLoaded_ && moduleGlobals().dll != nullptr)
            moduleGlobals().dll->dllFreeLibrary(kAvionicsModule);
        avionicsLoaded_ = false;
    }

    LevelPilot pilot_;
    SeatlessCockpit cockpit_;
    AvnInterface* avn_ = nullptr;
    bool avionicsLoaded_ = false;
    int32_t radarControls_[kRadarControlCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The aircraft types of the stand-in, read when the type is attached.
class StandinTypeList final : public ObjectTypeList {
public:
    static constexpr int kMaxTypes = 8;
    struct Entry {
        char name[64];
        char fullName[128];
        char folder[260];
        char loadoutFile[64];
    };

    void read() {
        count_ = 0;
        IniFile ini(kDataFile, 0, 0, kIniReadReserve);
        char base[260];
        pathGetCurrentDirectory(base, sizeof base);
        char key[32], folder[260], mainFile[260];
        for (int i = 1; count_ < kMaxTypes; ++i) {
            std::snprintf(key, sizeof key, "Type%03d", i);
            if (!ini.iniKeyExists("AircraftTypes", key)) break;
            Entry& e = entries_[count_];
            ini.iniGetString("AircraftTypes", key, "", e.name, sizeof e.name);
            pathJoin(kModelFolder, e.name, folder, sizeof folder);
            pathJoin(base, folder, e.folder, sizeof e.folder);
            pathJoin(folder, e.name, mainFile, sizeof mainFile);
            IniFile main(mainFile, 0, 0, kIniReadReserve);
            main.iniGetString("AircraftData", "AircraftFullName", e.name, e.fullName, sizeof e.fullName);
            main.iniGetString("AircraftData", "LoadoutFile", "", e.loadoutFile, sizeof e.loadoutFile);
            ++count_;
        }
    }
    void clear() { count_ = 0; }

    int32_t getTypeCount() override { return count_; }
    const char* getTypeFullName(int32_t i) override { return at(i) ? at(i)->fullName : nullptr; }
    const char* getTypeName(int32_t i) override { return at(i) ? at(i)->name : nullptr; }
    int32_t findType(const char* name) override {
        for (int32_t i = 0; i < count_; ++i)
            if (strEqual(entries_[i].name, name, 0)) return i;
        return -1;
    }
    int getType(int32_t, AircraftTypeRecord** out) override {
        if (out != nullptr) *out = nullptr;
        return 0;
    }
    int findTypeRecord(const char*, AircraftTypeRecord**) override { return 0; }
    const char* getDataFileName() override { return kDataFile; }
    int reloadTypeData(int32_t, const char*) override { return 0; }
    int getTypeValue(int32_t) override { return 0; }
    uint32_t hasRole(int32_t, int32_t, int) override { return 0; }
    int checkTypeValue(int32_t i, const int32_t*) override { return at(i) ? 1 : 0; }
    // No hangar image and no loading screen: empty paths.
    const char* getTypePathA(int32_t i) override { return path(i, ""); }
    const char* getTypePathB(int32_t i) override { return at(i) ? path(i, at(i)->loadoutFile) : nullptr; }
    const char* getTypePathC(int32_t i) override { return path(i, ""); }
    int32_t markTypeUsed(int32_t i) override { return i; }
    void loadTypes() override {}
    int loadType(ObjectCreateParams*) override { return 0; }

private:
    Entry* at(int32_t i) { return i >= 0 && i < count_ ? &entries_[i] : nullptr; }
    // The type folder joined with a file name (empty for none), in one buffer that the next call
    // overwrites.
    const char* path(int32_t i, const char* file) {
        if (at(i) == nullptr) return nullptr;
        pathJoin(entries_[i].folder, file, path_, sizeof path_);
        return path_;
    }
    Entry entries_[kMaxTypes] = {};
    int32_t count_ = 0;
    char path_[260] = {};
};

StandinTypeList g_typeList;

class StandinVehicleType final : public ObjectType {
public:
    int attach() override {
        g_typeList.read();
        return 1;
    }
    void detach() override { g_typeList.clear(); }
    int load() override {
        IniFile ini(kDataFile, 0, 0, kIniReadReserve);
        readGameObjectData(ini);
        objectModuleLoad();
        ObjectModuleState& s = objectModuleState();
        g_data.root = new ComponentData;
        readComponentData(ini, kRootSection, g_data.root, nullptr, 0.0f);
        g_data.root->ownIndex = 0;
        g_data.root->parentIndex = -1;
        g_data.root->parentName[0] = 0;
        if (s.gfx != nullptr) {
            dirPush();
            pathChangeDirectory(kModelFolder);
            g_data.model = s.gfx->gfxLoadModel(kModelName, nullptr, 1);
            dirPop();
        }
        if (g_data.model < 0) dbgPrint("...stand-in vehicle: model %s not loaded!", kModelName);
        resolveComponentNodes(g_data.root, g_data.model);
        VehicleModuleState& v = vehicleModuleState();
        v = VehicleModuleState{};
        imGet(moduleGlobals().im, "VMG", &v.vmg);
        g_data.loaded = true;
        return 1;
    }
    int unload() override {
        if (!g_data.loaded) return 1;
        VehicleModuleState& v = vehicleModuleState();
        if (v.vmg != nullptr) imRelease(moduleGlobals().im, "VMG", &v.vmg);
        v = VehicleModuleState{};
        releaseComponentList(g_data.root);
        delete g_data.root;
        g_data.root = nullptr;
        ObjectModuleState& s = objectModuleState();
        if (s.gfx != nullptr && g_data.model >= 0) s.gfx->gfxUnloadModel(g_data.model);
        g_data.model = -1;
        objectModuleUnload();
        releaseGameObjectData();
        g_data.loaded = false;
        return 1;
    }
    void* getTypeList(void* value) override {
        if (value != nullptr) *static_cast<ObjectTypeList**>(value) = &g_typeList;
        return value;
    }
    GameObject* createObject(const void* params) override {
        if (params == nullptr || !g_data.loaded) return nullptr;
        auto* vehicle = new StandinVehicle;
        if (vehicle == nullptr) return nullptr;
        vehicle->initObject(static_cast<const ObjectCreateParams*>(params));
        if (!vehicle->build()) {
            dbgPrint("...stand-in vehicle: %s cannot be built!",
                     static_cast<const ObjectCreateParams*>(params)->name);
            vehicle->destroyObject();
            return nullptr;
        }
        return vehicle;
    }
    int deleteObject(GameObject** object) override {
        if (object == nullptr || *object == nullptr) return 0;
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void preRender() override {
        ObjectModuleState& s = objectModuleState();
        s.camera = s.gfx != nullptr ? s.gfx->gfxGetCamera() : nullptr;
    }
    void postRender() override {}
    void postRenderSecond() override {}
};

StandinVehicleType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Standinvehicle DLL Initialized...");
    g_typeList.read();
    *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    g_typeList.clear();
    dbgPrint("Standinvehicle DLL Deinitialized...");
    return modExitGlue(kTag);
}
