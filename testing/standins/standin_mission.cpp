// Standinmission: a mission-control module (MSN, loaded through MMG) on the mission-control core
// with one fixed mission: a generated single mission (kind 1) over the sample terrain Selkie, with
// one flight of one aircraft, the player's, flying north low over the sea towards Selkie Field.
// Everything else is the core's: the settings file MissionControl.ini and the squadron list read at
// start, the speech concepts of the flight, the mission data and status records, the theatre's
// ground targets (placed when the flight loads, drawn every frame, released at its end), and the
// plain answers of the other operations. Pausing, time compression, changing the time of day and
// skipping time are all allowed.
#include "missions/core/mission_control_base.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "support/ini_file.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/ter.h"
#include "support/module_entry.h"
#include "support/strings.h"

class EnvInterface;

namespace {

constexpr const char* kTerrain = "Selkie";
constexpr const char* kVehicleType = "Standinvehicle";
constexpr const char* kVehicleGroup = "AircraftGroup";
// Off the south shore of Selkie Island, 1 km south of Selkie Field's hangars and 60 m up.
constexpr double kStart[3] = {15850.0, 14550.0, 60.0};
constexpr float kStartSpeed = 120.0f;  // m/s

class StandinMission final : public MissionControlBase {
public:
    int msnInit() override {
        if (!MissionControlBase::msnInit()) return 0;
        if (!buildMission()) {
            dbgPrint("...stand-in mission: no memory for the mission!");
            return 0;
        }
        // The theatre of the sample terrain: its targets, types, movement and airfields; loading it
        // selects the terrain.
        if (!targetModel.tamLoadTheater(kTerrain)) {
            dbgPrint("...stand-in mission: theatre %s not loaded!", kTerrain);
        } else {
            dbgPrint("Stand-in mission: theatre %s, %d areas, %d target types, %d airfields", kTerrain,
                     targetModel.tamGetAreaCount(), targetModel.tamGetTargetTypeCount(),
                     targetModel.tamGetAirfieldCount());
            activateTheatre(missionData.header.startDate.year);
        }
        return 1;
    }

    // Every tenth frame of a flight the debug log gets the frame's simulated time and where the
    // player is, so that a scripted run can show how far it flew.
    void msnUpdate(float dt) override {
        MissionControlBase::msnUpdate(dt);
        targetModel.lastFrameTime = dt;
        const int frame = frame_++;
        if (frame == 0 || frame % kPositionEvery != 0 || playerObject == kNoObject) return;
        MotionState* motion = nullptr;
        obj->objGetObjectInterface(playerObject, kInterfaceMotionState, reinterpret_cast<void**>(&motion));
        if (motion == nullptr) return;
        DVec3 p;
        motion->getPosition(&p);
        dbgPrint("Stand-in mission: frame %d, time %.4f, player at %.3f %.3f %.3f", frame, dt, p.x, p.y, p.z);
    }

    int msnCanSkipTime() override { return 1; }
    const char* msnGetMissionMap() override { return kTerrain; }
    void msnGetMissionDate(CalendarDate* out) override {
        if (out != nullptr) *out = missionData.header.startDate;
    }
    void msnGetStartTime(TimeOfDay* out) override {
        if (out != nullptr) *out = missionData.header.startTime;
    }
    void msnGetTimeOfDay(TimeOfDay* out) override { msnGetStartTime(out); }

    // The player's aircraft through the object manager; 0 (the load stops) without its type.
    int msnCreateMissionObjects() override {
        AircraftMissionRecord* flight = msnGetAircraftMission(0);
        FlightRecord* record = flightListGetAt(status.flights, 0);
        const int32_t type = obj->objFindObjectType(kVehicleType);
        if (flight == nullptr || record == nullptr || type < 0) {
            dbgPrint("...stand-in mission: object type %s not found!", kVehicleType);
            return 0;
        }
        const ObjectHandle handle =
            obj->objCreateObject(type, obj->objFindObjectGroup(kVehicleGroup), &flight->members[0].head);
        if (handle == kNoObject) return 0;
        playerObject = handle;
        frame_ = 0;
        record->members[0] = handle;
        record->size = 1;
        record->alive = 1;
        placeTargets();
        return 1;
    }

