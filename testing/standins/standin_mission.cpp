// Standinmission: a mission-control module (MSN, loaded through MMG) on the mission-control core that
// flies the mission the host loads (msnLoadMission of the core): it hands the mission's weather to the
// environment and creates the aircraft of every flight, each flight placed as the player's is placed
// (along the route to the start clock when the mission adjusts start positions, then on the ground or
// in formation); the members are named after their flight and number ("Gale 2"). The object type and
// group of the aircraft come from the mode settings file "Standinmission.ini" of the mission-control folder,
// and so does the object type whose aircraft type list serves when no aircraft type is loaded (the
// aircraft's own unless the file names another). The
// map, date and time of the flight are the loaded mission's. Everything else is the core's: the
// settings file MissionControl.ini and the squadron list read at start, the speech concepts of the
// flight, the mission data and status records, the theatre's ground targets (placed when the flight
// loads, drawn every frame, released at its end), and the plain answers of the other operations.
// Pausing, time compression, changing the time of day and skipping time are all allowed.
#include <cmath>
#include <cstdio>

#include "missions/core/mission_control_base.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/placement/waypoint_timing.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/ter.h"
#include "support/mission_control_folder.h"
#include "support/module_entry.h"
#include "support/strings.h"
#include "testing/standins/standin_weather.h"

namespace {

constexpr const char* kModeFile = "Standinmission.ini";

// Mission types whose start clock comes before the objective by ArrivalTimeDiff.
bool arrivesEarly(int32_t missionType) {
    return missionType == 2 || missionType == 3 || missionType == 4 || missionType == 6 || missionType == 11;
}

class StandinMission final : public MissionControlBase {
public:
    int msnInit() override {
        if (!MissionControlBase::msnInit()) return 0;
        dirPush();
        IniFile* mode = enterMissionControlDirectory() ? openModeIni(kModeFile) : nullptr;
        dirPop();
        if (mode != nullptr) {
            mode->iniGetString("Standin", "AircraftObjectType", "Standinvehicle", objectType_,
                               sizeof objectType_);
            mode->iniGetString("Standin", "AircraftObjectGroup", "AircraftGroup", objectGroup_,
                               sizeof objectGroup_);
            mode->iniGetString("Standin", "AircraftTypeListObjectType", objectType_, typeListType_,
                               sizeof typeListType_);
        } else {
            strCopy(typeListType_, objectType_, sizeof typeListType_);
        }
        // The aircraft types: the aircraft type's list when it is loaded, else the named object type's.
        MissionModuleValues& values = missionModule();
        if (values.aircraftTypes == nullptr) {
            ObjectTypeList* list = nullptr;
            obj->objTypeCommand(obj->objFindObjectType(typeListType_), &list);
            values.aircraftTypes = list;
        }
        return 1;
    }

