// The announcements of the multiplayer modes: the creation bytes that every other machine makes its
// copy of a new object from (netCreateObject), for an aircraft, a ground unit and a missile. A copy's
// record carries no pointer of this process and names its type by name (type index -1, the name
// behind the record), so that the receiving machine finds the type in its own list.
#pragma once

#include <cstdint>

#include "support/interfaces/net.h"
#include "support/interfaces/object_handle.h"

struct AircraftRecord;
struct GroundUnitCreateParams;
struct WeaponCreateParams;

// The aircraft's copy: flags without `removeFlags` and with `addFlags`, no creator, carrier, crew or
// formation, type by name. The bytes written into out (the last a NUL), 0 when out is too small.
int32_t mpAircraftCreationBytes(const AircraftRecord& record, const char* typeName, ObjectFlags removeFlags,
                                ObjectFlags addFlags, uint8_t* out, int32_t outSize);
// The size mpAircraftCreationBytes needs.
int32_t mpAircraftCreationSize();
// The ground unit's copy: no creator, crew or formation, type by name.
int32_t mpGroundCreationBytes(const GroundUnitCreateParams& record, const char* typeName, uint8_t* out,
                              int32_t outSize);
int32_t mpGroundCreationSize();

// Announce the object of the handle with those bytes; false when nothing was announced (logged).
bool mpAnnounceAircraft(NetInterface& net, int32_t type, int32_t group, ObjectHandle handle,
                        const AircraftRecord& record, const char* typeName, ObjectFlags removeFlags,
                        ObjectFlags addFlags);
bool mpAnnounceGroundUnit(NetInterface& net, int32_t type, int32_t group, ObjectHandle handle,
                          const GroundUnitCreateParams& record, const char* typeName);
// A missile the launcher made: announced with its record up to its name's terminator.
void mpAnnounceMissile(NetInterface& net, int32_t type, int32_t group, const WeaponCreateParams& record);
