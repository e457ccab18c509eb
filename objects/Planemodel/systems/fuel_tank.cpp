// The fuel tanks: fuel into the step's totals and mass, the feed count, the draw after the motion,
// leaks after hits, the leak trail and the fuel fire.
#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/pts.h"

namespace {

constexpr float kLeakRate = 10.0f;  // kg/s after a hit

}  // namespace

// A tank starts full, or empty when it has no record.
FuelTankSystem::FuelTankSystem(SystemData* data, ObjectState* ownerState) : AircraftSystem(data, ownerState) {
    fuel = getFuelCapacity();
    fire.init(&objectModuleState().settings.fire, ownerState, 1);
}

int32_t FuelTankSystem::getFuelTankNumber() const { return record() != nullptr ? record()->fuelTankId : -1; }

float FuelTankSystem::getFuelCapacity() const { return record() != nullptr ? record()->maxFuelAmount : 0.0f; }

// Takes this tank's equal share of a demand split over count tanks and returns what it really
// gave. A demand of 6 over 3 tanks asks for 2 here; a tank holding 1.5 gives 1.5 and is then
// empty. The caller must use the returned value, not the share. A count of 0 or an amount that is
// not positive takes nothing.
float FuelTankSystem::drawFuel(float amount, int32_t count) {
    if (count <= 0 || !(amount > 0.0f)) return 0.0f;
    const float share = amount / static_cast<float>(count);
    if (!(share > fuel)) {
        fuel -= share;
        return share;
    }
    const float left = fuel;
    fuel = 0.0f;
    return left;
}

// The leak comes first, so the totals and the mass added below hold what is left after it. The
// flight totals are added to, one tank after another.
void FuelTankSystem::stepSystem() {
    FlightState* flight = flightOf(owner);
    if (flight == nullptr) return;
    // 1.
    if (leakRate > 0.0f && fuel > 0.0f) {
        fuel -= leakRate * owner->stepTime;
        if (fuel < 0.0f) fuel = 0.0f;
    }
    // 2.
    if (!(fuel > 0.0f)) return;
    flight->fuelTotal += fuel;
    if (record() != nullptr && record()->internalTank) flight->internalFuel += fuel;
    addMass(owner, position, fuel);
    // Only tanks whose number matches the current priority feed the engines, and updateSystem
    // draws from them by the same test.
    if (getFuelTankNumber() == flight->fuelTankPriority) ++flight->feedCount;
}

void FuelTankSystem::updateSystem() {
    FlightState* flight = flightOf(owner);
    if (flight == nullptr) return;
    // 1.
    if (fuel > 0.0f && getFuelTankNumber() == flight->fuelTankPriority) {
        // The flow is subtracted as it stands, with no step time or tank count applied here.
        fuel -= flight->fuelFlow;
        if (fuel < 0.0f) fuel = 0.0f;
    }
    // Without fuel there is neither a leak trail nor a fire update, so a tank that has run dry
    // stops burning on.
    if (!(fuel > 0.0f) || owner->body == nullptr) return;
    const AircraftModuleValues& m = aircraftModule();
    PtsInterface* pts = objectModuleState().pts;
    const bool destroyed = (owner->stateBits & kStateDestroyed) != 0;
    // 2. A leak trails vapour.
    if (!fire.burning && !destroyed) {
        if (leakRate > 0.0f && pts != nullptr && m.effects.fuelLeak != -1) {
            const EffectStartRecord start = effectStartAt(owner, position);
            pts->ptsStartEmitter(&leakHandle, m.effects.fuelLeak, &start, 0.0f);
        }
        return;
    }
    // 3. A burning tank, or any tank of a destroyed aircraft, flames.
    if ((offAxis || !destroyed) && pts != nullptr && m.effects.fuelFire != -1) {
        const EffectStartRecord start = effectStartAt(owner, position);
        pts->ptsStartEffect(&fireHandle, m.effects.fuelFire, &start, 0.0f);
    }
    // The fire goes on even when its effect could not be shown.
    fire.update(owner->stepTime);
}

// A round needs no energy test here: suppression prevents the fire, self-healing prevents the
// leak, and each works alone. The leak rate is set and not added to, so further hits don't make it
// faster.
void FuelTankSystem::onRoundHit() {
    const FuelTankData* r = record();
    if (r == nullptr) return;
    if (!r->fireSuppression) fire.fireCheckArmourPiercing();
    if (!r->selfHealing) leakRate = kLeakRate;
}

void FuelTankSystem::onBlastHit() {
    const FuelTankData* r = record();
    if (r == nullptr) return;
    // The chance is rolled only for a tank with suppression; a tank without it always goes to the
    // fire check.
    const bool suppressed =
        r->fireSuppression && chancePercent(objectModuleState().settings.fire.suppressionChance) != 0;
    if (!suppressed) fire.fireCheckHighExplosive();
    if (!r->selfHealing) leakRate = kLeakRate;
}

void FuelTankSystem::destroySystem(int32_t cause, int notify) {
    // A tank already lost is left alone, so a second call can't mark the aircraft again.
    if (!active) return;
    FlightState* flight = flightOf(owner);
    if (flight != nullptr) flight->flags |= kFlightComponentLost;
    const FuelTankData* r = record();
    // Losing a tank that still holds fuel and has no suppression destroys the whole aircraft. An
    // empty or a suppressed tank costs only the component.
    if (r != nullptr && !r->fireSuppression && fuel > 0.0f && owner != nullptr) {
        owner->stateBits |= kStateDestroyed;
        if (fire.burning && owner->lastDamagedComponent != nullptr) *owner->lastDamagedComponent = 2;
    }
    ObjectSystem::destroySystem(cause, notify);
}
