// The pilot's side of the armament, operations of Aircraft over its FlightState: which stations
// form the selected weapon, stepping through the weapons of a selection group, the HUD mode, the
// ripple settings, the release sequencer (single stores, ripples, pairs, hold-to-fire streams) and
// the gun groups with the loadout message.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/control_events.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/armament/armament.h"
#include "objects/Planemodel/armament/armament_systems.h"
#include "objects/Planemodel/gear/gear_controls.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/control_table.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "objects/vehicle_module.h"
#include "objects/vehicle_object.h"
#include "support/checked_format.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/txt.h"
#include "support/interfaces/weapon_types.h"

namespace {

// At most this many different weapon records take part in one step through a group. A further
// record is left out of the list, and a selected station holding it counts as position -1.
constexpr int kMaxCandidates = 8;
constexpr int kMaxLoadoutTypes = 16;
constexpr int kLoadoutBuffer = 260;
// Gun groups become bits of a 32-bit mask. Stopping at 29 keeps each shift defined and leaves bits
// 30 and 31 clear in a real set of groups, so such a set can't equal kAllGroups.
constexpr int32_t kMaxGunGroup = 29;
// The starting value of selectedGunGroups. It passes the bit test of each group in range, and
// nextSubMask takes it as a sign to start the walk afresh.
constexpr uint32_t kAllGroups = 0xFFFFFFFFu;

// Calls f for the active systems in component order. Null components, null systems and inactive
// systems are skipped, so f may use its argument unchecked, and a return inside f merely moves on
// to the next system.
template <typename F>
void forEachActiveSystem(Aircraft& a, F f) {
    for (int32_t c = 0; c < a.componentCount(); ++c) {
        ObjectComponent* component = a.component(c);
        if (component == nullptr) continue;
        for (int32_t i = 0; i < component->getSystemCount(); ++i) {
            ObjectSystem* s = component->getSystem(i);
            if (s != nullptr && s->isActive()) f(s);
        }
    }
}

// No range check here: n must lie between 0 and lastStation.
const WeaponRecord* stationRecord(const FlightState& f, int32_t n) {
    return static_cast<const WeaponRecord*>(f.stationWeapons[n]);
}

// The highest usable index, inclusive. Without a type it is -1, so loops written as n <= last
// don't run at all. A type that claims more stations than the arrays hold is cut to kStationLoads
// - 1.
int32_t lastStation(const Aircraft& a) {
    const AircraftTypeRecord* t = a.type();
    const int32_t m = t != nullptr ? t->maxStationIndex : -1;
    return m < kStationLoads ? m : kStationLoads - 1;
}

// A message of the module's text table with one argument (kinds "s" or "d"), for the player.
void showMessage(Aircraft& a, int32_t number, const char* kinds, ...) {
    if (!a.isPlayers()) return;
    const AircraftModuleValues& m = aircraftModule();
    MsgInterface* msg = objectModuleState().msg;
    if (m.txt == nullptr || msg == nullptr || !m.textLoaded) return;
    const char* pattern = m.txt->txtGetTextByIndex(aircraftSettings().textFile, number);
    if (pattern == nullptr || pattern[0] == '\0') return;
    char text[512];
    va_list args;
    va_start(args, kinds);
    // The first letter of kinds decides which type va_arg reads, so it must match the argument the
    // caller passed. An empty string reads none.
    if (kinds[0] == 's') {
        const char* s = va_arg(args, const char*);
        formatChecked(text, sizeof text, pattern, "s", s);
    } else if (kinds[0] == 'd') {
        const int d = va_arg(args, int);
        formatChecked(text, sizeof text, pattern, "d", d);
    } else {
        formatChecked(text, sizeof text, pattern, "");
    }
    va_end(args);
    // The finished text goes in as an argument, so a percent sign in a weapon's name isn't taken
    // for a conversion.
    msg->msgAddMessage("%s", text);
}

const char* weaponName(const WeaponRecord* w) { return w->fullName[0] != '\0' ? w->fullName : w->name; }

bool groupInRange(int32_t g) { return g >= 0 && g <= kMaxGunGroup; }

// Gives -1 for zero, which nextSubMask uses as "no bit outside the available set". For binary 1010
// it gives 3.
int highestBit(uint32_t v) {
    int h = -1;
    for (int b = 0; b < 32; ++b)
        if ((v & (1u << b)) != 0) h = b;
    return h;
}

// The walk of stepGunGroups computed at once: from m one at a time up (past the available mask
// back to 1) or down (from 1 to the available mask) to the first mask with no bit outside the
// available one. The sub-masks come in numeric order.
uint32_t nextSubMask(uint32_t m, uint32_t available, int32_t step) {
    // Example with groups 1 and 3 available (mask 10): upwards from 2, x is 3, whose bit 0 is not
    // available, so free bit 3 is raised and the lower bits cleared, giving 8. From 8, x is 9 and
    // the result is 10, and from 10 the walk starts again at 2. The 64-bit type keeps the shift by
    // one past bit 31 defined.
    const uint64_t a = available;
    if (step > 0) {
        const uint64_t x = (m == kAllGroups || m >= available) ? 1u : uint64_t{m} + 1u;
        const int h = highestBit(static_cast<uint32_t>(x) & ~available);
        if (h < 0) return static_cast<uint32_t>(x);
        // The smallest sub-mask above x: raise the lowest free available bit above h, keep the
        // bits above it, clear the ones below.
        for (int p = h + 1; p < 32; ++p) {
            const uint64_t bit = uint64_t{1} << p;
            if ((x & bit) == 0 && (a & bit) != 0)
                return static_cast<uint32_t>((x & ~((bit << 1) - 1u)) | bit);
        }
        return available & (~available + 1u);  // past the full set: the lowest sub-mask
    }
    // Downwards with mask 10: from 10, x is 9 and clearing bit 0 gives 8. From 8, x is 7, bit 2 is
    // the highest one not available, and the available bits below it give 2.
    const uint64_t x = (m <= 1u || m == kAllGroups) ? a : uint64_t{m} - 1u;
    const int h = highestBit(static_cast<uint32_t>(x) & ~available);
    if (h < 0) return static_cast<uint32_t>(x);
    // The largest sub-mask below x: clear bit h, keep the bits above, every available bit below.
    const uint64_t bit = uint64_t{1} << h;
    const uint64_t r = (x & ~((bit << 1) - 1u)) | (a & (bit - 1u));
    // From 2 the walk down would reach 0, no group at all, so it wraps to the full set instead.
    return r != 0 ? static_cast<uint32_t>(r) : available;
}

}  // namespace

