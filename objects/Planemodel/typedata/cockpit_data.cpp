#include "objects/Planemodel/typedata/cockpit_data.h"

#include "objects/Planemodel/typedata/data_values.h"
#include "support/ini_file.h"
#include "support/module_new.h"

CockpitData::~CockpitData() { freeCockpitData(this); }

int readCockpitSeats(IniFile& ini, CockpitData* cockpit) {
    freeCockpitData(cockpit);
    const int32_t count = ini.iniCountSections("CockpitSeat%03d");
    if (count <= 0 || cockpit->seats.blockArrayAlloc(count) == 0) return 0;
    for (int32_t k = 0; k < count; ++k) {
        CockpitSeatData* seat = modNew<CockpitSeatData>();
        if (seat == nullptr) {
            dbgPrint("...cockpit seats from %d on not read: out of memory!", k + 1);
            if (k == 0) {
                cockpit->seats.blockArrayFree();
                return 0;
            }
            cockpit->seats.blockArrayTruncate(k);
            break;
        }
        *cockpit->seats.record(k) = seat;
    }
    (*cockpit->seats.record(0))->position = readVector(ini, "CockpitSeat001", "Position");
    return 1;
}

void freeCockpitData(CockpitData* cockpit) {
    if (cockpit == nullptr) return;
    for (int32_t k = 0; k < cockpit->seats.count(); ++k) {
        modDelete(*cockpit->seats.record(k));
        *cockpit->seats.record(k) = nullptr;
    }
    cockpit->seats.blockArrayFree();
    cockpit->resourcesLoaded = 0;
}
