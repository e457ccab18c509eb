// The pilot's side of the armament: the values the selection reads (the cockpit's HUD modes and
// ripple lists), the station masks and weapon kinds, the armament's control events and its set-up
// at creation. The selection and release operations themselves are members of Aircraft
// (weapon_selection.cpp).
#pragma once

#include <cstdint>

class Aircraft;
struct AircraftTypeRecord;
struct WeaponRecord;
struct GunRecord;
class GunTypeList;
class WeaponTypeList;

inline constexpr int kRippleSlots = 16;

// What the selection reads of the type's cockpit data (its own cockpit file, or the module's default
// cockpit): the allowed HUD modes (bit per mode) and the ripple quantity and interval (ms) lists of
// kRippleSlots entries each. Without a type no mode is allowed and both lists are empty.
struct ReleaseSettings {
    uint32_t hudModes;
    const int32_t* rippleQuantity;
    const int32_t* rippleInterval;
};
ReleaseSettings releaseSettingsOf(const AircraftTypeRecord* type);

// WeaponRecord flags the stations and the selection read.
enum StationWeaponFlag : uint32_t {
    kWeaponGroup1 = 0x1,
    kWeaponGroup2 = 0x2,
    kWeaponTargetKind4 = 0x4,
    kWeaponRipple = 0x10,
    kWeaponShowsRail = 0x20,
    kWeaponNoJettisonEffect = 0x40,
    kWeaponUsesEjectVelocity = 0x100,
    kWeaponRangeChecked = 0x400,
    kWeaponHoldToFire = 0x1000,
};

// The guidance kind of a record (its seeker type); 0 for classes other than 0 and 1.
int32_t weaponGuidance(const WeaponRecord* w);
// The mask of a station that holds quantity stores of the record (0 for none or an unusable one).
int32_t stationWeaponMask(const WeaponRecord* w, int32_t quantity);

// The lists of the flight (null without the round or missile type).
GunTypeList* flightGunTypes();
WeaponTypeList* flightWeaponTypes();

// Control indices of the armament's events.
enum ArmamentEvent : int32_t {
    kEventRelease = 17,
    kEventNextWeapon1 = 18,
    kEventPreviousWeapon1 = 19,
    kEventNextWeapon2 = 20,
    kEventPreviousWeapon2 = 21,
    kEventHudUp = 48,
    kEventHudDown = 49,
    kEventRippleUp = 50,
    kEventRippleDown = 51,
    kEventIntervalUp = 52,
    kEventIntervalDown = 53,
    kEventJettisonTanks = 56,
    kEventBombBay = 60,
    kEventJettisonAll = 61,
    kEventNextGunGroups = 63,
    kEventPreviousGunGroups = 64,
    kEventChaff = 65,
    kEventFlare = 66,
    kEventJammer = 67,
};
// Handles an armament event; 0 when the index is none of them.
int handleArmamentControlEvent(Aircraft& a, int32_t index);
// The first loaded station whose stores have the mask (stationWeaponMask) becomes the selected one
// (an AI aircraft opens a pilot-worked bay for mask 4); 1 then, 0 when it already was or none has
// it (the selection then cleared, an AI aircraft's bay closed).
int selectWeaponByMask(Aircraft& a, int32_t mask);
// The AI orders of the armament: 5 to 11 select by mask 8, 16, 32, 4, 2, 128, 64; 12 releases; 13
// opens a closed bay and 14 closes an open one. 1 and the order's result when it is one of them.
int handleArmamentOrder(Aircraft& a, int32_t order, int32_t* result);
// At creation, after the components: the gun groups, gun-pod stations and an air start's first
// weapon.
void setUpArmament(Aircraft& a);

// The pilot's messages of the armament (the module's text table, for the player's aircraft only):
// without an argument and with a count.
void showArmamentMessage(Aircraft& a, int32_t number);
void showArmamentMessage(Aircraft& a, int32_t number, int32_t count);

// The countermeasures (countermeasures.cpp). The decoys of a kind (0 flares, 1 chaff) left in the
// dispensers, each counting its own plus the adjustment where that is above 0.
int32_t countDecoys(Aircraft& a, int32_t kind, int32_t adjustment);
// Asks the dispensers for a decoy of the kind in the next step when the last step counted any; the
// player is told how many will be left (messages 40 flares, 39 chaff). 1 when asked.
int requestDecoy(Aircraft& a, int32_t kind);
// The jammer switch (messages 41 on, 42 off; 43 when no jammer is fitted).
void toggleJammer(Aircraft& a);
