// MSN: the mission-control object. Every mission-control module registers one; the flight engine
// drives it through a flight, the object types ask it about sides, targets and flights and report
// events to it, and the menus prepare flights and read their results through it.
//
// Conventions of the operations: object handles are OBJ handles, -1 for none; "flight" is an index
// into the flight array of the status block; "area" is a target-area index; positions are three
// doubles x, y, z (z the height); texts are copied into the caller's buffer of the given size (at
// most size - 1 characters and a terminating zero).
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/interfaces/object_handle.h"

// A ground target: ((target index | 0x4000) << 16) | target-area index; -1 none. Bit 30 is set in
// every handle that names a target.
using TargetHandle = int32_t;

// Types owned elsewhere: the object framework's root object, the INI file object, the mission
// header record and its time and date records (support library), the theatre's target type record.
class GameObject;
class IniFile;
struct MissionParams;
struct TimeOfDay;
struct CalendarDate;
struct TargetTypeRecord;

// Kinds of MissionEvent. Kinds 10 and above are never stored in the log; they only reach the
// radio chatter.
enum MissionEventKind : int32_t {
    kMissionEventBurst = 0,            // object shooter; value gun type index
    kMissionEventWeaponLaunched = 1,   // launcher, target; weapon type index
    kMissionEventBulletHit = 2,        // shooter, object hit; gun type index
    kMissionEventWeaponHit = 3,        // launcher, object hit; weapon type index; position hit
    kMissionEventKill = 4,             // killer, victim; kill value
    kMissionEventGroundBulletHit = 5,  // shooter, ground target; gun type index
    kMissionEventRunwayHit = 6,        // attacker, runway target; weapon value; area centre
    kMissionEventTargetDestroyed = 7,  // attacker, target; weapon value; area centre
    kMissionEventEjection = 8,         // aircraft; where the pilot came down
    kMissionEventCrash = 9,            // aircraft
    kMissionEventMissionStart = 10,
    kMissionEventMissionEnd = 11,
    kMissionEventFormationActivated = 12,  // formation
    kMissionEventWaypointReached = 13,     // formation; value waypoint index; formation's x, y
    kMissionEventRadarDetection = 14,      // detector, detected object
    kMissionEventTargetIdentified = 15,    // finder, object found
};

// One entry of the mission's event log, the argument of msnLogEvent and msnUpdateLogEvent
// (48 bytes; also sent between peers in multiplayer).
struct MissionEvent {
    int32_t kind;
    int32_t count;   // merged repeats add up
    int32_t object;  // the actor's handle
    int32_t other;   // the handle acted on, or a TargetHandle (kinds 5, 6, 7)
    int32_t value;   // gun or weapon type index, kill value, weapon value, waypoint index
    int16_t reporterValue;
    int16_t mergeFlag;   // nonzero lets a repeat of the last event merge into it
    double position[2];  // x, y
    float time;          // mission time, written by the log
    int32_t reporterValue2;
};
static_assert(sizeof(MissionEvent) == 48);
static_assert(offsetof(MissionEvent, kind) == 0 && offsetof(MissionEvent, position) == 24 &&
              offsetof(MissionEvent, time) == 40);

// One flight of the status block's flight array: aircraft-mission flights first, then
// ground-mission flights (224 bytes).
struct FlightRecord {
    ObjectHandle formation;        // formation object, -1 when the flight was not created
    int16_t alive;                 // members alive
    int16_t size;                  // members created
    int32_t objectiveReference;    // a flight index, a target-area index or a waypoint index
    int16_t ownObjectiveWaypoint;  // first objective waypoint of the flight, -1
    int16_t targetCount;
    int16_t objectiveKind;     // 1..8, 0 none
    int16_t status;            // 0 pending, 1 achieved, 2 failed
    int16_t decided;           // 1 when achieved or failed for good
    int16_t threshold;         // RatingForSuccess of the mission
    int16_t resultValue;       // percent, kind-specific
    int16_t radioCallBits;     // radio calls already made for this flight
    ObjectHandle members[32];  // by position, filled by the formation object
    int16_t memberStates[32];  // DamageState at mission end; 4 and above means lost
    int32_t flightVoice;       // the flight's radio voice
};
static_assert(sizeof(FlightRecord) == 224);
static_assert(offsetof(FlightRecord, status) == 18 && offsetof(FlightRecord, members) == 28 &&
              offsetof(FlightRecord, memberStates) == 156 && offsetof(FlightRecord, flightVoice) == 220);

