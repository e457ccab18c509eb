// The pilot roster: the pilots of the mission manager's pilot list (sections Pilot001, Pilot002, ...
// counted while they follow each other, each with DisplayName, Filename and PilotID; [CurrentPilot]
// PilotID names the current one), made, listed in a menu LIST and made current. Each routine
// acquires what it needs (MMG, TXT, OPT, MNU) for the call.
//
// A pilot list shows the new-pilot entry at position 0, then the pilots whose DisplayName is not
// empty in section order: position k stands for the k-th of them, whatever sections without a name
// lie between. The current pilot is found by its section, so two pilots of the same name are told
// apart.
#pragma once

#include <cstdint>

class IniFile;
class MenuList;
struct PilotProfile;

// The PilotID of section "Pilot%03d" n of the pilot list; -1 when the section (or the list) is missing.
int32_t pilotGetIdOfSection(int32_t n);
// One more than the largest PilotID of the sections 1..count, at least 1.
int32_t pilotNextFreeId(IniFile* list);
// The section number that list position k (1-based: position 0 is the new-pilot entry) stands for;
// 0 when no pilot is listed there.
int32_t pilotSectionAtPosition(IniFile* list, int32_t position);

// Adds a pilot: a new section after the last (DisplayName the joined names, Filename the next free
// "Pilot%03d.plt" of the pilot folder, PilotID the next free id), a new profile file with the names,
// the callsign and [Pilot] Service of the options, and the pilot made current. The profile is
// written first; when the list cannot be written the new file is removed again, so the folder and
// the list stay as they were. Texts are cut to 63 characters. 1 when added.
int pilotCreate(const char* lastName, const char* firstName, const char* callsign);
// A new record for a pilot the list shows as displayName (whose file is gone): the first and last
// names that join to it again (split at the last blank that does; else all of it the last name), and
// [Pilot] Service of the options; everything else zero, as a new pilot's.
void pilotNewRecord(const char* displayName, PilotProfile& record);
// pilotCreate with [Pilot] LastName, FirstName and Callsign of the options (default "").
int pilotCreateDefault();
// Clears the LIST and fills it: the new-pilot entry (text 32 of "MenuText.str"), then the pilots;
// with no pilot in the list a default pilot is made first. The current pilot's entry is selected
// (the new-pilot entry when the current pilot is not listed).
void pilotFillList(MenuList* list);
// The selected pilot becomes current (the list file is written); the new-pilot entry opens the
// new-pilot popup "Recruitbox" on top (MNU); no selection does nothing.
void pilotSelectFromList(MenuList* list);
