// The operations whose behaviour comes with later parts of the core: until then each answers the
// plain default of a look-up that names nothing (none, 0, -1, -1.0, 2 for a flight status or a
// relation that cannot be told, an empty text) and changes nothing.
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "support/strings.h"

namespace {

// Flight statuses and relations that cannot be told.
constexpr int16_t kUnknownFlightStatus = 2;
constexpr int32_t kUndeterminedRelation = 2;

}  // namespace

void MissionControlBase::msnCreateMission(MissionParams*) {}

void MissionControlBase::msnUpdate(float) {}
void MissionControlBase::msnDrawMap() {}
void MissionControlBase::msnStartMission() {}
int16_t MissionControlBase::msnGetFlightStatus(int32_t) { return kUnknownFlightStatus; }
void MissionControlBase::msnSetFlightStatus(int32_t, int16_t, int16_t) {}
int MissionControlBase::msnCanSkipTime() { return 0; }
void MissionControlBase::msnSkipTime() {}
const char* MissionControlBase::msnGetPlayerAircraftDataFile() { return ""; }
const char* MissionControlBase::msnGetMissionMap() { return ""; }
void MissionControlBase::msnGetMissionDate(CalendarDate*) {}
void MissionControlBase::msnGetStartTime(TimeOfDay*) {}
void MissionControlBase::msnGetTimeOfDay(TimeOfDay*) {}
int MissionControlBase::msnCreateMissionObjects() { return 0; }
void MissionControlBase::msnDestroyMissionObjects() {}

int32_t MissionControlBase::msnLogEvent(const MissionEvent*) { return -1; }
void MissionControlBase::msnUpdateLogEvent(int32_t, const MissionEvent*) {}
int MissionControlBase::msnIsObjectInFlight(ObjectHandle, int32_t) { return 0; }
int32_t MissionControlBase::msnGetObjectTypeIndex(ObjectHandle) { return -1; }
int MissionControlBase::msnIsMissionTarget(ObjectHandle, int32_t) { return 0; }
int MissionControlBase::msnSendRadioMessage(ObjectHandle, ObjectHandle, int32_t, const void*) { return 0; }
int MissionControlBase::msnRadioCall(ObjectHandle, ObjectHandle, int32_t) { return 0; }
ObjectHandle MissionControlBase::msnGetLastRadioSpeaker() { return radio.lastSpeaker; }
ObjectHandle MissionControlBase::msnGetLastRadioListener() { return radio.lastListener; }

int32_t MissionControlBase::msnGetPlayerAlignment() { return playerAlignment; }
int32_t MissionControlBase::msnGetObjectAlignment(GameObject*) { return 0; }
int32_t MissionControlBase::msnGetObjectAlignmentOrNeutral(GameObject*) { return 0; }
// FRIENDLY against a mask that holds ENEMY, else ENEMY.
int32_t MissionControlBase::msnGetOpposingAlignment(int32_t alignment) {
    const MissionModuleValues& values = missionModule();
    return static_cast<int32_t>((static_cast<ObjectFlags>(alignment) & values.enemy) != 0 ? values.friendly
                                                                                          : values.enemy);
}
int32_t MissionControlBase::msnGetObjectEnemyAlignment(GameObject*) { return 0; }
int32_t MissionControlBase::msnCompareAlignments(int32_t, int32_t) { return kUndeterminedRelation; }
int32_t MissionControlBase::msnGetObjectIdRelationToPlayer(ObjectHandle) { return kUndeterminedRelation; }
int32_t MissionControlBase::msnGetRelationToPlayer(GameObject*) { return kUndeterminedRelation; }
int32_t MissionControlBase::msnGetObjectIdRelation(ObjectHandle, ObjectHandle) {
    return kUndeterminedRelation;
}
int32_t MissionControlBase::msnGetObjectRelation(GameObject*, GameObject*) { return kUndeterminedRelation; }

int32_t MissionControlBase::msnGetNationAlignment(const char*) {
    return static_cast<int32_t>(missionModule().neutral);
}
int32_t MissionControlBase::msnGetNationRelation(const char*, int32_t) { return kUndeterminedRelation; }
void MissionControlBase::msnGetRankName(const char*, int32_t, char* buffer, int32_t size) {
    strCopy(buffer, "", size);
}

void MissionControlBase::msnGetFlightMemberName(int32_t, int32_t, char* buffer, int32_t size) {
    strCopy(buffer, "", size);
}
void MissionControlBase::msnGetObjectShortName(ObjectHandle, char* buffer, int32_t size) {
    strCopy(buffer, "", size);
}
void MissionControlBase::msnGetFlightMemberShortName(int32_t, int32_t, char* buffer, int32_t size) {
    strCopy(buffer, "", size);
}
int MissionControlBase::msnGetObjectTypeName(ObjectHandle, char*, int32_t) { return 0; }
int MissionControlBase::msnGetFlightMemberTypeName(int32_t, int32_t, char*, int32_t) { return 0; }

void MissionControlBase::msnBuildMissionSummary() {}
void MissionControlBase::msnUpdatePilotRecord() {}

int32_t MissionControlBase::msnPickGroundUnitTypeForSide(int32_t, int32_t, int32_t) { return -1; }
