// The AI pilot's weapon selection by kind: the first station whose weapon mask is the one asked for
// (8 rear-aspect infrared, 16 all-aspect infrared, 32 radar-homing, 4 bombs, 2 rockets, 128 guided
// air-to-ground, 64 anti-radiation) becomes the selected station.
#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/armament/armament.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"

int Aircraft::selectWeaponByMask(int32_t mask) {
    const int32_t last = type_ != nullptr ? (type_->maxStationIndex < kStationLoads ? type_->maxStationIndex
                                                                                    : kStationLoads - 1)
                                          : -1;
    auto maskOf = [this, last](int32_t n) {
        if (n < 0 || n > last) return 0;
        return stationWeaponMask(static_cast<const WeaponRecord*>(flight_.stationWeapons[n]),
                                 flight_.stores[n].quantity);
    };
    // 1.
    if (maskOf(flight_.selectedStation) == mask) return 0;
    // 2.
    for (int32_t n = 0; n <= last; ++n) {
        if (flight_.stores[n].state != 1 || maskOf(n) != mask) continue;
        flight_.selectedStation = n;
        markSelectedWeapon();
        if (mask == 4 && !isPlayers() && (type_->systemFlags & 0x2) != 0) flight_.flags |= kFlightBombBayOpen;
        updateSelectedWeapon();
        return 1;
    }
    // 3.
    resetStoreStates();
    flight_.selectedStation = -1;
    if (!isPlayers()) flight_.flags &= ~static_cast<uint32_t>(kFlightBombBayOpen);
    updateSelectedWeapon();
    return 0;
}
