// What the rest of the system asks mission control about flights and their members (status,
// membership, names, types, whether an object is a flight's target) and about the mission's map,
// date and time.
#include <cmath>
#include <cstdint>

#include "missions/core/core_common.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/core_geometry.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "missions/core/outcome/flight_objectives.h"
#include "missions/core/pilot_names.h"
#include "support/dates.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/ground_types.h"
#include "support/strings.h"

namespace {

using corecommon::memberCount;

// Whole seconds of a clock, clamped into int32 (NaN: 0).
int32_t wholeSeconds(float seconds) {
    // NaN is the one value unequal to itself. It has to be caught before the cast at the end,
    // because converting NaN to an integer is undefined in C++.
    if (!(seconds == seconds)) return 0;
    // The limits lie a little inside the int32 range. The largest int32 has no exact float and
    // would round up to 2147483648, which the cast could not hold.
    if (seconds >= 2.0e9f) return 2000000000;
    if (seconds <= -2.0e9f) return -2000000000;
    // Truncation goes toward zero: 1799.9 gives 1799, and -0.5 gives 0.
    return static_cast<int32_t>(std::trunc(seconds));
}

// A text appended within the buffer's size.
void append(char* buffer, const char* text, int32_t size) { strAppend(buffer, text, size); }

}  // namespace

// An index outside the flights answers kFlightFailed, so a caller cannot tell it from a flight
// that really failed.
int16_t MissionControlBase::msnGetFlightStatus(int32_t flight) {
    if (flight < 0 || flight >= status.flights.count()) return kFlightFailed;
    return status.flights.record(flight)->status;
}

// Status and value are written together, because msnComputeResults reads the value for failed
// flights as well as achieved ones. An earlier decision is overwritten without a check, and an
// index outside the flights is ignored.
void MissionControlBase::msnSetFlightStatus(int32_t flight, int16_t newStatus, int16_t value) {
    if (flight < 0 || flight >= status.flights.count()) return;
    FlightRecord* f = status.flights.record(flight);
    f->status = newStatus;
    f->resultValue = value;
}

// The loading screen's picture of the player's aircraft type, as the type list joins it with the
// type's folder (in the list's own buffer); empty without a list or for a type it does not know.
const char* MissionControlBase::msnGetPlayerAircraftDataFile() {
    ObjectTypeList* types = missionModule().aircraftTypes;
    if (types == nullptr) return "";
    const char* file = types->getTypePathC(missionData.playerAircraftType);
    // A null answer from the list becomes an empty text, so the caller may use the result as a
    // string without testing it.
    return file != nullptr ? file : "";
}

// Slots from memberCount on are not compared, so with a size of 2 a handle left in members[2] does
// not count. kNoObject is not filtered here and would match an unfilled slot; msnIsMissionTarget
// rejects it before calling.
int MissionControlBase::msnIsObjectInFlight(ObjectHandle handle, int32_t flight) {
    if (flight < 0 || flight >= status.flights.count()) return 0;
    const FlightRecord& f = *status.flights.record(flight);
    for (int32_t j = 0; j < memberCount(f); ++j)
        if (f.members[j] == handle) return 1;
    return 0;
}

// The first flight that holds the handle decides. The index belongs to the aircraft types for an
// aircraft flight and to the ground types for a ground flight, so the number alone does not tell
// which list it refers to.
int32_t MissionControlBase::msnGetObjectTypeIndex(ObjectHandle handle) {
    if (handle == kNoObject) return -1;
    for (int32_t i = 0; i < status.flights.count(); ++i) {
        const FlightRecord& f = *status.flights.record(i);
        for (int32_t j = 0; j < memberCount(f); ++j) {
            if (f.members[j] != handle) continue;
            // Aircraft flights come first in the array and ground flights follow, so a ground
            // mission's list index is the flight index less firstGroundFlight. With
            // firstGroundFlight 2, flight 3 is ground mission 1.
            if (i >= status.firstGroundFlight) {
                auto* g = static_cast<GroundMissionRecord*>(
                    listGetAt(missionData.groundMissions, i - status.firstGroundFlight));
                // A ground flight has one type for all its members, while an aircraft flight keeps
                // a type in each member's slot.
                return g != nullptr ? g->type : -1;
            }
            const AircraftMissionRecord* m = msnGetAircraftMission(i);
            return m != nullptr ? m->members[j].aircraftType : -1;
        }
    }
    return -1;
}

