// Loadouts: the weapons an aircraft mission's flight carries, read from a section of the aircraft
// type's loadout file (the file the type list names with getTypePathB). The section is named by the
// mission's Loadout key, or chosen from the mission type. Weapon and rack names are looked up in the
// weapon type list; without it nothing is read.
#pragma once

#include <cstdint>

#include "missions/core/mission_records.h"

class IniFile;
class MissionControlBase;

// Slots Loadout[01] .. Loadout[32], each on its own: a slot whose WeaponType the weapon list knows
// fills load n (weapon, Quantity default 1, RackType or -1, fourth field 0); the others stay as they
// are. A weapon or rack name the list lacks is told to the player (a notice: on standard error, and in
// the menus' box) with the file as `file` names it ("aircraft type Swift: its loadout file
// SwiftLoadouts.ini", the LoadoutFile as the type's main file writes it; null: the path read), the
// section, the key and the name.
void readLoadoutEntries(IniFile& ini, const char* section, StationLoad loads[kStationLoads],
                        const char* file = nullptr);
// The section of the loadout file for the mission type: the first of the type's candidates that is
// a section of the file, else "None".
const char* missionTypeGetName(const AircraftMissionRecord& record, IniFile& loadoutFile);
// The loads of the chosen or the named section of the record type's loadout file: 1 when the file
// was read, 0 when the type has no loadout file.
int aircraftMissionDefaultLoadout(MissionControlBase& control, AircraftMissionRecord& record);
int aircraftMissionNamedLoadout(MissionControlBase& control, const char* section,
                                AircraftMissionRecord& record);
