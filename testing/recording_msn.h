// A double of the mission-control object MSN for the tests of object code and of the flight: every
// call is written down by name in `calls`; the events logged with msnLogEvent are kept whole; the
// mission time, the player object, the multiplayer flag, the relation of two objects' sides
// (hostile 0 unless the test sets a pair or the default), the mission data and status records, the
// formation position counts by level and the relation of an object to the player come from fields a
// test sets; radio messages are kept whole; object creation goes to a hook a test may set; the sides
// of two alignment bits a test names. Every other operation answers 0, null or nothing (an out pointer
// of void** is set to null).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/dates.h"
#include "support/interfaces/msn.h"

class IniFile;
class MenuScreen;

namespace testkit {

class RecordingMsn final : public MsnInterface {
public:
    void msnLoadSpeechConcepts(const char* fileName) override;
    void msnFreeSpeechConcepts() override;
    void msnLoadMission(const char* missionName) override;
    void msnNoOp3(int32_t unused) override;
    int msnReadMissionHeader(const char* missionName, MissionParams* out) override;
    IniFile* msnGetModeIni() override;
    void msnCreateMission(MissionParams* params) override;
    void msnGetMissionData(void** out) override;
    void msnGetMissionStatus(void** out) override;
    void msnNoOp9(int32_t unused) override;
    void msnUpdate(float dt) override;
    void msnNoOp11() override;
    void msnUpdateTargets() override;
    void msnDrawMap() override;
    void msnStartMission() override;
    void msnEndMission() override;
    int16_t msnGetFlightStatus(int32_t flight) override;
    int32_t msnGetMissionState() override;
    void msnSetFlightStatus(int32_t flight, int16_t status, int16_t value) override;
    void msnSetMissionState(int32_t state) override;
    float msnGetMissionTime() override;
    void msnSetMissionTime(float time) override;
    int msnIsMultiplayer() override;
    int msnCanPause() override;
    int msnCanChangeTimeCompression() override;
    int msnCanChangeTimeOfDay() override;
    int msnCanSkipTime() override;
    void msnSkipTime() override;
    const char* msnGetPlayerAircraftDataFile() override;
    const char* msnGetMissionMap() override;
    void msnGetMissionDate(CalendarDate* out) override;
    void msnGetStartTime(TimeOfDay* out) override;
    void msnGetTimeOfDay(TimeOfDay* out) override;
    int msnCreateMissionObjects() override;
    void msnDestroyMissionObjects() override;
    ObjectHandle msnCreateObject(int32_t type, int32_t group, void* params) override;
    ObjectHandle msnCreateObjectDefault(int32_t type, void* params) override;
    void msnDestroyObject(ObjectHandle handle) override;
    ObjectHandle msnGetPlayerObject() override;
    int32_t msnLogEvent(const MissionEvent* event) override;
    void msnUpdateLogEvent(int32_t index, const MissionEvent* event) override;
    int msnIsObjectInFlight(ObjectHandle handle, int32_t flight) override;
    int32_t msnGetObjectTypeIndex(ObjectHandle handle) override;
    int msnIsMissionTarget(ObjectHandle handle, int32_t flight) override;
    int msnSendRadioMessage(ObjectHandle speaker, ObjectHandle listener, int32_t conceptCode,
                            const void* data) override;
    int msnRadioCall(ObjectHandle speaker, ObjectHandle listener, int32_t conceptCode) override;
    ObjectHandle msnGetLastRadioSpeaker() override;
    ObjectHandle msnGetLastRadioListener() override;
    int32_t msnGetPlayerAlignment() override;
    int32_t msnGetObjectAlignment(GameObject* object) override;
    int32_t msnGetObjectAlignmentOrNeutral(GameObject* object) override;
    int32_t msnGetOpposingAlignment(int32_t alignment) override;
    int32_t msnGetObjectEnemyAlignment(GameObject* object) override;
    int32_t msnCompareAlignments(int32_t a, int32_t b) override;
    int32_t msnGetObjectIdRelationToPlayer(ObjectHandle handle) override;
    int32_t msnGetRelationToPlayer(GameObject* object) override;
    int32_t msnGetObjectIdRelation(ObjectHandle a, ObjectHandle b) override;
    int32_t msnGetObjectRelation(GameObject* a, GameObject* b) override;
    int32_t msnGetNationCount() override;
    int32_t msnGetNationID(const char* name) override;
    void msnGetNationName(int32_t id, char* buffer, int32_t size) override;
    const char* msnGetNationDisplayName(int32_t id) override;
    int32_t msnGetNationPlayerFlyable(int32_t id) override;
    int32_t msnGetNationMercenary(int32_t id) override;
    int32_t msnGetNationAlignment(const char* name) override;
    int32_t msnGetNationRelation(const char* name, int32_t alignment) override;
    void msnGetRankName(const char* nationName, int32_t rank, char* buffer, int32_t size) override;
    int32_t msnFindFormationType(const char* name) override;
    void msnGetFormationPosition(int32_t type, int32_t member, const int16_t choices[4],
                                 float out[3]) override;
    void msnGetFormationHeading(int32_t type, int32_t member, const int16_t choices[4], float* out) override;
    int32_t msnGetFormationLevelCount(int32_t type) override;
    int32_t msnGetFormationPositionCount(int32_t type, int32_t firstLevel) override;
    FormationSlot* msnGetFormationSlot(int32_t type, int32_t member) override;
    void msnGetFlightMemberName(int32_t flight, int32_t member, char* buffer, int32_t size) override;
    void msnGetObjectShortName(ObjectHandle handle, char* buffer, int32_t size) override;
    void msnGetFlightMemberShortName(int32_t flight, int32_t member, char* buffer, int32_t size) override;
    int msnGetObjectTypeName(ObjectHandle handle, char* buffer, int32_t size) override;
    int msnGetFlightMemberTypeName(int32_t flight, int32_t member, char* buffer, int32_t size) override;
    int msnGetTargetName(TargetHandle target, char* buffer, int32_t size) override;
    int msnGetTargetPosition(TargetHandle target, double out[3]) override;
    float msnGetTargetMaxVisibleDist(TargetHandle target) override;
    void msnGetTheaterName(char* buffer, int32_t size) override;
    void msnGetTargetAreaName(int32_t area, char* buffer, int32_t size, int32_t ownName) override;
    void msnGetTargetAreaNationName(int32_t area, char* buffer, int32_t size) override;
    void msnGetTargetAreaNameAt(const double position[3], char* buffer, int32_t size,
                                int32_t ownName) override;
    int32_t msnFindNearestTargetArea(const double position[3], int32_t alignmentMask) override;
    int32_t msnGetTargetAreaAlignment(int32_t area) override;
    int msnGetTargetAreaPosition(int32_t area, double out[3]) override;
    int32_t msnFindAirfieldAreaAt(const double position[3]) override;
    float msnGetRunwayHeadingAt(const double position[3]) override;
    TargetHandle msnFindTargetUnder(const double position[3], int32_t areaOnly) override;
    TargetHandle msnFindTargetAt(const double position[3], int32_t areaOnly) override;
    TargetHandle msnIntersectTargets(const double a[3], const double b[3], double hit[3]) override;
    TargetHandle msnFindTargetOnSegment(const double a[3], const double b[3]) override;
    void msnDamageTarget(TargetHandle target, float energy, ObjectHandle attacker,
                         int32_t weaponValue) override;
    void msnHitTarget(TargetHandle target, const double position[3], float energy, float radiusSquared,
                      ObjectHandle attacker, int32_t weaponValue, int32_t warheadKind) override;
    int32_t msnGetTargetDamageLevel(TargetHandle target) override;
    float msnGetTargetRadius(TargetHandle target) override;
    TargetHandle msnFindNearestTarget(int32_t kindMask, const double position[3], double out[3]) override;
    int32_t msnCountAreaTargets(int32_t area, int32_t kindMask) override;
    ObjectHandle msnGetAreaTarget(int32_t area, int32_t kindMask, int32_t n) override;
    int msnOpenDebriefScreen(void** out) override;
    void msnCloseDebriefScreen() override;
    int msnOpenBriefingScreen(void** out) override;
    void msnCloseBriefingScreen() override;
    int msnOpenRosterScreen(void** out) override;
    void msnCloseRosterScreen() override;
    int msnOpenPlanningMapScreen(void** out) override;
    void msnClosePlanningMapScreen() override;
    int msnOpenLoadoutScreen(void** out) override;
    void msnCloseLoadoutScreen() override;
    void msnSetNextScreenName(const char* name) override;
    void msnGetNextScreenName(char* buffer, int32_t size) override;
    void msnBuildMissionSummary() override;
    void msnUpdatePilotRecord() override;
    int32_t msnGetTargetTypeCount() override;
    TargetTypeRecord* msnGetTargetType(int32_t index) override;
    int32_t msnGetTargetTypeIndex(TargetHandle target) override;
    void msnAddTargetAtViewPoint(int32_t typeIndex, float heading) override;
    TargetHandle msnFindTargetOnViewLine() override;
    void msnSetTargetHeading(TargetHandle target, float heading) override;
    float msnGetTargetHeading(TargetHandle target) override;
    void msnMoveTargetToViewPoint(TargetHandle target) override;
    void msnSetTargetType(TargetHandle target, int32_t typeIndex) override;
    int32_t msnGetTargetAreaCount() override;
    void msnDestroy(int32_t flags) override;
    int msnInit() override;
    void msnShutdown() override;
    int countOf(const std::string& operation) const;

