// The current pilot's record: found through the pilot list that the mission manager opens, read from
// and written to its ".plt" file in the mission manager's pilot folder. Several screens and mission
// modes share these routines.
#pragma once

class IniFile;
struct PilotProfile;

// The section of the current pilot ([CurrentPilot] PilotID, default 1) among Pilot001, Pilot002, ...
// in out (size bytes): 1 when found; otherwise "Pilot001" and 0.
int pilotFindCurrentSection(IniFile* list, char* out, int size);

// Reads the current pilot's file (the first pilot section's when none is current) into the record.
// The record changes only when the whole record was read: 1; 0 otherwise (logged). A damaged file is
// told to the player and kept; a missing one is told and made anew: a new record under the name the
// list shows (pilotNewRecord) is written to it and read (1), so that the flights from then on are
// recorded under the pilot's section.
int pilotLoadCurrent(PilotProfile* record);

// The current pilot's file when it is there but damaged (cut short, or holding what the game never
// writes: pilotProfileCheck), in path (kPilotPathSize bytes): 1; else 0 and an empty path.
int pilotCurrentFileDamaged(char* path);

// Writes the record to the current pilot's file and stores the pilot's DisplayName ("First Last") in
// the pilot list; nothing without a current pilot. The file is written beside the old one and renamed
// over it, so a failed write keeps the old file and the old DisplayName. 1 when written.
int pilotSaveCurrent(const PilotProfile* record);