    void msnDestroyMissionObjects() override {
        releaseTargets();
        if (playerObject != kNoObject && obj->objGetObject(playerObject) != nullptr)
            obj->objDestroyObject(playerObject);
        playerObject = kNoObject;
        if (FlightRecord* record = flightListGetAt(status.flights, 0)) {
            record->members[0] = kNoObject;
            record->alive = 0;
        }
    }

private:
    // Every area and target that exists in the mission's year is there, with the side the file gives
    // it (the theatre's state over the years is not kept yet).
    void activateTheatre(int32_t year) {
        for (int32_t i = 0; i < targetModel.tamGetAreaCount(); ++i) {
            TargetAreaRecord& area = *targetModel.tamGetArea(i);
            area.alignment = area.alignmentAsRead;
            int32_t live = 0;
            for (int32_t k = 0; k < area.targets.count; ++k) {
                TargetRecord* t = area.targets.items[k];
                if (t == nullptr) continue;
                t->active = (t->activeYear <= year && (t->inactiveYear == 0 || t->inactiveYear > year) &&
                             (t->type == nullptr || t->type->activeYear <= year))
                                ? 1
                                : 0;
                live += t->active;
            }
            area.active = area.activeYear <= year && live > 0 ? 1 : 0;
        }
        targetModel.tamRecountAll();
    }

    // The theatre's targets for the flight: the graphics engine, particles and environment held
    // while it lasts, the shadow option, every target placed.
    void placeTargets() {
        ImInterface* im = moduleGlobals().im;
        imGet(im, "GFX", &gfx_);
        imGet(im, "PTS", &pts_);
        imGet(im, "ENV", &env_);
        OptInterface* opt = nullptr;
        imGet(im, "OPT", &opt);
        IniFile* options = nullptr;
        if (opt != nullptr) opt->optGetOptions(&options);
        missionModule().shadows =
            options != nullptr && options->iniGetInt("GraphicsOptions", "Shadow", 0) > 1;
        if (options != nullptr) opt->optReleaseOptions(&options);
        if (opt != nullptr) imRelease(im, "OPT", &opt);
        targetsBindFlight(gfx_, pts_, env_);
        targetModel.tamLoadFlightResources();
    }
    void releaseTargets() {
        targetModel.tamReleaseFlightResources();
        targetsBindFlight(nullptr, nullptr, nullptr);
        ImInterface* im = moduleGlobals().im;
        if (env_ != nullptr) imRelease(im, "ENV", &env_);
        if (pts_ != nullptr) imRelease(im, "PTS", &pts_);
        if (gfx_ != nullptr) imRelease(im, "GFX", &gfx_);
    }

    GfxInterface* gfx_ = nullptr;
    PtsInterface* pts_ = nullptr;
    EnvInterface* env_ = nullptr;
    static constexpr int kPositionEvery = 10;
    int frame_ = 0;  // the flight's frames so far

    bool buildMission() {
        msnClearMissions();
        MissionParams& header = missionData.header;
        header.missionKind = 1;
        strCopy(header.mapName, kTerrain, sizeof header.mapName);
        strCopy(header.aircraftTypeName, kVehicleType, sizeof header.aircraftTypeName);
        header.startTime = TimeOfDay{10, 30, 0, 0};
        header.startDate = CalendarDate{2026, 6, 21};
        strCopy(missionData.name, "Stand-in flight", sizeof missionData.name);

        AircraftMissionRecord* flight = aircraftMissionCreate();
        if (flight == nullptr) return false;
        strCopy(flight->name, "Stand-in", sizeof flight->name);
        flight->size = 1;
        flight->flightIndex = 0;
        flight->alignment = static_cast<int32_t>(obj->objGetStatusFlags("FRIENDLY"));
        flight->speed = kStartSpeed;
        for (int i = 0; i < 3; ++i) flight->position[i] = kStart[i];
        ObjectCreateParams& head = flight->members[0].head;
        strCopy(head.name, "Stand-in 1", sizeof head.name);
        head.position = DVec3{kStart[0], kStart[1], kStart[2]};
        head.heading = 0.0f;
        head.speed = kStartSpeed;
        head.flags = obj->objGetStatusFlags("AIR+FRIENDLY");
        if (!missionData.aircraftMissions.listAppend(flight)) {
            missionRecordDestroy(flight);
            return false;
        }
        missionData.playerMissionIndex = 0;
        missionData.playerPosition = 0;
        if (!status.flights.blockArrayAlloc(1)) return false;
        flightRecordInit(*status.flights.record(0));
        status.firstGroundFlight = 1;
        return true;
    }
};

StandinMission g_control;

const ServiceModule kModule{
    "Standinmission", "MSN",   static_cast<MsnInterface*>(&g_control), nullptr,
    nullptr,          nullptr, [] { g_control.msnShutdown(); },        [] { return g_control.msnInit(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
