// Standinmission: a mission-control module (MSN, loaded through MMG) on the mission-control core
// with one fixed mission: a generated single mission (kind 1) over the sample terrain Selkie, with
// one flight of one aircraft, the player's, flying north at 600 m, a friendly aircraft abeam of it
// and an enemy pair 25 km ahead flying towards it at 1500 m, under scattered clouds, whose weather it
// hands to the environment when the flight's objects are made. Everything else is the core's: the
// settings file MissionControl.ini and the squadron list read at start, the speech concepts of the
// flight, the mission data and status records, and the plain answers of the other operations.
// Pausing, time compression, changing the time of day and skipping time are all allowed.
#include <cmath>
#include <cstdio>

#include "missions/core/mission_control_base.h"
#include "missions/core/mission_records.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/ter.h"
#include "support/module_entry.h"
#include "support/strings.h"
#include "testing/standins/standin_weather.h"

namespace {

constexpr const char* kTerrain = "Selkie";
constexpr const char* kVehicleType = "Standinvehicle";
constexpr const char* kVehicleGroup = "AircraftGroup";
constexpr double kStart[3] = {16000.0, 8000.0, 600.0};
constexpr float kStartSpeed = 120.0f;  // m/s
constexpr float kSouth = 3.14159265f;

// The flights of the mission: the player's first.
struct FlightPlan {
    const char* name;
    const char* side;  // status flag of its side
    int size;
    double position[3];  // of its first member; the second flies 1500 m to its right
    float heading;
};
constexpr FlightPlan kFlights[] = {
    {"Stand-in", "FRIENDLY", 1, {kStart[0], kStart[1], kStart[2]}, 0.0f},
    {"Wingman", "FRIENDLY", 1, {kStart[0] + 600.0, kStart[1], kStart[2]}, 0.0f},
    {"Raider", "ENEMY", 2, {kStart[0] + 750.0, kStart[1] + 25000.0, 1500.0}, kSouth},
};
constexpr int kFlightCount = 3;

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
        if (!targetModel.tamLoadTheater(kTerrain))
            dbgPrint("...stand-in mission: theatre %s not loaded!", kTerrain);
        else
            dbgPrint("Stand-in mission: theatre %s, %d areas, %d target types, %d airfields", kTerrain,
                     targetModel.tamGetAreaCount(), targetModel.tamGetTargetTypeCount(),
                     targetModel.tamGetAirfieldCount());
        return 1;
    }

    // Every tenth frame of a flight the debug log gets the frame's simulated time and where the
    // player is, so that a scripted run can show how far it flew.
    void msnUpdate(float dt) override {
        MissionControlBase::msnUpdate(dt);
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

    // The mission's weather to the environment, then the aircraft of every flight through the object
    // manager, the player's first; 0 (the load stops) without their type or when the player's cannot
    // be made.
    int msnCreateMissionObjects() override {
        const MissionWeather& w = missionData.weather;
        standinHandWeatherToEnvironment({w.weatherType, w.hasHighLayer, w.weatherAlt, w.weatherThickness,
                                         w.highLayerAlt, w.fogAmount, w.contrailAlt, w.startWindDirection,
                                         w.startWindSpeed, w.windGustingAmount});
        const int32_t type = obj->objFindObjectType(kVehicleType);
        if (type < 0) {
            dbgPrint("...stand-in mission: object type %s not found!", kVehicleType);
            return 0;
        }
        const int32_t group = obj->objFindObjectGroup(kVehicleGroup);
        frame_ = 0;
        for (int f = 0; f < kFlightCount; ++f) {
            AircraftMissionRecord* flight = msnGetAircraftMission(f);
            FlightRecord* record = flightListGetAt(status.flights, f);
            if (flight == nullptr || record == nullptr) return 0;
            for (int m = 0; m < flight->size; ++m) {
                const ObjectHandle handle = obj->objCreateObject(type, group, &flight->members[m].head);
                if (handle == kNoObject && f == 0) return 0;
                record->members[m] = handle;
            }
            record->size = static_cast<int16_t>(flight->size);
            record->alive = static_cast<int16_t>(flight->size);
        }
        playerObject = flightListGetAt(status.flights, 0)->members[0];
        return 1;
    }

    void msnDestroyMissionObjects() override {
        for (int f = 0; f < kFlightCount; ++f) {
            FlightRecord* record = flightListGetAt(status.flights, f);
            if (record == nullptr) continue;
            for (int m = 0; m < record->size; ++m) {
                const ObjectHandle handle = record->members[m];
                if (handle != kNoObject && obj->objGetObject(handle) != nullptr)
                    obj->objDestroyObject(handle);
                record->members[m] = kNoObject;
            }
            record->alive = 0;
        }
        playerObject = kNoObject;
    }

private:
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
        // Scattered clouds (a horizon band, no layer) at 2,500 m, a light breeze from the south-west.
        missionData.weather = MissionWeather{kWeatherScattered, 0,          2500.0f, 400.0f, 0.0f, 0.1f,
                                             8000.0f,           0.7853982f, 5.0f,    0.2f};

        for (int f = 0; f < kFlightCount; ++f)
            if (!addFlight(kFlights[f], f)) return false;
        missionData.playerMissionIndex = 0;
        missionData.playerPosition = 0;
        if (!status.flights.blockArrayAlloc(kFlightCount)) return false;
        for (int f = 0; f < kFlightCount; ++f) flightRecordInit(*status.flights.record(f));
        status.firstGroundFlight = kFlightCount;
        return true;
    }

    bool addFlight(const FlightPlan& plan, int index) {
        AircraftMissionRecord* flight = aircraftMissionCreate();
        if (flight == nullptr) return false;
        strCopy(flight->name, plan.name, sizeof flight->name);
        flight->size = plan.size;
        flight->flightIndex = index;
        flight->alignment = static_cast<int32_t>(obj->objGetStatusFlags(plan.side));
        flight->speed = kStartSpeed;
        for (int i = 0; i < 3; ++i) flight->position[i] = plan.position[i];
        char flags[32];
        strCopy(flags, "AIR+", sizeof flags);
        strAppend(flags, plan.side, sizeof flags);
        for (int m = 0; m < plan.size; ++m) {
            ObjectCreateParams& head = flight->members[m].head;
            char name[64];
            std::snprintf(name, sizeof name, "%s %d", plan.name, m + 1);
            strCopy(head.name, name, sizeof head.name);
            // Members abreast, 1500 m apart to the right of the first.
            const double right = 1500.0 * m;
            head.position = DVec3{plan.position[0] + right * std::cos(plan.heading),
                                  plan.position[1] - right * std::sin(plan.heading), plan.position[2]};
            head.heading = plan.heading;
            head.speed = kStartSpeed;
            head.flags = obj->objGetStatusFlags(flags);
        }
        if (!missionData.aircraftMissions.listAppend(flight)) {
            missionRecordDestroy(flight);
            return false;
        }
        return true;
    }
};

StandinMission g_control;

const ServiceModule kModule{
    "Standinmission", "MSN",   static_cast<MsnInterface*>(&g_control), nullptr,
    nullptr,          nullptr, [] { g_control.msnShutdown(); },        [] { return g_control.msnInit(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
