/*
 * Sends a system section of an aircraft data file to the reader of its class, chosen by the
 * systemType already stored in the record. The record must therefore exist, with its type set,
 * before its keys are read. Two helpers turn a control name or a one-based animation number into a
 * zero-based index, with -1 for none.
 */
#include "objects/Planemodel/typedata/system_readers.h"

#include "objects/Planemodel/typedata/control_table.h"
#include "objects/Planemodel/typedata/read_state.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "support/ini_file.h"

// A null defaultName is replaced by an empty string, so callers without a default may pass null.
// The name lives only in the local buffer; the result is the position found in state.controls, so
// that table has to be filled first.
int32_t readInputIndex(IniFile& ini, const char* section, const char* key, const char* defaultName,
                       const AircraftReadState& state) {
    char name[260];
    ini.iniGetString(section, key, defaultName != nullptr ? defaultName : "", name, sizeof name);
    return controlTableIndexOf(state.controls, name);
}

// The file counts animations from 1 and the record from 0: a value of 3 gives 2 and 1 gives 0.
// Negative values also give -1, so they can't turn into other negative indexes.
int32_t readAnimationIndex(IniFile& ini, const char* section, const char* key) {
    const int32_t id = ini.iniGetInt(section, key, 0);
    return id > 0 ? id - 1 : -1;
}

// A type without a case leaves the record as newSystemRecord made it.
void readSystemClass(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state) {
    switch (record->systemType) {
    case kSystemControlSurface: readControlSurface(ini, section, record, state); break;
    case kSystemPropEngine: readPropEngine(ini, section, record, state); break;
    case kSystemJetEngine: readJetEngine(ini, section, record, state); break;
    case kSystemReactionControl: readReactionControl(ini, section, record, state); break;
    case kSystemFixedGun: readFixedGun(ini, section, record, state); break;
    case kSystemFlexibleGun: readFlexibleGun(ini, section, record, state); break;
    case kSystemWeaponStation: readWeaponStation(ini, section, record, state); break;
    case kSystemHighLiftDevice: readHighLiftDevice(ini, section, record, state); break;
    case kSystemAirbrake: readAirbrake(ini, section, record, state); break;
    case kSystemLandingGear: readLandingGear(ini, section, record, state); break;
    case kSystemArresterHook: readArresterHook(ini, section, record, state); break;
    case kSystemLight: readLight(ini, section, record, state); break;
    case kSystemPilotCockpit: readPilotSeat(ini, section, record, state); break;
    case kSystemGunnerStation: readGunnerStation(ini, section, record, state); break;
    case kSystemFuelTank: readFuelTank(ini, section, record, state); break;
    case kSystemEcmJammer: readEcmJammer(ini, section, record, state); break;
    case kSystemDecoyDispenser: readDecoyDispenser(ini, section, record, state); break;
    default: break;  // ROCKET_ENGINE: no class keys
    }
}
