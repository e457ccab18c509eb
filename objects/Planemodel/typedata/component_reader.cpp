/*
 * Fills one aircraft component record from its data-file section and frees it again.
 * readAircraftComponent takes the general keys first, then passes the record to helpers for the
 * coefficients, the collision points and the systems. The centre of gravity and the reference
 * area, chord and span in the read state must be set before the call, because positions are read
 * against the first and coefficients are multiplied by the others. The record owns the coefficient
 * block and the system records made here, and freeAircraftComponent releases both.
 */
#include "objects/Planemodel/typedata/component_reader.h"

#include <cmath>

#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/data_values.h"
#include "objects/Planemodel/typedata/keywords.h"
#include "objects/Planemodel/typedata/read_state.h"
#include "objects/Planemodel/typedata/system_readers.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/module_new.h"

namespace {

using planeshared::kSectionNameSize;

// newAeroBlock and deleteAeroBlock both walk this list, so a table added to AeroCoefficients must
// be listed here too, or it is neither reset on creation nor cleared before the block is deleted.
constexpr LookupTable1D AeroCoefficients::*kAeroTables[] = {
    &AeroCoefficients::CD0MachTable,  &AeroCoefficients::CDLAlphaTable, &AeroCoefficients::CL0MachTable,
    &AeroCoefficients::CLaMachTable,  &AeroCoefficients::Cm0AlphaTable, &AeroCoefficients::CmqMachTable,
    &AeroCoefficients::ClbAlphaTable, &AeroCoefficients::ClpAlphaTable, &AeroCoefficients::ClrAlphaTable,
    &AeroCoefficients::CnbAlphaTable, &AeroCoefficients::CnpAlphaTable, &AeroCoefficients::CnrAlphaTable,
    &AeroCoefficients::XacMachTable,  &AeroCoefficients::QrAlphaTable};

// Returns null when the allocation fails. Otherwise each listed table is reset at once, so one
// whose keys are not read later still has a defined state.
AeroCoefficients* newAeroBlock() {
    AeroCoefficients* a = modNew<AeroCoefficients>();
    if (a == nullptr) return nullptr;
    for (auto table : kAeroTables) tableReset(&(a->*table), 1, 0.0f);
    return a;
}

// Accepts null, which is what a component without coefficients holds. The tables are cleared while
// the block they belong to still exists.
void deleteAeroBlock(AeroCoefficients* a) {
    if (a == nullptr) return;
    for (auto table : kAeroTables) lookupTableClear(&(a->*table));
    modDelete(a);
}

// The scalar key scaled by the reference product, then (with a prefix) its table.
float coefficient(IniFile& ini, const char* section, const char* key, float product, const char* tablePrefix,
                  LookupTable1D* table, bool alpha) {
    // The stored value already contains the reference product: 0.02 with an area of 30 becomes
    // 0.6. Finite factors can still overflow when multiplied, so the product is checked again.
    const float value = finiteOrZero(readFiniteFloat(ini, section, key, 0.0f) * product);
    if (tablePrefix != nullptr) readCheckedTable(ini, section, tablePrefix, table, alpha);
    return value;
}

// Forces are multiplied by the area s, moments by s and a length: the chord c in pitch, the span b
// in roll and yaw. The moment terms for rates take the length twice and a half, because the usual
// non-dimensional rate is the angular rate times the length over twice the airspeed. With c = 4
// and s = 30, Cm0 is multiplied by 120 and Cmq by 4 x 4 x 30 x 0.5 = 240. Code using these values
// must not apply the reference values again.
void readCoefficients(IniFile& ini, const char* section, AeroCoefficients* a,
                      const AircraftReadState& state) {
    const float s = state.referenceArea, c = state.referenceChord, b = state.referenceSpan;
    a->CD0 = coefficient(ini, section, "CD0", s, "CD0MachTable", &a->CD0MachTable, false);
    a->CDL = coefficient(ini, section, "CDL", s, "CDLAlphaTable", &a->CDLAlphaTable, true);
    a->CL0 = coefficient(ini, section, "CL0", s, "CL0MachTable", &a->CL0MachTable, false);
    a->CLa = coefficient(ini, section, "CLa", s, "CLaMachTable", &a->CLaMachTable, false);
    a->Cm0 = coefficient(ini, section, "Cm0", c * s, "Cm0AlphaTable", &a->Cm0AlphaTable, true);
    a->Cmq = coefficient(ini, section, "Cmq", c * c * s * 0.5f, "CmqMachTable", &a->CmqMachTable, false);
    a->Cmad = coefficient(ini, section, "Cmad", c * c * s * 0.5f, nullptr, nullptr, false);
    a->Cyb = coefficient(ini, section, "Cyb", s, nullptr, nullptr, false);
    a->Cyp = coefficient(ini, section, "Cyp", s, nullptr, nullptr, false);
    a->Cyr = coefficient(ini, section, "Cyr", s, nullptr, nullptr, false);
    a->Clb = coefficient(ini, section, "Clb", b * s, "ClbAlphaTable", &a->ClbAlphaTable, true);
    a->Clp = coefficient(ini, section, "Clp", b * b * s * 0.5f, "ClpAlphaTable", &a->ClpAlphaTable, true);
    a->Clr = coefficient(ini, section, "Clr", b * b * s * 0.5f, "ClrAlphaTable", &a->ClrAlphaTable, true);
    a->Cnb = coefficient(ini, section, "Cnb", b * s, "CnbAlphaTable", &a->CnbAlphaTable, true);
    a->Cnp = coefficient(ini, section, "Cnp", b * b * s * 0.5f, "CnpAlphaTable", &a->CnpAlphaTable, true);
    a->Cnr = coefficient(ini, section, "Cnr", b * b * s * 0.5f, "CnrAlphaTable", &a->CnrAlphaTable, true);
}

// The stall values of a lifting surface that checks for the stall. The maximum lift is the given
// CLmax x S, or midway between the lift at the stall and at the maximum angle, limited to the lift
// between those two angles.
void readStall(IniFile& ini, const char* section, AeroCoefficients* a, const AircraftReadState& state) {
    const float s = state.referenceArea, c = state.referenceChord;
    a->alphaStall = readDegrees(ini, section, "AlphaStall", 16.0f);
    a->alphaMax = readDegrees(ini, section, "AlphaMax", 18.0f);
    a->alphaDepart = readDegrees(ini, section, "AlphaDepart", 20.0f);
    // CL0 and CLa already contain the area, so readCoefficients has to run before this. That puts
    // both lifts on the same scale as CLmax x S.
    const float atStall = finiteOrZero(a->CL0 + a->CLa * a->alphaStall);
    const float atMax = finiteOrZero(a->CL0 + a->CLa * a->alphaMax);
    const float midway = finiteOrZero(0.5f * atStall + 0.5f * atMax);
    const float given = ini.iniKeyExists(section, "CLmax")
                            ? finiteOrZero(readFiniteFloat(ini, section, "CLmax", 0.0f) * s)
                            : midway;
    // The inner fmin and fmax put the two lifts in order, so the limit also holds when lift falls
    // between the two angles. With 30 at the stall and 34 at the maximum angle, a missing CLmax
    // gives 32, a given 40 is cut to 34 and a given 25 is raised to 30.
    a->clMax = std::fmin(std::fmax(given, std::fmin(atStall, atMax)), std::fmax(atStall, atMax));
    a->stallMoment = finiteOrZero(readFiniteFloat(ini, section, "StallMoment", -0.03f) * c * s);
    a->stallDrag = finiteOrZero(readFiniteFloat(ini, section, "StallDrag", 0.2f) * s);
    float hysteresis = readFiniteFloat(ini, section, "StallHysteresis", 0.4f);
    // The negated comparisons also turn a NaN into 0, so the factor below stays within 0 to 1.
    if (!(hysteresis > 0.0f)) hysteresis = 0.0f;
    if (!(hysteresis < 1.0f)) hysteresis = 1.0f;
    // A hysteresis of 0 puts this angle at alphaDepart and 1 puts it at zero. The defaults, 0.4
    // and 20 degrees, give 0.6 x 20 = 12 degrees.
    a->stallHysteresisAlpha = (1.0f - hysteresis) * a->alphaDepart;
    a->postStallZeroLiftAlpha = readDegrees(ini, section, "PostStallZeroLiftAlpha", 45.0f);
}

void readAero(IniFile& ini, const char* section, AircraftComponentData* r, AircraftReadState& state) {
    r->componentFlags |= kComponentHasAeroCoefficients;
    if (ini.iniGetBool(section, "MovingSurface", 0)) {
        r->componentFlags |= kComponentMovingSurface;
        // The file numbers control systems from 1 and the record from 0: ID 3 becomes 2, and a
        // missing ID becomes -1, the value a component without a moving surface has.
        r->controlSystemIndex = clampInt16(ini.iniGetInt(section, "ControlSystemID", 0) - 1);
    }
    r->aero = newAeroBlock();
    if (r->aero == nullptr) {
        dbgPrint("...%s: no memory for its aerodynamic coefficients!", section);
        return;
    }
    AeroCoefficients* a = r->aero;
    readCoefficients(ini, section, a, state);
    a->liftSurface = readBool16(ini, section, "LiftSurface");
    // A surface without lift ends here with 1 as its Qr default; its Xac and Qr tables, stall
    // values and Ymac are not read.
    if (!a->liftSurface) {
        a->QrAlphaTable.defaultValue = 1.0f;
        return;
    }
    readCheckedTable(ini, section, "XacMachTable", &a->XacMachTable, false);
    readCheckedTable(ini, section, "QrAlphaTable", &a->QrAlphaTable, true);
    a->checkStall = readBool16(ini, section, "CheckStall");
    if (a->checkStall) readStall(ini, section, a, state);
    a->ymac = readFiniteFloat(ini, section, "Ymac", 0.0f);
}

void readCollisionPoints(IniFile& ini, const char* section, AircraftComponentData* r, const Vec3& cg) {
    int32_t n = ini.iniCountKeys(section, "CollisionPoint[%03d]");
    // The limit is applied before the count is stored, so the count stays within the record's
    // array and further points in the file are ignored.
    if (n > kMaxCollisionPoints) n = kMaxCollisionPoints;
    r->collisionPointCount = static_cast<int16_t>(n);
    for (int32_t i = 0; i < n; ++i) {
        char key[40];
        formatChecked(key, sizeof key, "CollisionPoint[%03d]", "d", i + 1);
        r->collisionPoints[i] = readPosition(ini, section, key, cg);
    }
}

// Entries that cannot be used are skipped without leaving a gap, so a system's place in the list
// need not follow its key number: if SystemName[002] names a missing section, the system of
// SystemName[003] becomes item 1.
void readSystems(IniFile& ini, const char* section, AircraftComponentData* r, AircraftReadState& state) {
    const int32_t n = ini.iniCountKeys(section, "SystemName[%03d]");
    if (n <= 0) return;
    if (r->systems.arrReserve(n) == 0) {
        dbgPrint("...%s: its %d systems cannot be listed!", section, n);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        char key[40];
        char systemSection[kSectionNameSize];
        formatChecked(key, sizeof key, "SystemName[%03d]", "d", i + 1);
        ini.iniGetString(section, key, "", systemSection, sizeof systemSection);
        if (systemSection[0] == 0 || !ini.iniSectionExists(systemSection)) continue;
        const int32_t type = readSystemType(ini, systemSection, "SystemType");
        if (!systemTypeHasRecord(type)) continue;
        SystemData* record = newSystemRecord(type);
        if (record == nullptr) {
            dbgPrint("...%s: no memory for system %s!", section, systemSection);
            continue;
        }
        readSystemClass(ini, systemSection, record, state);
        record->systemType = type;
        readSystemArmor(ini, systemSection, record, &state.centreOfGravity, systemDefaultArmor(type));
        // The list takes ownership only when the push succeeds; a refused record would leak if it
        // were not deleted here.
        if (r->systems.arrPush(record) == 0) deleteSystemRecord(record);
    }
}

}  // namespace