// One member of the player's flight in the results, by position.
struct PilotResultEntry {
    int16_t fate;  // 0 back unhurt .. 4 lost with the aircraft
    int16_t damageState;
    int16_t airKills;
    int16_t groundKills;
    int16_t targets;
    int16_t friendlyKills;
};
static_assert(sizeof(PilotResultEntry) == 12);

// The member slot of a formation type: one position index per level (up to four levels).
struct FormationSlot {
    int16_t levelPosition[4];
};
static_assert(sizeof(FormationSlot) == 8);

// The 128 operations in slot order.
class MsnInterface {
public:
    // 0-9: speech concepts and missions.
    virtual void msnLoadSpeechConcepts(const char* fileName) = 0;
    virtual void msnFreeSpeechConcepts() = 0;
    virtual void msnLoadMission(const char* missionName) = 0;
    virtual void msnNoOp3(int32_t unused) = 0;
    virtual int msnReadMissionHeader(const char* missionName, MissionParams* out) = 0;
    virtual IniFile* msnGetModeIni() = 0;
    // Receives a MissionParams, or a mode's record that begins with one.
    virtual void msnCreateMission(MissionParams* params) = 0;
    virtual void msnGetMissionData(void** out) = 0;
    virtual void msnGetMissionStatus(void** out) = 0;
    virtual void msnNoOp9(int32_t unused) = 0;

    // 10-38: the flight.
    virtual void msnUpdate(float dt) = 0;
    virtual void msnNoOp11() = 0;
    virtual void msnUpdateTargets() = 0;
    virtual void msnDrawMap() = 0;
    virtual void msnStartMission() = 0;
    virtual void msnEndMission() = 0;
    virtual int16_t msnGetFlightStatus(int32_t flight) = 0;
    virtual int32_t msnGetMissionState() = 0;
    virtual void msnSetFlightStatus(int32_t flight, int16_t status, int16_t value) = 0;
    virtual void msnSetMissionState(int32_t state) = 0;
    virtual float msnGetMissionTime() = 0;
    virtual void msnSetMissionTime(float time) = 0;
    virtual int msnIsMultiplayer() = 0;
    virtual int msnCanPause() = 0;
    virtual int msnCanChangeTimeCompression() = 0;
    virtual int msnCanChangeTimeOfDay() = 0;
    virtual int msnCanSkipTime() = 0;
    virtual void msnSkipTime() = 0;
    virtual const char* msnGetPlayerAircraftDataFile() = 0;
    virtual const char* msnGetMissionMap() = 0;
    virtual void msnGetMissionDate(CalendarDate* out) = 0;
    virtual void msnGetStartTime(TimeOfDay* out) = 0;
    virtual void msnGetTimeOfDay(TimeOfDay* out) = 0;
    virtual int msnCreateMissionObjects() = 0;
    virtual void msnDestroyMissionObjects() = 0;
    // The creation record is whatever the object type expects (mission records for formations).
    virtual ObjectHandle msnCreateObject(int32_t type, int32_t group, void* params) = 0;
    virtual ObjectHandle msnCreateObjectDefault(int32_t type, void* params) = 0;
    virtual void msnDestroyObject(ObjectHandle handle) = 0;
    virtual ObjectHandle msnGetPlayerObject() = 0;

    // 39-43: event log and flights.
    virtual int32_t msnLogEvent(const MissionEvent* event) = 0;
    virtual void msnUpdateLogEvent(int32_t index, const MissionEvent* event) = 0;
    virtual int msnIsObjectInFlight(ObjectHandle handle, int32_t flight) = 0;
    virtual int32_t msnGetObjectTypeIndex(ObjectHandle handle) = 0;
    virtual int msnIsMissionTarget(ObjectHandle handle, int32_t flight) = 0;