void showArmamentMessage(Aircraft& a, int32_t number) { showMessage(a, number, ""); }

void showArmamentMessage(Aircraft& a, int32_t number, int32_t count) {
    showMessage(a, number, "d", static_cast<int>(count));
}

// The lists returned point into the type record, so they are valid only as long as it is. Without
// a type they point at static zeros and hudModes is 0, which makes setHudMode refuse every mode.
// The assertion keeps both kinds of list the same length, so one index fits either.
ReleaseSettings releaseSettingsOf(const AircraftTypeRecord* type) {
    static_assert(kRippleSlots == kRippleListSize);
    static const int32_t kEmpty[kRippleSlots] = {};
    if (type == nullptr) return ReleaseSettings{0, kEmpty, kEmpty};
    const CockpitData& c = type->cockpit;
    return ReleaseSettings{static_cast<uint32_t>(c.hudModes), c.rippleQuantity, c.rippleInterval};
}

// The seeker is read only for the unpowered and missile classes. Null and the other classes give
// 0, the same answer as a weapon of those classes with seeker type 0, so callers can treat 0 as
// unguided.
int32_t weaponGuidance(const WeaponRecord* w) {
    if (w == nullptr || (w->weaponClass != kWeaponUnpowered && w->weaponClass != kWeaponMissile)) return 0;
    return w->guided.seeker.seekerType;
}

// Returns a single value, not a combination, and the selection code compares it for equality. The
// class decides first: an unpowered weapon is 4 even when it has a seeker, and a dispenser is 2
// whatever it carries. A missile with seeker type 12 gives 32. An empty station gives 0.
int32_t stationWeaponMask(const WeaponRecord* w, int32_t quantity) {
    if (w == nullptr || quantity < 1) return 0;
    if (w->weaponClass == kWeaponUnpowered) return 4;
    if (w->weaponClass == kWeaponDispenser) return 2;
    if (w->weaponClass != kWeaponMissile) return 0;
    const int32_t g = weaponGuidance(w);
    if (g == 10) return (w->flags & kWeaponRangeChecked) != 0 ? 16 : 8;
    if (g >= 11 && g <= 13) return 32;
    if (g == 9) return 64;
    if (g >= 2 && g <= 8) return 128;
    if (g == 0) return 2;
    return 0;
}

