// The loadout planner on the mission fixture: weapon records in the weapon list double, a test type
// record whose only component carries the weapon stations a test lists, and a flight of that type
// of the fixture's Northland (id 1, FRIENDLY; Southmark id 2 is ENEMY) in 1990.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/tests/mission_fixture.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "testing/core_bringup.h"
#include "testing/weapon_lists_double.h"

namespace loadouttest {

// Store kinds and attachment bits used by the tests.
inline constexpr int32_t kBomb = 0x1;
inline constexpr int32_t kGuidedBomb = 0x2;
inline constexpr int32_t kIrMissile = 0x1000;
inline constexpr int32_t kTank = kStoreKindFuelTank;
inline constexpr int32_t kNato = 0x1;
inline constexpr int32_t kOther = 0x2;

struct StationRow {
    int16_t id;     // 0..31 for a station load
    int16_t group;  // below 0: a group of its own
    uint32_t classes = kBomb | kGuidedBomb | kIrMissile | static_cast<uint32_t>(kTank);
    int32_t attachment = kNato;
    float loadLimit = 1000.0f;
    int16_t numWeapons = 1;
    int32_t flags = 0;  // kStationRackOutsideOnly, kStationRackInsideOnly
    const char* tankName = "";
    int16_t stationType = 0;
    float pylonMass = 0.0f;
    float diameterLimit = 0.0f;
    float lengthLimit = 0.0f;
};

struct WeaponRow {
    const char* name;
    int32_t weaponClass = kWeaponUnpowered;
    int32_t storeKind = kBomb;
    int32_t attachment = kNato;
    float mass = 100.0f;
    int16_t serviceStart = 1970;
    int16_t serviceEnd = 0;
    const char* nation = "Northland";
    int16_t stock = 2;
    int16_t variation = 0;
    int16_t exported = 0;
    int16_t exportStart = 0;
    uint32_t flags = 0;
    float value = 0.0f;
    std::vector<float> rackOffsets = {};  // a rack's mounting positions, lateral offsets
    float length = 0.0f;
    float rackMaxMass = 0.0f;  // a rack's maximum mass per position, kg
};

class LoadoutFixture {
public:
    explicit LoadoutFixture(testkit::CoreBringup& core) : mission(core.dir) {
        type.components.allocate(1);
        flight = aircraftMissionCreate();
        flight->nationId = 1;
        flight->size = 4;
        mission.control.missionData.header.startDate.year = 1990;
        planner.control = &mission.control;
        planner.flight = flight;
        planner.type = &type;
        planner.weapons = &weapons;
    }
    ~LoadoutFixture() {
        missionRecordDestroy(flight);
        type.components.release();
    }
    LoadoutFixture(const LoadoutFixture&) = delete;
    LoadoutFixture& operator=(const LoadoutFixture&) = delete;

    WeaponStationData& station(const StationRow& row) {
        stations_.push_back(std::make_unique<WeaponStationData>());
        WeaponStationData& s = *stations_.back();
        s.systemType = kSystemWeaponStation;
        s.stationId = row.id;
        s.stationGroupId = row.group;
        s.allowedWeaponClass = row.classes;
        s.attachmentType = row.attachment;
        s.loadLimit = row.loadLimit;
        s.bayPositionCount = row.numWeapons;
        s.stationFlags = row.flags;
        std::strncpy(s.fuelTankName, row.tankName, sizeof s.fuelTankName - 1);
        s.stationType = row.stationType;
        s.pylonMass = row.pylonMass;
        s.diameterLimit = row.diameterLimit;
        s.lengthLimit = row.lengthLimit;
        type.components.record(0)->systems.arrPush(&s);
        return s;
    }
    int32_t weapon(const WeaponRow& row) {
        WeaponRecord& w = weapons.add(row.name, row.weaponClass);
        std::strncpy(w.fullName, row.name, sizeof w.fullName - 1);
        std::strncpy(w.nation, row.nation, sizeof w.nation - 1);
        w.storeKind = row.storeKind;
        w.attachmentMask = row.attachment;
        w.mass = row.mass;
        w.length = row.length;
        w.serviceStartYear = row.serviceStart;
        w.serviceEndYear = row.serviceEnd;
        w.stock = row.stock;
        w.stockVariation = row.variation;
        w.exported = row.exported;
        w.exportStartYear = row.exportStart;
        w.flags = row.flags;
        w.value = row.value;
        w.rack.mountCount = static_cast<int32_t>(row.rackOffsets.size());
        w.rack.maxStoreMass = row.rackMaxMass;
        for (size_t i = 0; i < row.rackOffsets.size() && i < 6; ++i)
            w.rack.mountPositions[i][0] = row.rackOffsets[i];
        return weapons.count() - 1;
    }
    void load(int32_t stationId, int32_t weapon, int16_t count) {
        flight->loads[stationId].weaponType = weapon;
        flight->loads[stationId].count = count;
    }
    std::vector<StoreEntry> stores() const { return planner.stores; }

    missiontest::MissionFixture mission;
    testkit::FakeWeaponTypes weapons;
    AircraftTypeRecord type;
    AircraftMissionRecord* flight = nullptr;
    LoadoutPlanner planner;

private:
    std::vector<std::unique_ptr<WeaponStationData>> stations_;
};

}  // namespace loadouttest

// Store entries compared field by field (found by the standard algorithms beside the record).
inline bool operator==(const StoreEntry& a, const StoreEntry& b) {
    return a.weaponType == b.weaponType && a.count == b.count;
}