    // 44-47: radio. data: a pointer to an object id, a flight index or a logged MissionEvent, by concept.
    virtual int msnSendRadioMessage(ObjectHandle speaker, ObjectHandle listener, int32_t conceptCode,
                                    const void* data) = 0;
    virtual int msnRadioCall(ObjectHandle speaker, ObjectHandle listener, int32_t conceptCode) = 0;
    virtual ObjectHandle msnGetLastRadioSpeaker() = 0;
    virtual ObjectHandle msnGetLastRadioListener() = 0;

    // 48-57: sides, as alignment masks of the FRIENDLY, ENEMY and NEUTRAL object flags; relations are
    // 1 same side, 2 neutral involved or undetermined, 0 hostile.
    virtual int32_t msnGetPlayerAlignment() = 0;
    virtual int32_t msnGetObjectAlignment(GameObject* object) = 0;
    virtual int32_t msnGetObjectAlignmentOrNeutral(GameObject* object) = 0;
    virtual int32_t msnGetOpposingAlignment(int32_t alignment) = 0;
    virtual int32_t msnGetObjectEnemyAlignment(GameObject* object) = 0;
    virtual int32_t msnCompareAlignments(int32_t a, int32_t b) = 0;
    virtual int32_t msnGetObjectIdRelationToPlayer(ObjectHandle handle) = 0;
    virtual int32_t msnGetRelationToPlayer(GameObject* object) = 0;
    virtual int32_t msnGetObjectIdRelation(ObjectHandle a, ObjectHandle b) = 0;
    virtual int32_t msnGetObjectRelation(GameObject* a, GameObject* b) = 0;

    // 58-66: nations.
    virtual int32_t msnGetNationCount() = 0;
    virtual int32_t msnGetNationID(const char* name) = 0;
    virtual void msnGetNationName(int32_t id, char* buffer, int32_t size) = 0;
    virtual const char* msnGetNationDisplayName(int32_t id) = 0;
    virtual int32_t msnGetNationPlayerFlyable(int32_t id) = 0;
    virtual int32_t msnGetNationMercenary(int32_t id) = 0;
    virtual int32_t msnGetNationAlignment(const char* name) = 0;
    virtual int32_t msnGetNationRelation(const char* name, int32_t alignment) = 0;
    virtual void msnGetRankName(const char* nationName, int32_t rank, char* buffer, int32_t size) = 0;

    // 67-72: formation types. choices: the formation set chosen per level.
    virtual int32_t msnFindFormationType(const char* name) = 0;
    virtual void msnGetFormationPosition(int32_t type, int32_t member, const int16_t choices[4],
                                         float out[3]) = 0;
    virtual void msnGetFormationHeading(int32_t type, int32_t member, const int16_t choices[4],
                                        float* out) = 0;
    virtual int32_t msnGetFormationLevelCount(int32_t type) = 0;
    virtual int32_t msnGetFormationPositionCount(int32_t type, int32_t firstLevel) = 0;
    virtual FormationSlot* msnGetFormationSlot(int32_t type, int32_t member) = 0;

    // 73-77: names of flight members and objects.
    virtual void msnGetFlightMemberName(int32_t flight, int32_t member, char* buffer, int32_t size) = 0;
    virtual void msnGetObjectShortName(ObjectHandle handle, char* buffer, int32_t size) = 0;
    virtual void msnGetFlightMemberShortName(int32_t flight, int32_t member, char* buffer, int32_t size) = 0;
    virtual int msnGetObjectTypeName(ObjectHandle handle, char* buffer, int32_t size) = 0;
    virtual int msnGetFlightMemberTypeName(int32_t flight, int32_t member, char* buffer, int32_t size) = 0;