GunTypeList* flightGunTypes() { return static_cast<GunTypeList*>(objectModuleState().bulletTypeList); }
WeaponTypeList* flightWeaponTypes() {
    return static_cast<WeaponTypeList*>(objectModuleState().missileTypeList);
}

// Station states are 0 for empty, 1 for loaded and 2 for part of the selected weapon. This puts
// loaded stations back to 1 and clears selectedWeapon but leaves selectedStation alone, so a
// caller that wants nothing selected must also set that to -1.
void Aircraft::resetStoreStates() {
    const int32_t last = lastStation(*this);
    for (int32_t n = 0; n <= last; ++n)
        if (flight_.stores[n].quantity > 0) flight_.stores[n].state = 1;
    flight_.selectedWeapon = nullptr;
}

// Set selectedStation before calling this. Stations belong together when they hold the same
// record, compared by pointer: with station 2 selected and the same record on station 5, both go
// to state 2, which is how the weapon station later finds the next store to move on to. An index
// out of range leaves nothing selected.
void Aircraft::markSelectedWeapon() {
    resetStoreStates();
    const int32_t last = lastStation(*this);
    const int32_t sel = flight_.selectedStation;
    if (sel < 0 || sel > last) return;
    flight_.selectedWeapon = flight_.stationWeapons[sel];
    if (flight_.selectedWeapon == nullptr) return;
    for (int32_t n = 0; n <= last; ++n)
        if (flight_.stores[n].quantity > 0 && flight_.stationWeapons[n] == flight_.selectedWeapon)
            flight_.stores[n].state = 2;
}

// Builds the list of different weapons of the group in station order, finds the selected one in it
// and moves by step. Position -1 stands for the guns when kFlightGunsSelected is set. Returns 1
// when a weapon or the guns were selected, and 0 otherwise.
int Aircraft::selectNextWeapon(uint32_t groupMask, int32_t step) {
    const int32_t last = lastStation(*this);
    const bool guns = (flight_.flags & kFlightGunsSelected) != 0;
    // 1.
    const WeaponRecord* list[kMaxCandidates];
    int count = 0;
    int current = -1;
    for (int32_t n = 0; n <= last; ++n) {
        const WeaponRecord* w = stationRecord(flight_, n);
        if (flight_.stores[n].state == 0 || w == nullptr || (w->flags & groupMask) == 0) continue;
        if (w->weaponClass < 0 || w->weaponClass > kWeaponDispenser) continue;
        int at = -1;
        for (int i = 0; i < count; ++i)
            if (list[i] == w) at = i;
        if (at == -1 && count < kMaxCandidates) {
            at = count;
            list[count++] = w;
        }
        // Stays -1 when nothing is selected or the selected weapon belongs to another group, so a
        // step of 1 then begins at the first entry.
        if (n == flight_.selectedStation) current = at;
    }
    // 2, 3, 4.
    if (count > 0) {
        // With three weapons and the guns selected, stepping up from position 2 gives 3, which
        // becomes -1, the guns. Stepping down from the guns gives -2, which becomes 2, the last
        // weapon.
        int position = current + step;
        if (position >= count) position = -1;
        if (position < -1) position = count - 1;
        if (position == -1 && !guns) position = 0;
        if (position >= 0) {
            for (int32_t n = 0; n <= last; ++n) {
                // The lowest station in state 1 that holds the record is taken. markSelectedWeapon
                // then joins the other loaded stations with that record to it.
                if (flight_.stores[n].state != 1 || stationRecord(flight_, n) != list[position]) continue;
                flight_.selectedStation = n;
                markSelectedWeapon();
                if (flight_.selectedWeapon != nullptr)
                    showMessage(*this, 3, "s",
                                weaponName(static_cast<const WeaponRecord*>(flight_.selectedWeapon)));
                updateSelectedWeapon();
                return 1;
            }
        }
    }
    // 5.
    resetStoreStates();
    // The states were reset just above, and the pods must be marked after that, since the reset
    // would put their stations back to 1.
    if (guns) {
        flight_.selectedStation = -1;
        showGunLoadout();
        markGunPodStations();
        updateSelectedWeapon();
        return 1;
    }
    updateSelectedWeapon();
    return 0;
}