    void msnLoadMission(const char* missionName) override {
        MissionControlBase::msnLoadMission(missionName);
        dbgPrint("Stand-in mission: theatre %s, %d areas, %d target types, %d airfields",
                 targetModel.theatreName, targetModel.tamGetAreaCount(), targetModel.tamGetTargetTypeCount(),
                 targetModel.tamGetAirfieldCount());
        dbgPrint("Stand-in mission: mission %s, %d aircraft flights, %d ground flights, player flight %d",
                 logText(missionName), missionData.aircraftMissions.count(),
                 missionData.groundMissions.count(), missionData.playerMissionIndex + 1);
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
    const char* msnGetMissionMap() override { return missionData.header.mapName; }
    void msnGetMissionDate(CalendarDate* out) override {
        if (out != nullptr) *out = missionData.header.startDate;
    }
    void msnGetStartTime(TimeOfDay* out) override {
        if (out != nullptr) *out = missionData.header.startTime;
    }
    void msnGetTimeOfDay(TimeOfDay* out) override { msnGetStartTime(out); }

    // The mission's weather to the environment, the flight array of the loaded mission and the
    // aircraft of every flight through the object manager; 0 (the load stops) without a player's
    // member or its object type, or when the player's aircraft cannot be made.
    int msnCreateMissionObjects() override {
        const MissionWeather& w = missionData.weather;
        standinHandWeatherToEnvironment({w.weatherType, w.hasHighLayer, w.weatherAlt, w.weatherThickness,
                                         w.highLayerAlt, w.fogAmount, w.contrailAlt, w.startWindDirection,
                                         w.startWindSpeed, w.windGustingAmount});
        const int32_t aircraft = missionData.aircraftMissions.count();
        const int32_t flights = aircraft + missionData.groundMissions.count();
        status.flights.blockArrayFree();
        if (flights > 0) status.flights.blockArrayAlloc(flights);
        for (int32_t i = 0; i < status.flights.count(); ++i) flightRecordInit(*status.flights.record(i));
        status.firstGroundFlight = static_cast<int16_t>(aircraft);
        int32_t index = 0;
        for (ListNode* n = missionData.aircraftMissions.first(); n != nullptr; n = n->next)
            static_cast<MissionRecordCommon*>(n->data)->flightIndex = static_cast<int16_t>(index++);
        for (ListNode* n = missionData.groundMissions.first(); n != nullptr; n = n->next)
            static_cast<MissionRecordCommon*>(n->data)->flightIndex = static_cast<int16_t>(index++);

        const int32_t position = missionData.playerPosition;
        const AircraftMissionRecord* player = msnGetAircraftMission(missionData.playerMissionIndex);
        const int32_t type = obj->objFindObjectType(objectType_);
        if (player == nullptr || position < 0 || position >= player->size || type < 0) {
            dbgPrint("...stand-in mission: no player's aircraft of type %s to create!", objectType_);
            return 0;
        }
        targetModel.tamChooseRunways(missionData.weather.startWindDirection);
        const float clock = startClock(*player);
        const int32_t group = obj->objFindObjectGroup(objectGroup_);
        frame_ = 0;
        for (int32_t f = 0; f < aircraft; ++f) {
            AircraftMissionRecord* flight = msnGetAircraftMission(f);
            FlightRecord* record = flightListGetAt(status.flights, f);
            if (flight == nullptr || record == nullptr) continue;
            placeFlight(*flight, clock);
            const bool isPlayer = f == missionData.playerMissionIndex;
            const int32_t size = flight->size < kMissionMembers ? flight->size : kMissionMembers;
            for (int32_t m = 0; m < size; ++m) {
                AircraftRecord& member = flight->members[m];
                std::snprintf(member.head.name, sizeof member.head.name, "%s %d", flight->name, m + 1);
                // The stand-in vehicle does not meet the ground by itself: one on the ground starts on it.
                if (member.onGround && ter != nullptr)
                    member.head.position.z =
                        ter->terGetHeight(member.head.position.x, member.head.position.y);
                const ObjectHandle handle = obj->objCreateObject(type, group, &member);
                if (handle == kNoObject) {
                    if (isPlayer && m == position) return 0;
                    continue;
                }
                record->members[m] = handle;
                ++record->alive;
                if (isPlayer && m == position) {
                    dbgPrint(
                        "Stand-in mission: player %s member %d at %.3f %.3f %.3f heading %.4f speed %.2f",
                        flight->name, position + 1, member.head.position.x, member.head.position.y,
                        member.head.position.z, member.head.heading, member.head.speed);
                    playerObject = handle;
                    createEnemyAhead(member, type, group);
                }
            }
            record->size = static_cast<int16_t>(size);
        }
        placeTargets();
        return 1;
    }

    void msnDestroyMissionObjects() override {
        releaseTargets();
        for (int32_t f = 0; f < status.flights.count(); ++f) {
            FlightRecord* record = flightListGetAt(status.flights, f);
            if (record == nullptr) continue;
            for (int32_t m = 0; m < record->size && m < kMissionMembers; ++m) {
                const ObjectHandle handle = record->members[m];
                if (handle != kNoObject && obj->objGetObject(handle) != nullptr)
                    obj->objDestroyObject(handle);
                record->members[m] = kNoObject;
            }
            record->alive = 0;
        }
        if (enemy_ != kNoObject && obj->objGetObject(enemy_) != nullptr) obj->objDestroyObject(enemy_);
        enemy_ = kNoObject;
        playerObject = kNoObject;
    }

private:
    // An enemy aircraft 3 km ahead of the player on the player's heading, at its speed (and, when the
    // player stands on the ground, 300 m up at 120 m/s at least), so that the views that look at a
    // target have one.
    void createEnemyAhead(const AircraftRecord& player, int32_t type, int32_t group) {
        AircraftRecord enemy = player;
        std::snprintf(enemy.head.name, sizeof enemy.head.name, "Bandit");
        enemy.head.position.x += kEnemyAhead * std::sin(player.head.heading);
        enemy.head.position.y += kEnemyAhead * std::cos(player.head.heading);
        if (player.onGround) {
            enemy.onGround = 0;
            enemy.head.position.z += 300.0;
            if (enemy.head.speed < 120.0f) enemy.head.speed = 120.0f;
        }
        enemy.head.flags = obj->objGetStatusFlags("ENEMY+AIR");
        enemy.head.creator = nullptr;
        enemy_ = obj->objCreateObject(type, group, &enemy);
        if (enemy_ != kNoObject)
            dbgPrint("Stand-in mission: enemy %s at %.3f %.3f %.3f", enemy.head.name, enemy.head.position.x,
                     enemy.head.position.y, enemy.head.position.z);
    }

    static constexpr double kEnemyAhead = 3000.0;
    ObjectHandle enemy_ = kNoObject;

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

    // The start clock with the mission start option 0: the time of the waypoint before the player's
    // (or, escorting or intercepting, the partner's) first objective waypoint, less ArrivalTimeDiff
    // for the missions that arrive early; 0 without AdjustStartPosition or without waypoints.
    float startClock(const AircraftMissionRecord& player) {
        if (!missionData.adjustStartPosition) return 0.0f;
        const AircraftMissionRecord* m = &player;
        if (player.missionType == 2 || player.missionType == 3)
            if (const AircraftMissionRecord* partner = msnGetAircraftMission(player.objectiveId)) m = partner;
        const int32_t count = m->waypointCount < kMissionWaypoints ? m->waypointCount : kMissionWaypoints;
        if (count <= 0) return 0.0f;
        int32_t k = 0;
        while (k < count &&
               !(m->waypoints[k].objective || m->waypoints[k].command == kWaypointObjectivePoint))
            ++k;
        float clock = k > 0 && k < count ? m->waypoints[k - 1].arrivalTime : 0.0f;
        if (arrivesEarly(m->missionType)) clock -= waypoints.arrivalTimeDiff;
        return clock;
    }

    // A flight placed as the mission lifecycle places flights (the runway in use already chosen for
    // the wind): the route to the start clock (the player's), then on the ground or in the air.
    void placeFlight(AircraftMissionRecord& flight, float clock) {
        if (missionData.adjustStartPosition) aircraftMissionPlaceAtTime(*this, flight, clock);
        if (flight.flags & kMissionStartOnGround)
            aircraftMissionPlaceOnGround(*this, flight);
        else
            aircraftMissionPlaceInFormation(*this, flight);
    }

    int frame_ = 0;  // the flight's frames so far
    char objectType_[64] = "Standinvehicle";
    char objectGroup_[64] = "AircraftGroup";
    char typeListType_[64] = "Standinvehicle";  // the object type whose aircraft type list serves
};

StandinMission g_control;

const ServiceModule kModule{
    "Standinmission", "MSN",   static_cast<MsnInterface*>(&g_control), nullptr,
    nullptr,          nullptr, [] { g_control.msnShutdown(); },        [] { return g_control.msnInit(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
