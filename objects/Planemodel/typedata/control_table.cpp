/*
 * Reads a list of named controls from a data file, binds the names to control ids and returns
 * their current values as floats. stateControlCount splits the entries: controlTableUpdate copies
 * the states below it into an array, and controlTableFind searches the entries from it on.
 * readControlTable comes first, then bindControlTable; until an entry has an id and the table has
 * its ctl, its value reads as 0.
 */
#include "objects/Planemodel/typedata/control_table.h"

#include "objects/Planemodel/typedata/keywords.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/obj.h"
#include "support/strings.h"

namespace {

constexpr float kRangedScale = 0.001f;
// The order must match the kControl constants, since the index found here is stored as the entry's
// kind.
const char* const kControlKinds[] = {"RANGED_STATE", "SINGLE_STATE", "SINGLE_EVENT"};

const ControlEntry* entryAt(const ControlTable* table, int32_t index) {
    return table != nullptr ? table->entries.record(index) : nullptr;
}

// A raw ranged value of 500 gives 0.5; the other kinds give 1 while active and 0 otherwise.
float entryValue(const ControlTable* table, const ControlEntry& e) {
    if (table->ctl == nullptr || e.controlId == -1) return 0.0f;
    if (e.kind == kControlRangedState) return table->ctl->ctlGetRangedValue(e.controlId) * kRangedScale;
    return table->ctl->ctlIsControlActive(e.controlId) != 0 ? 1.0f : 0.0f;
}

}  // namespace

ControlTable::~ControlTable() { freeControlTable(this); }

void readControlTable(ControlTable* table, IniFile& ini) {
    freeControlTable(table);
    const int32_t count = ini.iniCountSections("Control%03d");
    if (count <= 0 || table->entries.blockArrayAlloc(count) == 0) return;
    table->stateControlCount = count;
    for (int32_t k = 0; k < count; ++k) {
        char section[32];
        formatChecked(section, sizeof section, "Control%03d", "d", k + 1);
        ControlEntry* e = table->entries.record(k);
        e->name = ini.iniGetStringDup(section, "Name");
        e->controlId = -1;
        char kind[64];
        ini.iniGetString(section, "Type", "", kind, sizeof kind);
        e->kind = keywordIndex(kind, kControlKinds, 3, kControlRangedState);
        // Only the first event lowers the count, which then no longer equals the total. Two states
        // followed by two events give 2. States must precede events in the file, because
        // controlTableUpdate does not reach a state listed after one.
        if (e->kind == kControlSingleEvent && table->stateControlCount == count) table->stateControlCount = k;
    }
}

int32_t controlTableIndexOf(const ControlTable* table, const char* name) {
    if (table == nullptr || strIsEmpty(name)) return -1;
    for (int32_t i = 0; i < table->entries.count(); ++i)
        if (strEqual(table->entries.record(i)->name, name, 0)) return i;
    return -1;
}

void bindControlTable(ControlTable* table, ObjInterface* obj) {
    if (table == nullptr) return;
    for (int32_t i = 0; i < table->entries.count(); ++i) {
        ControlEntry* e = table->entries.record(i);
        // Cleared first so that no old id survives a new binding; a null obj therefore unbinds the
        // whole table.
        e->controlId = -1;
        if (obj == nullptr || strIsEmpty(e->name)) continue;
        e->controlId =
            e->kind == kControlSingleEvent ? obj->objBindControl(e->name) : obj->objFindControl(e->name);
    }
}

// The array needs room for stateControlCount floats, indexed like the table. The slot of an
// unbound control keeps its earlier content.
void controlTableUpdate(const ControlTable* table, float values[]) {
    if (table == nullptr || values == nullptr) return;
    for (int32_t i = 0; i < table->stateControlCount; ++i) {
        const ControlEntry* e = table->entries.record(i);
        if (e == nullptr || e->controlId == -1) continue;
        values[i] = entryValue(table, *e);
    }
}

float controlValue(const ControlTable* table, int32_t index) {
    const ControlEntry* e = entryAt(table, index);
    return e != nullptr ? entryValue(table, *e) : 0.0f;
}

// An id of -1 is refused at once because unbound entries hold it too and would match.
int32_t controlTableFind(const ControlTable* table, int32_t controlId) {
    if (table == nullptr || controlId == -1) return -1;
    for (int32_t i = table->stateControlCount; i < table->entries.count(); ++i)
        if (table->entries.record(i)->controlId == controlId) return i;
    return -1;
}

int32_t controlIdAt(const ControlTable* table, int32_t index) {
    const ControlEntry* e = entryAt(table, index);
    return e != nullptr ? e->controlId : -1;
}

void freeControlTable(ControlTable* table) {
    if (table == nullptr) return;
    // The names are separate allocations, so they are freed before the block that holds their
    // pointers.
    for (int32_t i = 0; i < table->entries.count(); ++i) strFree(&table->entries.record(i)->name);
    table->entries.blockArrayFree();
    table->stateControlCount = 0;
}