// Only the sign of step counts. Modes the type does not allow are skipped: with modes 0 and 2
// allowed (mask 5), a step up from 0 passes 1 and stops at 2, showing message 35. Coming back
// round to the old mode changes nothing.
void Aircraft::stepHudMode(int32_t step) {
    const uint32_t allowed = releaseSettingsOf(type_).hudModes;
    const int32_t old = flight_.hudMode;
    int32_t mode = old;
    for (int i = 0; i < 3; ++i) {
        mode += step > 0 ? 1 : -1;
        if (mode > 2) mode = 0;
        if (mode < 0) mode = 2;
        if (mode == old) return;
        if ((allowed & (1u << mode)) != 0) break;
    }
    if ((allowed & (1u << mode)) == 0) return;
    flight_.hudMode = static_cast<int16_t>(mode);
    if (mode != old) showMessage(*this, 33 + mode, "");
}

// Returns 1 when the mode is in force afterwards, also when it already was, and 0 when it is
// refused and the old mode stays. afterSelection relies on this to fall back to mode 0. The range
// test comes first so that the shift is defined.
int Aircraft::setHudMode(int32_t mode) {
    if (mode < 0 || mode > 2 || (releaseSettingsOf(type_).hudModes & (1u << mode)) == 0) return 0;
    if (flight_.hudMode != mode) {
        flight_.hudMode = static_cast<int16_t>(mode);
        showMessage(*this, 33 + mode, "");
    }
    return 1;
}

// Only asks for a release: the selected weapon station sees the flag in its own update and lets
// the store go. The timer is cleared because the station waits while it is above zero. A call
// while a request is still pending does nothing.
void Aircraft::startRelease() {
    const auto* w = static_cast<const WeaponRecord*>(flight_.selectedWeapon);
    if (w == nullptr || (flight_.flags & kFlightReleaseStore) != 0) return;
    flight_.flags |= kFlightReleaseStore;
    flight_.releaseTimer = 0.0f;
    const bool ownCockpit = type_ != nullptr && type_->hasOwnCockpit != 0;
    if ((w->flags & kWeaponRipple) != 0) {
        // The counter holds the stores still to come after the first, so a ripple quantity of 4
        // sets 3. A ripple already running keeps its count.
        if (flight_.releaseCounter <= 0 && ownCockpit)
            flight_.releaseCounter = releaseSettingsOf(type_).rippleQuantity[flight_.rippleIndex & 15] - 1;
        return;
    }
    if (!isPlayers()) return;
    // For hold-to-fire weapons the counter is a phase, not a count. 3 means only the first store
    // has been asked for, and updateReleaseSequence turns it into 2 once the stream continues.
    if ((w->flags & kWeaponHoldToFire) != 0) {
        flight_.releaseCounter = 3;
    } else if (aircraftModule().options.weaponEffectiveness >= 2) {
        // A second store follows one release interval after the first, which leaves now: the
        // station sets that interval after its release (a timer set here would hold the first).
        flight_.releaseCounter = 1;
    }
}

// All three are cleared together, because a positive counter or timer on its own keeps
// updateReleaseSequence running.
void Aircraft::stopRelease() {
    flight_.flags &= ~static_cast<uint32_t>(kFlightReleaseStore);
    flight_.releaseCounter = 0;
    flight_.releaseTimer = 0.0f;
}

// Times the stores after the first. A ripple of 3 with an interval of 200 starts with counter 2.
// The station drops a store and sets kFlightRippleStoreLeft, which becomes a 0.2 second timer
// here. When that runs out the next release is asked for and the counter falls to 1, then to 0 for
// the third store.
void Aircraft::updateReleaseSequence() {
    if (!(flight_.releaseTimer > 0.0f) && flight_.releaseCounter <= 0) return;
    const float dt = state.stepTime;
    const auto* w = static_cast<const WeaponRecord*>(flight_.selectedWeapon);
    // 1. Hold-to-fire.
    if (isPlayers() && w != nullptr && (w->flags & kWeaponHoldToFire) != 0) {
        const float trigger = controlValue(vehicleModuleState().controlTable, kEventRelease);
        if (trigger == 0.0f) {
            // Letting go in phase 3 must not cancel the first store, which may not have left yet.
            // In phase 2 it ends the stream and withdraws the pending request.
            if (flight_.releaseCounter != 3) {
                flight_.releaseCounter = 0;
                flight_.flags &= ~static_cast<uint32_t>(kFlightReleaseStore);
                flight_.releaseTimer = 0.0f;
            }
        } else if (flight_.releaseTimer > 0.0f) {
            flight_.releaseTimer -= dt;
            if (flight_.releaseTimer <= 0.0f) {
                flight_.releaseTimer = 0.0f;
                flight_.releaseCounter = 2;
                flight_.flags |= kFlightReleaseStore;
            }
        }
        // The player's hold-to-fire weapons stop here, since their counter must not be counted
        // down as a ripple. Other aircraft go on to the common path with the same weapons.
        return;
    }
    // 2.
    if ((flight_.flags & kFlightRippleStoreLeft) != 0) {
        const bool ownCockpit = type_ != nullptr && type_->hasOwnCockpit != 0;
        // The list holds milliseconds and the timer seconds. Types without their own cockpit use a
        // fixed tenth of a second.
        flight_.releaseTimer =
            ownCockpit
                ? static_cast<float>(releaseSettingsOf(type_).rippleInterval[flight_.intervalIndex & 15]) *
                      0.001f
                : 0.1f;
        flight_.flags &= ~static_cast<uint32_t>(kFlightRippleStoreLeft);
    }
    if (flight_.releaseTimer > 0.0f) {
        flight_.releaseTimer -= dt;
        if (flight_.releaseTimer <= 0.0f) {
            flight_.releaseTimer = 0.0f;
            // With the counter at 0 the timer was just the weapon's own release interval, and its
            // end asks for nothing.
            if (flight_.releaseCounter > 0) {
                flight_.flags |= kFlightReleaseStore;
                --flight_.releaseCounter;
            }
        }
    }
}

