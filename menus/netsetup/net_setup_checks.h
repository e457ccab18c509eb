// The multiplayer set-up checks that the lobby, the host-game popup and the set-up screens share:
// the exchange of the host's aircraft list when a session starts, whether a client has the host's
// aircraft types and map files, and the picker of the host's aircraft list.
#pragma once

#include <cstdint>

class List;
class MenuList;
class ObjectTypeList;

// How long a client waits for the host's game state by default, in milliseconds.
inline constexpr int32_t kGameStateWaitMs = 30000;

// Host: the types back to the local files, the aircraft list written to the cache folder and the
// game state sent (also when the list could not be written). Client: waits for the host's game state
// (pumping the window, at most waitMs), then takes the host's aircraft, missile and gun data and its
// aircraft list. 1 done; 0 when the client's wait ran out (the join then fails).
int aircraftListExchange(int isHost, int32_t waitMs = kGameStateWaitMs);
// 1 when every type of the host's list (the cache folder's file) exists here; 0 when the file is
// missing, states more types than there are here or than it holds, or names a type not here.
int aircraftListCheck(ObjectTypeList* types = nullptr);
// 1 when the map exists here and its INI, data and target files equal the host's.
int terrainFilesCheck(const char* mapShortName);
// The host's list as entries sorted by text: the records of that role bit (-1 any) in service in the
// year (-1 any; a last year 0 has no end); each the local type index as value and the full name as
// text, or -1 and the short name between asterisks for a type not here. The names are the host's:
// their control characters are escaped (strEscapeControls).
void aircraftListPickerFill(MenuList* item, int32_t year, List& values, int32_t roleBit,
                            ObjectTypeList* types = nullptr);

// The years the set-up screens offer: from the earliest first service year to the latest last year of
// the aircraft types (a second service period's last year counted), narrowed by the options' first
// and last year where these are not 0 and lie inside; the list item gets "%d" for every year.
void serviceYearSpan(ObjectTypeList* types, int32_t optionFirst, int32_t optionLast, int32_t* first,
                     int32_t* last);
void yearListFill(MenuList* item, int32_t first, int32_t last);
// A map that is not installed here: its name between asterisks, its control characters escaped (a
// client's map is the host's), is found in the map list (without regard to case) or added to it, and
// selected.
void mapListShowMissing(MenuList* item, const char* mapShortName);
