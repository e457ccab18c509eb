// The loadout planner: one per mission-control module. It arms one flight at a time: it groups the
// weapon stations of the flight's aircraft type by station group, keeps the stores the flight may
// draw from (ordered by weapon index), tells whether a station can carry a weapon, finds substitutes
// for weapons that run short and fits the flight's station loads to its stations and stores.
//
// Use: set the flight, its type record (and, for the stores of a nation and year, the mission
// control), then loadoutBuildStationGroups, loadoutAutoFill (or loadoutSetFromList),
// loadoutBuildDefault, and finally loadoutResetStations and loadoutClear. The weapon list is the
// module's missile type list unless a caller sets one.
#pragma once

#include <cstdint>
#include <vector>

#include "missions/core/mission_records.h"

class List;
class MenuTextArea;
class MissionControlBase;
class WeaponTypeList;
struct AircraftTypeRecord;
struct WeaponRecord;
struct WeaponStationData;

// Weapon record values the planner reads.
inline constexpr int32_t kWeaponClassRack = 6;
inline constexpr int32_t kStoreKindFuelTank = 0x800000;
inline constexpr uint32_t kWeaponNeverOnStation = 0x40;

// The stations of one station group, in the type's order.
struct StationGroup {
    int32_t id = 0;     // the stations' group id (a negative id makes a group of one)
    int32_t pylon = 0;  // 1 when a plain station of the group has pylon or launch-rail mass
    std::vector<const WeaponStationData*> stations;
};

class LoadoutPlanner {
public:
    // Station groups of the type record: every weapon station of every component, in order.
    void loadoutBuildStationGroups();
    void loadoutResetStations();
    // 1 when the station can carry the weapon (none: 0).
    int loadoutCanCarry(const WeaponRecord* weapon, const WeaponStationData& station) const;
    // The stores a flight of its nation may have in the mission year: limited (1) draws per-aircraft
    // stock, scaled by percent; unlimited gives the flight's size times the stock per aircraft.
    void loadoutAutoFill(int limited, int32_t percent);
    // Stores = the entries of the list (StoreEntry*; weapons -1 and counts below 1 left out); limited.
    void loadoutSetFromList(const List& entries);
    void loadoutClear();
    void loadoutAddWeapon(int32_t weapon, int32_t count);
    // The count may go below 0.
    void loadoutRemoveWeapon(int32_t weapon, int32_t count);
    int loadoutHasWeapon(int32_t weapon, int32_t count) const;
    // Takes what every member of the flight carries from the stores; the flight (none without one).
    AircraftMissionRecord* loadoutSubtractMemberLoads();
    // The store with at least count of class and store kind, of the latest service start, that fits
    // the station; -1 when none.
    int32_t loadoutFindSubstitute(int32_t weapon, int32_t count, int32_t weaponClass, int32_t storeKind,
                                  const WeaponStationData& station) const;
    // As above with the weapon's class and store kind, stepping the store kind down while none is found.
    int32_t loadoutFindSubstituteWithFallback(int32_t weapon, int32_t count,
                                              const WeaponStationData& station) const;
    // One line per store with a weapon record: full name, count at countX ("%d") and, unless valueX is
    // -1, the weapon's value at valueX ("%.0f").
    void loadoutDescribe(MenuTextArea* area, int32_t countX, int32_t valueX) const;
    // Fits the flight's station loads to rack, station and load limits and to the stores, group by
    // group; a short weapon is substituted, a group without one emptied. The stores end as they began
    // but for substituted groups.
    void loadoutBuildDefault();

    // The weapon record of an index (none when out of range or without a list).
    WeaponRecord* weaponRecord(int32_t weapon) const;
    WeaponTypeList* weaponList() const;

    MissionControlBase* control = nullptr;  // mission year and nation look-ups (none: year 0, no nation)
    AircraftMissionRecord* flight = nullptr;
    const AircraftTypeRecord* type = nullptr;
    WeaponTypeList* weapons = nullptr;  // none: the module's missile type list
    std::vector<StationGroup> groups;   // ascending by id
    std::vector<StoreEntry> stores;     // ascending by weapon index
    int32_t limitedStock = 0;
};

// The module's loadout planner.
LoadoutPlanner& loadoutPlanner();

// The mounting positions of a rack usable on a station: all of them, or with the station's
// RackLimitOutsideOnly those whose lateral offset is 0 or less, with RackLimitInsideOnly those whose
// offset is 0 or more.
int32_t loadoutRackPositions(const WeaponRecord& rack, const WeaponStationData& station);
// 1 when the rack takes the store on its positions: a store of the kinds the rack is itself of (a bomb
// rack hangs where bombs hang and carries bombs), shorter than the rack and lighter than the rack's
// maximum mass per position (its record's maxStoreMass).
int loadoutRackTakes(const WeaponRecord& rack, const WeaponRecord& store);

// The loadout check of one flight, in the planner's order: station groups of the flight's type,
// the stores of its nation and year (limited or not, percent 100), the fitting; what is left in
// stock is appended to left when given; groups and stores are freed. 1 when done; 0 (the loads
// untouched) without a type record or a weapon list.
int loadoutFitFlight(MissionControlBase& control, AircraftMissionRecord& record, int limited,
                     std::vector<StoreEntry>* left);