namespace {

// An entry below 1 ends the list. With 1, 2, 4 and then zeros, a step up from index 2 finds 0 at
// index 3 and returns to index 0, while a step down from index 0 searches back from 15 and lands
// on 2. The message shows the new entry and appears only when the index changed.
void stepRippleIndex(Aircraft& a, int16_t& index, const int32_t* list, int32_t step, int32_t message) {
    const AircraftTypeRecord* t = a.type();
    if (t == nullptr || t->hasOwnCockpit == 0) return;
    const int32_t old = index;
    int32_t i = old + step;
    if (step > 0) {
        if (i > 15 || list[i] < 1) i = 0;
    } else if (i < 0) {
        i = 0;
        for (int32_t k = 15; k >= 1; --k)
            if (list[k] > 0) {
                i = k;
                break;
            }
    }
    if (i < 0 || i > 15) i = 0;
    index = static_cast<int16_t>(i);
    if (i != old) showMessage(a, message, "d", static_cast<int>(list[i]));
}

}  // namespace

void Aircraft::stepRippleQuantity(int32_t step) {
    stepRippleIndex(*this, flight_.rippleIndex, releaseSettingsOf(type_).rippleQuantity, step, 28);
}

void Aircraft::stepRippleInterval(int32_t step) {
    stepRippleIndex(*this, flight_.intervalIndex, releaseSettingsOf(type_).rippleInterval, step, 27);
}

// Stations without a gun pod report group -1 and keep their state. A pod's station gets 2 when its
// group is among the selected ones, otherwise 1. Call it after resetStoreStates, which would
// overwrite these marks.
void Aircraft::markGunPodStations() {
    const int32_t last = lastStation(*this);
    forEachActiveSystem(*this, [&](ObjectSystem* s) {
        if (s->getSystemType() != kSystemWeaponStation) return;
        auto* w = static_cast<WeaponStationSystem*>(s);
        const int32_t g = w->getGunPodGunGroup();
        const int32_t n = w->getStationNumber();
        if (!groupInRange(g) || n < 0 || n > last) return;
        flight_.stores[n].state = (flight_.selectedGunGroups & (1u << g)) != 0 ? 2 : 1;
    });
}