// A new system type that needs armour by default needs a case here, otherwise readSystems passes 0
// to readSystemArmor.
float systemDefaultArmor(int32_t type) {
    switch (type) {
    case kSystemPropEngine: return 256.0f;
    case kSystemJetEngine:
    case kSystemLandingGear: return 64.0f;
    case kSystemFuelTank: return 100.0f;
    default: return 0.0f;
    }
}

// Expects a new or freed record: aero is set to null without deleting an earlier block, and
// readSystems adds to whatever the list holds.
void readAircraftComponent(IniFile& ini, const char* section, AircraftComponentData* r, float defaultArmor,
                           AircraftReadState& state) {
    readComponentData(ini, section, r, &state.centreOfGravity, defaultArmor);
    readText(ini, section, "SupportComponentName", r->supportComponentName, sizeof r->supportComponentName);
    r->supportIndex = -1;
    readText(ini, section, "DestroyedNodeName", r->destroyedNodeName, sizeof r->destroyedNodeName);
    r->destroyedNodeIndex = -1;
    // Stored as the fraction given in the file; nothing here converts it to a mass.
    r->mass = readFiniteFloat(ini, section, "MassFraction", 0.0f);
    // These two defaults must be set before readAero, which replaces them only when the section
    // asks for it.
    r->controlSystemIndex = -1;
    r->aero = nullptr;
    if (ini.iniGetBool(section, "HasAeroCoefficients", 0)) readAero(ini, section, r, state);
    if (ini.iniGetBool(section, "ShowFromCockpit", 0)) r->componentFlags |= kComponentShowFromCockpit;
    if (ini.iniGetBool(section, "VariableGeometry", 0)) r->componentFlags |= kComponentVariableGeometry;
    r->vortexEmitterIndex = -1;
    if (ini.iniGetBool(section, "HasVortexEmitter", 0)) {
        r->componentFlags |= kComponentHasVortexEmitter;
        readText(ini, section, "VortexEmitterName", r->vortexEmitterName, sizeof r->vortexEmitterName);
        r->vortexPosition = readPosition(ini, section, "VortexPosition", state.centreOfGravity);
        r->vortexG = readFiniteFloat(ini, section, "VortexG", 0.0f);
    }
    readCollisionPoints(ini, section, r, state.centreOfGravity);
    readSystems(ini, section, r, state);
}

void freeAircraftComponent(AircraftComponentData* r) {
    if (r == nullptr) return;
    deleteAeroBlock(r->aero);
    r->aero = nullptr;
    // The list holds plain pointers, so each record is deleted before arrClear drops them.
    for (int32_t i = 0; i < r->systems.count(); ++i)
        deleteSystemRecord(static_cast<SystemData*>(r->systems.item(i)));
    r->systems.arrClear();
    releaseComponentList(r);
}
