// The aircraft's own records as its components and systems reach them from the ObjectState they
// are handed: the aircraft, its step record, whether a player flies it, and its type record.
#pragma once

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/object_state.h"

// The owner's aircraft, for a system of the aircraft itself (the owner's object is one); nullptr
// without an owner.
inline Aircraft* aircraftOf(ObjectState* owner) {
    return owner != nullptr ? static_cast<Aircraft*>(owner->object) : nullptr;
}

// The aircraft's step record; nullptr without an owner.
inline FlightState* flightOf(ObjectState* owner) {
    return owner != nullptr ? static_cast<FlightState*>(owner->typeData) : nullptr;
}

// Whether a player flies the owner (the owner must be set).
inline bool isPlayers(const ObjectState* owner) { return (owner->stateBits & kStatePlayerControl) != 0; }

// The owner's aircraft type record; nullptr when the owner's object is no aircraft.
inline const AircraftTypeRecord* typeOf(ObjectState* owner) {
    auto* aircraft = dynamic_cast<Aircraft*>(owner->object);
    return aircraft != nullptr ? aircraft->type() : nullptr;
}