void Aircraft::showGunLoadout() {
    if (!isPlayers() || (flight_.flags & kFlightGunsSelected) == 0) return;
    struct Entry {
        const char* name;
        int count;
    } entries[kMaxLoadoutTypes];
    int count = 0;
    auto gather = [&](const char* name, int32_t group) {
        if (name == nullptr || name[0] == '\0' || !groupInRange(group)) return;
        if ((flight_.selectedGunGroups & (1u << group)) == 0) return;
        // Names are matched by address, not by text. Two pods of the same record return the same
        // pointer and so share one entry, shown as (x2).
        for (int i = 0; i < count; ++i)
            if (entries[i].name == name) {
                ++entries[i].count;
                return;
            }
        if (count < kMaxLoadoutTypes) entries[count++] = Entry{name, 1};
    };
    forEachActiveSystem(*this, [&](ObjectSystem* s) {
        if (s->getSystemType() != kSystemFixedGun) return;
        auto* g = static_cast<FixedGunSystem*>(s);
        gather(g->getGunTypeFullName(), g->getGunGroup());
    });
    forEachActiveSystem(*this, [&](ObjectSystem* s) {
        if (s->getSystemType() != kSystemWeaponStation) return;
        auto* w = static_cast<WeaponStationSystem*>(s);
        gather(w->getGunPodName(), w->getGunPodGunGroup());
    });
    if (count == 0) return;
    char text[kLoadoutBuffer];
    text[0] = '\0';
    size_t used = 0;
    for (int i = 0; i < count && used + 1 < sizeof text; ++i) {
        char entry[kLoadoutBuffer];
        if (entries[i].count >= 2)
            std::snprintf(entry, sizeof entry, "%s (x%d)", entries[i].name, entries[i].count);
        else
            std::snprintf(entry, sizeof entry, "%s", entries[i].name);
        // snprintf returns the length it wanted to write, which can exceed the space left. With
        // 250 characters used and a piece of 20, the sum of 270 is cut to 259, and the loop
        // condition then ends the list with the text still terminated.
        const int written = std::snprintf(text + used, sizeof text - used, "%s%s", i > 0 ? ", " : "", entry);
        if (written < 0) break;
        used += static_cast<size_t>(written);
        if (used >= sizeof text) used = sizeof text - 1;
    }
    showMessage(*this, 3, "s", text);
}

// Leaves weaponKind and the ranges as they were, as updateSelectedWeapon is not called here.
void Aircraft::refreshGunSelection() {
    resetStoreStates();
    flight_.selectedStation = -1;
    if ((flight_.flags & kFlightGunsSelected) != 0) {
        showGunLoadout();
        markGunPodStations();
    }
}

// The available groups are gathered anew at each call, so guns whose systems are no longer active
// drop out. With a fixed gun in group 0 and a pod in group 1 (mask 3), stepping up from the
// starting value gives 1, 2, 3 and then 1 again.
void Aircraft::stepGunGroups(int32_t step) {
    if ((flight_.flags & kFlightGunsSelected) == 0) return;
    uint32_t available = 0;
    forEachActiveSystem(*this, [&](ObjectSystem* s) {
        int32_t g = -1;
        if (s->getSystemType() == kSystemFixedGun) g = static_cast<FixedGunSystem*>(s)->getGunGroup();
        if (s->getSystemType() == kSystemWeaponStation)
            g = static_cast<WeaponStationSystem*>(s)->getGunPodGunGroup();
        if (groupInRange(g)) available |= 1u << g;
    });
    // With no group available nextSubMask would return 0 and wipe the selection, so the old one is
    // kept.
    if (available == 0) return;
    flight_.selectedGunGroups = nextSubMask(flight_.selectedGunGroups, available, step);
    resetStoreStates();
    flight_.selectedStation = -1;
    if ((flight_.flags & kFlightGunsSelected) != 0) {
        showGunLoadout();
        markGunPodStations();
    }
    updateSelectedWeapon();
}

// Derives the weapon kind and range window from the selection, so it has to run after the states
// have been marked. Kind 0 with zero ranges means nothing to fire.
void Aircraft::updateSelectedWeapon() {
    flight_.weaponKind = 0;
    flight_.weaponMinRange = flight_.weaponMaxRange = 0.0f;
    if ((flight_.flags & 0x20u) != 0) return;
    const int32_t n = flight_.selectedStation;
    const WeaponRecord* w = n >= 0 && n <= lastStation(*this) ? stationRecord(flight_, n) : nullptr;
    // State 2 is required, so after resetStoreStates a station still named by selectedStation no
    // longer counts, and the guns are used if they are selected.
    if (w != nullptr && flight_.stores[n].quantity >= 1 && flight_.stores[n].state == 2) {
        const bool missile = w->weaponClass == kWeaponMissile;
        const int32_t g = weaponGuidance(w);
        if (w->weaponClass == kWeaponGunPod) {
            flight_.weaponKind = 1;
            flight_.weaponMaxRange = 2000.0f;
        } else if (missile) {
            // Seeker type 10 gives kind 2, 11 to 13 give 3, 9 gives 6, none gives 4 and the
            // remaining types give 5.
            flight_.weaponKind = g == 10 ? 2 : (g >= 11 && g <= 13) ? 3 : g == 9 ? 6 : g == 0 ? 4 : 5;
            flight_.weaponMinRange = w->guided.motor.minLaunchRange;
            flight_.weaponMaxRange = w->guided.motor.maxLaunchRange;
        } else {
            flight_.weaponKind = 4;
            // Weapons that fall or come from a dispenser get a window that grows with height: at a
            // height of 1000 it runs from 500 to 2000.
            flight_.weaponMaxRange = 2.0f * flight_.heightAboveGround;
            flight_.weaponMinRange = 0.5f * flight_.heightAboveGround;
        }
        return;
    }
    if ((flight_.flags & kFlightGunsSelected) != 0) {
        flight_.weaponKind = 1;
        flight_.weaponMaxRange = 2000.0f;
    }
}