    // One msnSendRadioMessage: the object id its data points to (-1 without data).
    struct RadioMessage {
        ObjectHandle speaker;
        ObjectHandle listener;
        int32_t conceptCode;
        ObjectHandle dataId;
        bool operator==(const RadioMessage& o) const {
            return speaker == o.speaker && listener == o.listener && conceptCode == o.conceptCode &&
                   dataId == o.dataId;
        }
    };

    std::vector<std::string> calls;
    // The last msnSetNextScreenName, which msnGetNextScreenName hands out.
    std::string nextScreenName;
    // The debriefing screen msnOpenDebriefScreen starts and hands out and msnCloseDebriefScreen ends,
    // as a mission control does (a menu screen of the test's; none when null).
    MenuScreen* debriefScreen = nullptr;
    // The same for the planning map and loadout screens (msnOpenPlanningMapScreen, msnOpenLoadoutScreen).
    MenuScreen* planningMapScreen = nullptr;
    MenuScreen* loadoutScreen = nullptr;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    std::vector<MissionEvent>
        events;  // msnLogEvent, in order; msnUpdateLogEvent rewrites them as the log does
    std::vector<std::pair<int32_t, MissionEvent>> eventUpdates;  // msnUpdateLogEvent, in order
    // Sides: with both bits set, an object carrying one of them is the enemy of the other
    // (msnGetObjectEnemyAlignment, msnGetOpposingAlignment, msnGetObjectAlignment); 0 otherwise.
    ObjectFlags friendlyFlag = 0;
    ObjectFlags enemyFlag = 0;
    // msnGetObjectAlignmentOrNeutral: the object's side bits with this one added.
    ObjectFlags neutralFlag = 0;
    // msnGetObjectIdRelation: the pair's answer (either order), else the default.
    std::map<std::pair<ObjectHandle, ObjectHandle>, int32_t> relations;
    int32_t defaultRelation = 0;
    float runwayHeading = 0.0f;  // msnGetRunwayHeadingAt's answer, radians (-1 off an airfield)
    float missionTime = 0.0f;
    ObjectHandle playerObject = kNoObject;
    // What the radio's last-speaker and last-listener queries answer.
    ObjectHandle lastRadioSpeaker = 0;
    ObjectHandle lastRadioListener = 0;
    int multiplayer = 0;
    // The world manager's target hooks: what msnFindTargetAt and msnIntersectTargets answer (the
    // latter's hit point from segmentPoint), and every msnHitTarget in order.
    TargetHandle targetAt = -1;
    TargetHandle segmentTarget = -1;
    double segmentPoint[3] = {0.0, 0.0, 0.0};
    // msnDamageTarget, in order.
    struct TargetDamage {
        TargetHandle target;
        float energy;
        ObjectHandle attacker;
        int32_t weaponValue;
    };
    std::vector<TargetDamage> targetDamages;
    struct TargetHit {
        TargetHandle target;
        double position[3];
        float energy;
        float radiusSquared;
        ObjectHandle attacker;
        int32_t weaponValue;
        int32_t warheadKind;
    };
    std::vector<TargetHit> targetHits;
    // msnCreateObject: (type, group, record) -> handle when set, else 0.
    std::function<ObjectHandle(int32_t, int32_t, void*)> onCreate;
    // The nation list: ids 1..size, looked up by Name without regard to case.
    struct Nation {
        std::string name;
        const char* displayName = nullptr;  // null: none
        int32_t playerFlyable = 0;
        int32_t mercenary = 0;
    };
    std::vector<Nation> nations;
    void* missionData = nullptr;    // msnGetMissionData
    void* missionStatus = nullptr;  // msnGetMissionStatus
    // msnGetFormationPositionCount by level, whatever the formation type; 0 for other levels.
    std::map<int32_t, int32_t> positionCounts;
    // msnGetFormationSlot and msnGetFormationPosition by member, whatever the formation type (none
    // and the offset left as it was beyond them).
    std::vector<FormationSlot> formationSlots;
    std::vector<std::array<float, 3>> formationPositions;
    // msnGetRelationToPlayer and msnGetObjectIdRelationToPlayer by the object's id; 0 (hostile) for
    // others. msnGetObjectRelation answers from `relations` by the two objects' ids, as
    // msnGetObjectIdRelation does.
    std::map<ObjectHandle, int32_t> relationsToPlayer;
    int32_t missionState = 0;  // msnGetMissionState
    // Ground targets' names: msnGetTargetName answers these (0 for others).
    std::map<TargetHandle, std::string> targetNames;
    // msnFindTargetUnder's answer at a point when set (0 otherwise).
    std::function<TargetHandle(const double* position)> targetUnder;
    std::vector<RadioMessage> radioMessages;
    // Ground targets by handle: msnGetTargetPosition, msnGetTargetRadius and msnGetTargetDamageLevel
    // answer from here (0 for others), msnFindNearestTarget picks the nearest whose kind bits meet
    // the mask (-1 when none).
    struct GroundTarget {
        double position[3] = {};
        float radius = 0.0f;
        int32_t damageLevel = 0;
        int32_t kindBits = 0;
    };
    std::map<TargetHandle, GroundTarget> targets;
    // Answers of the flight's questions (0 refuses, as by default).
    std::vector<float> updates;  // the time of every msnUpdate, in order
    int canPause = 0;
    int canChangeTimeCompression = 0;
    int canChangeTimeOfDay = 0;
    int canSkipTime = 0;
    int createMissionObjectsResult = 0;
    const char* aircraftDataFile = nullptr;
    CalendarDate missionDate{2001, 6, 21};
    TimeOfDay timeOfDay{};
    TimeOfDay startTime{};  // msnGetStartTime
    // Flights and names of objects: msnIsObjectInFlight answers 1 for the flight an object is put in;
    // the short, type and flight member names come from here (the buffer untouched for others);
    // msnGetObjectTypeIndex answers the index set (0 for others).
    std::map<ObjectHandle, int32_t> objectFlights;
    std::map<ObjectHandle, std::string> objectShortNames;
    std::map<ObjectHandle, std::string> objectTypeNames;
    std::map<ObjectHandle, int32_t> objectTypeIndices;
    std::map<std::pair<int32_t, int32_t>, std::string> memberShortNames;  // (flight, member)
    std::map<std::pair<int32_t, int32_t>, std::string> memberNames;       // (flight, member)
    // msnGetTargetAreaName by (area, ownName) and msnGetTargetAreaNationName by area (the buffer
    // untouched for others).
    std::map<std::pair<int32_t, int32_t>, std::string> areaNames;
    std::map<int32_t, std::string> areaNationNames;
    std::string areaNameAt;      // msnGetTargetAreaNameAt when not empty
    IniFile* modeIni = nullptr;  // msnGetModeIni
    // Target areas by index: msnGetTargetAreaCount, msnGetTargetAreaPosition, msnGetTargetAreaAlignment
    // and msnFindNearestTargetArea (the nearest whose alignment meets the mask, -1 when none) answer
    // from here once any is set (0 as before otherwise); msnCountAreaTargets and msnGetAreaTarget
    // walk an area's targets whose kind bits meet the mask, in order.
    struct TargetArea {
        double position[3] = {};
        int32_t alignment = 0;
        std::vector<std::pair<ObjectHandle, int32_t>> targets;  // (handle, kind bits)
    };
    std::vector<TargetArea> targetAreas;
    // msnCompareAlignments: with this set, 1 when the two masks share a bit, else 0 (hostile); 0
    // always without it.
    bool compareAlignmentBits = false;
    // msnIsMissionTarget: 1 for the (object, flight) pairs put here.
    std::set<std::pair<ObjectHandle, int32_t>> missionTargets;

private:
    void note(const char* call) {
        if (journal != nullptr) journal->emplace_back(call);
        calls.emplace_back(call);
    }
};

}  // namespace testkit
