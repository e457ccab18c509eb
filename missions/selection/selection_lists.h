// Selection lists: the pickers that fill a menu LIST (MenuList) with aircraft types, texture sets,
// aircraft numbers, nations and squadrons, read back the choice and select an entry by its value.
//
// Where entries stand for numbers, the caller keeps a value list (a List whose node data are int32
// values, valueListAt/valueListAppend) parallel to the entries: entry k stands for value k. The
// pickers add to what the list item and the value list hold; the caller clears both first. The none
// entry is the text "TXT_MENU_NONE_TEXT" of "MenuText.str". Names compare without regard to case;
// sorted entries compare byte by byte, an entry going before the first that is greater (so equal
// texts keep their order).
#pragma once

#include <cstdint>

class List;
class MenuList;
class ObjectTypeList;

// Value lists.
int32_t valueListAt(const List& values, int32_t index);  // -1 outside the list
int valueListAppend(List& values, int32_t value);
// 1 when a node holds the value: the search runs from the current node (the first when none is
// current) to the end, then from the first node up to where it started; a found node becomes current
// with its index. 0 when none does: no node is current (index -1). An empty list stays as it is.
int listIndexOf(List& values, int32_t value);
// Inserts so that the new node lands at the index: at the front for a negative index, at the end
// for one at or past the end. The new node becomes current.
void listInsertAt(List& list, int32_t index, void* data);
// Inserts before the current node (before the first when none is current; the only node of an empty
// list); the new node becomes current at the old node's index. 0 without memory.
int listInsertBeforeCurrent(List& list, void* data);
// Selects the entry that holds the value and returns it; when none does, the first entry and its
// value; with an empty value list nothing is selected and the result is -1.
int32_t pickerSelectValue(MenuList* item, List& values, int32_t value);

// Aircraft types: those that pass the filters (cockpit only: the player can fly the type; a role bit
// other than -1 among its primary or secondary roles; a year other than -1 within its service years;
// a full name), sorted by full name, their indices in the value list.
void aircraftTypePickerFill(MenuList* item, int cockpitOnly, int32_t year, List& values, int32_t roleBit,
                            ObjectTypeList* types = nullptr);
void aircraftTypePickerAddSingle(MenuList* item, List& values, int32_t type, ObjectTypeList* types = nullptr);
// The selected entry's type (its short name into the buffer when one is given); -1 when the selection
// lies outside the value list (the buffer untouched).
int32_t aircraftTypePickerGetSelected(MenuList* item, const List& values, char* name, int size,
                                      ObjectTypeList* types = nullptr);

// Texture sets: the Name of each set of the type in section order (empty when missing).
void textureSetReadNames(MenuList* item, int32_t type, ObjectTypeList* types = nullptr);
// Aircraft numbers: the none entry, then the lines of the set's numbers.lst.
void numberPickerFill(MenuList* item, int32_t type, int32_t textureSet, ObjectTypeList* types = nullptr);
// Only the line whose index is the number, or the none entry when there is no such line.
void numberPickerAddCurrent(MenuList* item, int32_t type, int32_t textureSet, int32_t number,
                            ObjectTypeList* types = nullptr);

// Nations of mission control: the none entry (value 0), then the nations with a display name that
// pass the filters, sorted by display name.
void nationPickerFill(MenuList* item, int playerFlyableOnly, int includeMercenary, List& values);
void nationPickerAddSingle(MenuList* item, List& values, int32_t nation);
// The selected entry's nation id (its Name into the buffer when one is given); -1 when the selection
// lies outside the value list (the buffer untouched).
int32_t nationPickerGetSelected(MenuList* item, const List& values, char* name, int size);
// The none entry (value 0), then the squadrons of the nation in file order (value: the squadron's
// number; text: its DisplayName).
void squadronPickerFill(MenuList* item, List& values, int32_t nation);