namespace {

// Drops any release still pending, so that a request made for the old weapon doesn't fire the new
// one, then picks a HUD mode to suit.
void afterSelection(Aircraft& a, int group) {
    FlightState& f = a.flight();
    f.flags &= ~static_cast<uint32_t>(kFlightReleaseStore);
    f.releaseCounter = 0;
    f.releaseTimer = 0.0f;
    if (group == 1) {
        if (a.setHudMode(1) == 0) a.setHudMode(0);
        return;
    }
    const auto* w = static_cast<const WeaponRecord*>(f.selectedWeapon);
    // Mode 2 is tried only for an unpowered weapon. For other weapons, for the guns (no selected
    // weapon) or when the type refuses mode 2, mode 0 is set.
    if (w == nullptr || w->weaponClass != kWeaponUnpowered || a.setHudMode(2) == 0) a.setHudMode(0);
}

}  // namespace

// Returns 1 only when the selection changed to a matching weapon. 0 has two meanings: the right
// weapon was already selected and is kept, or no station matches and the selection has been
// cleared.
int selectWeaponByMask(Aircraft& a, int32_t mask) {
    FlightState& f = a.flight();
    const int32_t last = lastStation(a);
    const auto maskOf = [&](int32_t n) {
        return stationWeaponMask(stationRecord(f, n), f.stores[n].quantity);
    };
    const int32_t sel = f.selectedStation;
    // 1.
    if (sel >= 0 && sel <= last && maskOf(sel) == mask) return 0;
    const bool manualBay = a.type() != nullptr && (a.type()->systemFlags & kTypeManualBombBay) != 0;
    // 2.
    for (int32_t n = 0; n <= last; ++n) {
        if (f.stores[n].state != 1 || maskOf(n) != mask) continue;
        f.selectedStation = n;
        a.markSelectedWeapon();
        // A station in an internal bay releases only once its doors are fully open, so they are
        // asked to open as soon as the bombs are selected.
        if (!a.isPlayers() && mask == 4 && manualBay) f.flags |= kFlightBombBayOpen;
        a.updateSelectedWeapon();
        return 1;
    }
    // 3.
    f.selectedStation = -1;
    a.resetStoreStates();
    if (!a.isPlayers()) f.flags &= ~static_cast<uint32_t>(kFlightBombBayOpen);
    a.updateSelectedWeapon();
    return 0;
}

// The return value says whether the order belongs to the armament, and the answer itself goes into
// result, which is left untouched for other orders. Order 8 takes index 3 of the masks, which is
// 4, the bombs.
int handleArmamentOrder(Aircraft& a, int32_t order, int32_t* result) {
    static constexpr int32_t kOrderMasks[] = {8, 16, 32, 4, 2, 128, 64};  // orders 5 to 11
    const bool bayOpen = (a.flight().flags & kFlightBombBayOpen) != 0;
    switch (order) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: *result = selectWeaponByMask(a, kOrderMasks[order - 5]); return 1;
    case 12: *result = handleArmamentControlEvent(a, kEventRelease); return 1;
    case 13:
    case 14:
        *result = 0;
        // The bay event toggles, so it is sent only when the doors are in the wrong state: order
        // 13 opens a closed bay and order 14 closes an open one.
        if (bayOpen == (order == 14)) *result = handleArmamentControlEvent(a, kEventBombBay);
        return 1;
    // The jettisons: the drop tanks, or every store but a single missile of the first group.
    case 23:
    case 24:
        handleArmamentControlEvent(a, order == 23 ? kEventJettisonTanks : kEventJettisonAll);
        *result = 0;
        return 1;
    case 65: *result = (a.flight().flags & kFlightDropTanks) == 0 ? 1 : 0; return 1;
    case 66: *result = (a.flight().flags & kFlightJettisonAll) != 0 ? 1 : 0; return 1;
    default: return 0;
    }
}

