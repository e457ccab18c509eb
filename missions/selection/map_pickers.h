// The map, name and squadron pickers of the set-up screens, beside the selection lists (whose value
// lists, none entry and select-by-value rule they share): the terrain list sorted by full name, the
// selected terrain, selection of a terrain, nation or aircraft type by its name, and the squadron
// list of the pilot folder.
//
// The select-by-name pickers select the entry whose value the name looks up to and return that value;
// when the value is not listed, entry 0 and its value; with an empty value list nothing is selected
// and the result is -1.
#pragma once

#include <cstdint>

class List;
class MenuList;
class ObjectTypeList;
class TerInterface;

// The none entry, then the DisplayName of every Squadron%03d section of "SquadronList.ini" in a row.
void squadronListFill(MenuList* item);
// The terrains of the terrain list that have a full name (without the dogfight-only ones unless
// includeDogfightOnly), sorted by full name byte by byte (equal names keep their order), their
// indices in the value list.
void terrainPickerFill(MenuList* item, List& values, int includeDogfightOnly);
int32_t terrainPickerSelectByName(MenuList* item, List& values, const char* shortName);
// The short name of the first terrain a mission can be flown on (not dogfight-only), for a stored
// theatre that is not installed; terrain 0's when every terrain is dogfight-only, "" without any.
const char* terrainFirstForMissions(TerInterface* ter);
// The selected entry's terrain (its short name into the buffer when one is given, always
// terminated); -1 when the selection lies outside the value list.
int32_t terrainPickerGetSelected(MenuList* item, const List& values, char* buffer, int size);
int32_t nationPickerSelectByName(MenuList* item, List& values, const char* nationName);
int32_t aircraftTypePickerSelectByName(MenuList* item, List& values, const char* typeName,
                                       ObjectTypeList* types = nullptr);
