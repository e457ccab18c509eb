// The aircraft module's control table: the controls an aircraft understands (the Control%03d
// sections of the module settings), each by its control-map name and kind. Code and data refer to
// a control by its position in the table (control index); each flight binds the entries to the
// control layer's ids. The leading entries up to the first SINGLE_EVENT are the state controls,
// whose values the vehicle copies every step; the others reach the aircraft as control events.
// The declarations that other code calls through (controlTableFind, controlTableUpdate, the
// module's table) are in support/interfaces/aircraft_type.h.
#pragma once

#include <cstdint>

#include "support/interfaces/aircraft_type.h"
#include "support/record_array.h"

class IniFile;
class CtlInterface;
class ObjInterface;

struct ControlEntry {
    int32_t kind;       // ControlKind
    char* name;         // owned; null when the section had no Name
    int32_t controlId;  // the control layer's id for this flight; -1 unbound or unknown
};

struct ControlTable {
    ControlTable() = default;
    ~ControlTable();
    ControlTable(const ControlTable&) = delete;
    ControlTable& operator=(const ControlTable&) = delete;

    RecordArray<ControlEntry> entries;
    int32_t stateControlCount = 0;  // index of the first SINGLE_EVENT entry, else the count
    CtlInterface* ctl = nullptr;    // the control layer read by the values; none: every value 0
};

// Replaces the table with the Control001, Control002, ... sections that exist in a row.
void readControlTable(ControlTable* table, IniFile& ini);
// The first entry whose name equals the given one (without regard to case); -1 for none.
int32_t controlTableIndexOf(const ControlTable* table, const char* name);
// Per flight: SINGLE_EVENT entries through objBindControl (their events then reach the player's
// object), the others through objFindControl; without OBJ every id is -1.
void bindControlTable(ControlTable* table, ObjInterface* obj);
// The current value of one control: a ranged value x 0.001, or the on/off state; 0 outside the
// table or for a control without an id.
float controlValue(const ControlTable* table, int32_t index);
// The entry's control id; -1 outside the table.
int32_t controlIdAt(const ControlTable* table, int32_t index);
void freeControlTable(ControlTable* table);