// Returns 1 for each event handled here even when it has no effect, such as a release with no
// weapon selected, and 0 for events that belong elsewhere.
int handleArmamentControlEvent(Aircraft& a, int32_t index) {
    FlightState& f = a.flight();
    switch (index) {
    case kEventRelease: a.startRelease(); return 1;
    case kEventNextWeapon1:
    case kEventPreviousWeapon1:
        if (a.selectNextWeapon(kWeaponGroup1, index == kEventNextWeapon1 ? 1 : -1) != 0) afterSelection(a, 1);
        return 1;
    case kEventNextWeapon2:
    case kEventPreviousWeapon2:
        if (a.selectNextWeapon(kWeaponGroup2, index == kEventNextWeapon2 ? 1 : -1) != 0) afterSelection(a, 2);
        return 1;
    case kEventHudUp: a.stepHudMode(1); return 1;
    case kEventHudDown: a.stepHudMode(-1); return 1;
    case kEventRippleUp: a.stepRippleQuantity(1); return 1;
    case kEventRippleDown: a.stepRippleQuantity(-1); return 1;
    case kEventIntervalUp: a.stepRippleInterval(1); return 1;
    case kEventIntervalDown: a.stepRippleInterval(-1); return 1;
    case kEventJettisonTanks:
        // kFlightDropTanks is set when a station builds a tank. Clearing it here makes a second
        // press do nothing, while the weapon stations read the jettison flag and drop the tanks.
        if ((f.flags & kFlightDropTanks) != 0) {
            f.flags = (f.flags & ~static_cast<uint32_t>(kFlightDropTanks)) | kFlightJettisonTanks;
            showMessage(a, 6, "");
        }
        return 1;
    case kEventBombBay:
        // Types with doors the pilot works.
        if (a.type() != nullptr && (a.type()->systemFlags & kTypeManualBombBay) != 0) {
            f.flags ^= kFlightBombBayOpen;
            showMessage(a, (f.flags & kFlightBombBayOpen) != 0 ? 20 : 21, "");
        }
        return 1;
    case kEventJettisonAll:
        // Covers the tanks as well, hence the cleared drop tank flag. A repeat while the flag is
        // set shows no second message.
        if ((f.flags & kFlightJettisonAll) == 0) {
            f.flags = (f.flags & ~static_cast<uint32_t>(kFlightDropTanks)) | kFlightJettisonAll;
            showMessage(a, 7, "");
        }
        return 1;
    case kEventNextGunGroups: a.stepGunGroups(1); return 1;
    case kEventPreviousGunGroups: a.stepGunGroups(-1); return 1;
    case kEventChaff: requestDecoy(a, 1); return 1;
    case kEventFlare: requestDecoy(a, 0); return 1;
    case kEventJammer: toggleJammer(a); return 1;
    default: return 0;
    }
}

// Needs the weapon stations to have built their loads already, since it reads the pods and station
// records they provide.
void setUpArmament(Aircraft& a) {
    FlightState& f = a.flight();
    f.selectedStation = -1;
    f.selectedGunGroups = kAllGroups;
    a.markGunPodStations();
    a.updateSelectedWeapon();
    if ((f.flags & kFlightAirborne) == 0) return;
    // Only an aircraft that starts in the air gets a weapon selected. Group 2 is tried only when
    // group 1 yields neither a weapon nor the guns.
    if (a.selectNextWeapon(kWeaponGroup1, 1) != 0 || a.selectNextWeapon(kWeaponGroup2, 1) != 0)
        a.stopRelease();
}

// The handlers are asked in turn and the first one that knows the command ends the search, so a
// number used by two of them goes to the earlier. What none of them takes reaches the pilot. For
// the catapult start, value must point to doubles.
int32_t Aircraft::executeCommand(int32_t command, int32_t a, void* value) {
    // The catapult start (aircraft.cpp), the armament's orders (weapon_selection.cpp), the gear's,
    // brakes', hook's and lights' (gear_controls.cpp), the flaps' and airbrake's
    // (aircraft/control_events.cpp), then the pilot's.
    constexpr int32_t kOrderCatapultStart = 72;
    if (command == kOrderCatapultStart) return takeCatapult(static_cast<const double*>(value));
    int32_t result = 0;
    if (handleArmamentOrder(*this, command, &result) != 0) return result;
    if (handleGearOrder(*this, command, &result) != 0) return result;
    if (handleSwitchOrder(*this, command, &result) != 0) return result;
    return pilot_.handleRequest(command, a, value);
}