    // 78-100: ground targets and target areas.
    virtual int msnGetTargetName(TargetHandle target, char* buffer, int32_t size) = 0;
    virtual int msnGetTargetPosition(TargetHandle target, double out[3]) = 0;
    virtual float msnGetTargetMaxVisibleDist(TargetHandle target) = 0;
    virtual void msnGetTheaterName(char* buffer, int32_t size) = 0;
    virtual void msnGetTargetAreaName(int32_t area, char* buffer, int32_t size, int32_t ownName) = 0;
    virtual void msnGetTargetAreaNationName(int32_t area, char* buffer, int32_t size) = 0;
    virtual void msnGetTargetAreaNameAt(const double position[3], char* buffer, int32_t size,
                                        int32_t ownName) = 0;
    virtual int32_t msnFindNearestTargetArea(const double position[3], int32_t alignmentMask) = 0;
    virtual int32_t msnGetTargetAreaAlignment(int32_t area) = 0;
    virtual int msnGetTargetAreaPosition(int32_t area, double out[3]) = 0;
    virtual int32_t msnFindAirfieldAreaAt(const double position[3]) = 0;
    virtual float msnGetRunwayHeadingAt(const double position[3]) = 0;
    virtual TargetHandle msnFindTargetUnder(const double position[3], int32_t areaOnly) = 0;
    virtual TargetHandle msnFindTargetAt(const double position[3], int32_t areaOnly) = 0;
    // The segment is traced from b towards a (the world manager passes its end as a).
    virtual TargetHandle msnIntersectTargets(const double a[3], const double b[3], double hit[3]) = 0;
    virtual TargetHandle msnFindTargetOnSegment(const double a[3], const double b[3]) = 0;
    virtual void msnDamageTarget(TargetHandle target, float energy, ObjectHandle attacker,
                                 int32_t weaponValue) = 0;
    // position: the blast's position (a hit event's position leads its record); warheadKind 0..15.
    virtual void msnHitTarget(TargetHandle target, const double position[3], float energy,
                              float radiusSquared, ObjectHandle attacker, int32_t weaponValue,
                              int32_t warheadKind) = 0;
    virtual int32_t msnGetTargetDamageLevel(TargetHandle target) = 0;
    virtual float msnGetTargetRadius(TargetHandle target) = 0;
    virtual TargetHandle msnFindNearestTarget(int32_t kindMask, const double position[3], double out[3]) = 0;
    virtual int32_t msnCountAreaTargets(int32_t area, int32_t kindMask) = 0;
    virtual ObjectHandle msnGetAreaTarget(int32_t area, int32_t kindMask, int32_t n) = 0;

    // 101-114: mission screens; each open stores the screen object in *out and returns its open result.
    virtual int msnOpenDebriefScreen(void** out) = 0;
    virtual void msnCloseDebriefScreen() = 0;
    virtual int msnOpenBriefingScreen(void** out) = 0;
    virtual void msnCloseBriefingScreen() = 0;
    virtual int msnOpenRosterScreen(void** out) = 0;
    virtual void msnCloseRosterScreen() = 0;
    virtual int msnOpenPlanningMapScreen(void** out) = 0;
    virtual void msnClosePlanningMapScreen() = 0;
    virtual int msnOpenLoadoutScreen(void** out) = 0;
    virtual void msnCloseLoadoutScreen() = 0;
    virtual void msnSetNextScreenName(const char* name) = 0;
    virtual void msnGetNextScreenName(char* buffer, int32_t size) = 0;
    virtual void msnBuildMissionSummary() = 0;
    virtual void msnUpdatePilotRecord() = 0;

    // 115-124: target types and the target editor.
    virtual int32_t msnGetTargetTypeCount() = 0;
    virtual TargetTypeRecord* msnGetTargetType(int32_t index) = 0;
    virtual int32_t msnGetTargetTypeIndex(TargetHandle target) = 0;
    virtual void msnAddTargetAtViewPoint(int32_t typeIndex, float heading) = 0;
    virtual TargetHandle msnFindTargetOnViewLine() = 0;
    virtual void msnSetTargetHeading(TargetHandle target, float heading) = 0;
    virtual float msnGetTargetHeading(TargetHandle target) = 0;
    virtual void msnMoveTargetToViewPoint(TargetHandle target) = 0;
    virtual void msnSetTargetType(TargetHandle target, int32_t typeIndex) = 0;
    virtual int32_t msnGetTargetAreaCount() = 0;

    // 125-127: life cycle.
    // Tears the object down; frees it when bit 0 of flags is set.
    virtual void msnDestroy(int32_t flags) = 0;
    // Module start: 1 when the object is ready, 0 when it is not usable (a service it needs is not
    // registered); a mode's own start calls the base first and returns its result.
    virtual int msnInit() = 0;
    virtual void msnShutdown() = 0;

protected:
    ~MsnInterface() = default;
};
