// The fuel tanks' fuel.
#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/object_state.h"

FuelTankSystem::FuelTankSystem(SystemData* data, ObjectState* ownerState) : AircraftSystem(data, ownerState) {
    fuel = getFuelCapacity();
}

int32_t FuelTankSystem::getFuelTankNumber() const { return record() != nullptr ? record()->fuelTankId : -1; }

float FuelTankSystem::getFuelCapacity() const { return record() != nullptr ? record()->maxFuelAmount : 0.0f; }

float FuelTankSystem::drawFuel(float amount, int32_t count) {
    const float share = count > 0 ? amount / static_cast<float>(count) : amount;
    if (!(share > fuel)) {
        fuel -= share;
        return share;
    }
    const float left = fuel;
    fuel = 0.0f;
    return left;
}

void FuelTankSystem::stepSystem() {
    auto* flight = owner != nullptr ? static_cast<FlightState*>(owner->typeData) : nullptr;
    if (flight == nullptr || !(fuel > 0.0f)) return;
    flight->fuelTotal += fuel;
    if (record() != nullptr && record()->internalTank) flight->internalFuel += fuel;
    addMass(owner, position, fuel);
    if (getFuelTankNumber() == flight->fuelTankPriority) ++flight->feedCount;
}

void FuelTankSystem::updateSystem() {
    auto* flight = owner != nullptr ? static_cast<FlightState*>(owner->typeData) : nullptr;
    if (flight == nullptr || !(fuel > 0.0f) || getFuelTankNumber() != flight->fuelTankPriority) return;
    fuel -= flight->fuelFlow;
    if (fuel < 0.0f) fuel = 0.0f;
}