// What counts as a target depends on the flight's mission type: a strike has one object, SEAD the
// air defences of its area, and the other accepted types the members of the objective flight.
int MissionControlBase::msnIsMissionTarget(ObjectHandle handle, int32_t flight) {
    if (handle == kNoObject) return 0;
    const AircraftMissionRecord* m = msnGetAircraftMission(flight);
    // This is a range test on the enumeration, so the order of the mission types matters. A
    // transport flight falls outside it and has no target, even when its objective reference names
    // a real flight.
    if (m == nullptr || m->missionType < kMissionTypeSweep || m->missionType > kMissionTypeAntiSub) return 0;
    switch (m->missionType) {
    case kMissionTypeStrike: return handle == m->objectiveId ? 1 : 0;
    case kMissionTypeSead: {
        // The object must belong to a target inside this flight's own area. The test for -1 comes
        // first so that no invalid target handle is asked about.
        const TargetHandle t = targetModel.tamFindAreaTargetOfObject(handle, m->targetArea);
        return t != -1 && targetModel.tamIsAirDefenceTarget(t) ? 1 : 0;
    }
    default: {
        // Finding a mission record does not prove that the flights array reaches this index, so it
        // is checked again before record() is used. The objective reference needs no check here,
        // since msnIsObjectInFlight answers 0 for one out of range.
        if (flight < 0 || flight >= status.flights.count()) return 0;
        return msnIsObjectInFlight(handle, status.flights.record(flight)->objectiveReference) != 0 ? 1 : 0;
    }
    }
}

// A member of the player's flight by name: the roster's short name for the others; for the player,
// the rank (full or short) before the first and last names, or before the last name alone.
void MissionControlBase::flightMemberName(int32_t flight, int32_t member, char* buffer, int32_t size,
                                          bool full) {
    // All these refusals leave the buffer as it was, and nothing is returned to report them. A
    // caller that may ask about another flight has to put its own default text in first.
    if (buffer == nullptr || size < 1 || flight != missionData.playerMissionIndex || member < 0 ||
        member >= kMissionMembers || msnGetAircraftMission(flight) == nullptr)
        return;
    if (member != missionData.playerPosition) {
        rosterGetMemberShortName(*this, member, buffer, size);
        return;
    }
    char first[64] = "";
    char last[64] = "";
    int32_t rank = 0;
    pilotGetCurrentName(first, last, &rank, sizeof first);
    // The buffer must hold an empty string before the appends, because without a nation no rank is
    // written and the name would otherwise follow whatever the caller had there.
    buffer[0] = 0;
    if (auto* nation = static_cast<NationRecord*>(playerNation)) {
        if (full)
            rankListGetFullName(*nation, rank, buffer, size);
        else
            rankListGetShortName(*nation, rank, buffer, size);
        // The space belongs to the rank, so without a nation the text starts directly with the
        // name.
        append(buffer, " ", size);
    }
    if (full) {
        append(buffer, first, size);
        append(buffer, " ", size);
    }
    append(buffer, last, size);
}

void MissionControlBase::msnGetFlightMemberName(int32_t flight, int32_t member, char* buffer, int32_t size) {
    flightMemberName(flight, member, buffer, size, true);
}

void MissionControlBase::msnGetFlightMemberShortName(int32_t flight, int32_t member, char* buffer,
                                                     int32_t size) {
    flightMemberName(flight, member, buffer, size, false);
}

// The search covers every flight, but the name function it ends in answers for the player's flight
// alone. For a member of another flight the buffer therefore stays unchanged.
void MissionControlBase::msnGetObjectShortName(ObjectHandle handle, char* buffer, int32_t size) {
    if (handle == kNoObject) return;
    for (int32_t i = 0; i < status.flights.count(); ++i) {
        const FlightRecord& f = *status.flights.record(i);
        for (int32_t j = 0; j < memberCount(f); ++j) {
            if (f.members[j] != handle) continue;
            msnGetFlightMemberShortName(i, j, buffer, size);
            return;
        }
    }
}

