// The operations whose behaviour comes with later parts of the core: until then each answers the
// plain default of a look-up that names nothing (none, 0, -1, -1.0, 2 for a flight status or a
// relation that cannot be told, an empty text) and changes nothing.
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "support/strings.h"

namespace {

// Flight statuses and relations that cannot be told.
constexpr int16_t kUnknownFlightStatus = 2;

}  // namespace

void MissionControlBase::msnUpdate(float) {}
void MissionControlBase::msnDrawMap() {}
int16_t MissionControlBase::msnGetFlightStatus(int32_t) { return kUnknownFlightStatus; }
void MissionControlBase::msnSetFlightStatus(int32_t, int16_t, int16_t) {}
int MissionControlBase::msnCanSkipTime() { return 0; }
void MissionControlBase::msnSkipTime() {}
const char* MissionControlBase::msnGetPlayerAircraftDataFile() { return ""; }
const char* MissionControlBase::msnGetMissionMap() { return ""; }
void MissionControlBase::msnGetMissionDate(CalendarDate*) {}
void MissionControlBase::msnGetStartTime(TimeOfDay*) {}
void MissionControlBase::msnGetTimeOfDay(TimeOfDay*) {}

int32_t MissionControlBase::msnLogEvent(const MissionEvent*) { return -1; }
void MissionControlBase::msnUpdateLogEvent(int32_t, const MissionEvent*) {}
int MissionControlBase::msnIsObjectInFlight(ObjectHandle, int32_t) { return 0; }
int32_t MissionControlBase::msnGetObjectTypeIndex(ObjectHandle) { return -1; }
int MissionControlBase::msnIsMissionTarget(ObjectHandle, int32_t) { return 0; }
int MissionControlBase::msnSendRadioMessage(ObjectHandle, ObjectHandle, int32_t, const void*) { return 0; }
int MissionControlBase::msnRadioCall(ObjectHandle, ObjectHandle, int32_t) { return 0; }
ObjectHandle MissionControlBase::msnGetLastRadioSpeaker() { return radio.lastSpeaker; }
ObjectHandle MissionControlBase::msnGetLastRadioListener() { return radio.lastListener; }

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