// Flights are searched before the targets, so an object that is both gets its flight type's name.
// A result of 1 says the object was found in one of the two.
int MissionControlBase::msnGetObjectTypeName(ObjectHandle handle, char* buffer, int32_t size) {
    if (handle == kNoObject) return 0;
    for (int32_t i = 0; i < status.flights.count(); ++i) {
        const FlightRecord& f = *status.flights.record(i);
        for (int32_t j = 0; j < memberCount(f); ++j) {
            if (f.members[j] != handle) continue;
            msnGetFlightMemberTypeName(i, j, buffer, size);
            return 1;
        }
    }
    const TargetHandle target = targetModel.tamFindTargetOfObject(handle);
    if (target == -1) return 0;
    const char* name = targetModel.tamGetTargetName(target);
    if (buffer != nullptr && size > 0) strCopy(buffer, name != nullptr ? name : "", size);
    return 1;
}

int MissionControlBase::msnGetFlightMemberTypeName(int32_t flight, int32_t member, char* buffer,
                                                   int32_t size) {
    if (buffer == nullptr || size < 1 || flight < 0 || flight >= status.flights.count()) return 0;
    MissionModuleValues& values = missionModule();
    const char* name = nullptr;
    // The member index plays no part for a ground flight, whose single type comes from its mission
    // record.
    if (flight >= status.firstGroundFlight) {
        auto* g = static_cast<GroundMissionRecord*>(
            listGetAt(missionData.groundMissions, flight - status.firstGroundFlight));
        if (g == nullptr || values.groundTypes == nullptr) return 0;
        name = values.groundTypes->getTypeFullName(g->type);
    } else {
        const AircraftMissionRecord* m = msnGetAircraftMission(flight);
        // Members 0 .. Size - 1 only.
        if (m == nullptr || member < 0 || member >= m->size || member >= kMissionMembers ||
            values.aircraftTypes == nullptr)
            return 0;
        name = values.aircraftTypes->getTypeFullName(m->members[member].aircraftType);
    }
    // A type without a name gives an empty text and still counts as answered.
    strCopy(buffer, name != nullptr ? name : "", size);
    return 1;
}

// The nation is looked up by name, then by id. An unknown nation leaves the buffer untouched.
void MissionControlBase::msnGetRankName(const char* nationName, int32_t rank, char* buffer, int32_t size) {
    if (nationName == nullptr || buffer == nullptr || size < 1) return;
    const int32_t id = nations.nationListFindId(nationName);
    NationRecord* nation = id != -1 ? nations.nationListGetById(id) : nullptr;
    if (nation != nullptr) rankListGetFullName(*nation, rank, buffer, size);
}

// The pointer leads into the mission header itself, so it must not be freed and shows later
// changes to the header.
const char* MissionControlBase::msnGetMissionMap() { return missionData.header.mapName; }

void MissionControlBase::msnGetMissionDate(CalendarDate* out) {
    if (out == nullptr) return;
    // A copy is needed, because timeAddSeconds changes the object it is called on. Its result is
    // the number of days crossed: 23:30 plus 3600 seconds gives 1, which turns 31 December 1991
    // into 1 January 1992. The date uses startClock, so it does not move as missionTime runs.
    TimeOfDay start = missionData.header.startTime;
    const int32_t days = start.timeAddSeconds(wholeSeconds(startClock));
    *out = missionData.header.startDate;
    if (days != 0) out->datePlusDays(days);
}

void MissionControlBase::msnGetStartTime(TimeOfDay* out) {
    if (out != nullptr) *out = missionData.header.startTime;
}

void MissionControlBase::msnGetTimeOfDay(TimeOfDay* out) {
    if (out == nullptr) return;
    *out = missionData.header.startTime;
    // The day carry is not returned here but stays in out->days: a 23:30 start with 3600 seconds
    // on the clock reads 0:30 with days 1.
    out->timeAddSeconds(wholeSeconds(missionTime));
}
