// NavalUnit: a ship (cargo ship, patrol boat, warship, aircraft carrier). Made like a static unit
// from its ground type, it sails where its NavalAIClass commands through its ShipMovementControl,
// trails its wake, and when destroyed sinks by its own height over its sink time while its
// destroyed effect burns on the water. A carrier (a type with a flight deck) never sinks: it is a
// height provider of the world from its set-up to its release (the deck's height over the deck),
// and answers the carrier commands of its order part (catapults, arresting cables, flight
// operations, landing and launch headings, the landing aim point). Game thread only.
#pragma once

#include <cstdint>

#include "objects/Shipmodel/naval_ai.h"
#include "objects/Shipmodel/ship_movement.h"
#include "objects/groundunit/ground_unit.h"
#include "support/interfaces/object_parts.h"

class ObjectType;
class FlightDeckSystem;
class CatapultSystem;
class ArresterCableSystem;
struct FlightDeckData;
struct CarrierCommandRecord;

// What getDeckValue gives for every carrier: the top height aircraft allow for over the sea.
inline constexpr float kCarrierDeckValue = 20.84f;

class NavalUnit final : public GroundUnit, public HeightProviderPart {
public:
    // Runs onInit with the record (a GroundUnitCreateParams, or null).
    NavalUnit(const ObjectCreateParams* params, ObjectType* typeObject, const ShipSettings* settings);

    // Kind 0 the ship, 1 its object type, 15 its height provider; the rest the ground unit's.
    int getInterface(int32_t kind, void** out) override;
    // Nothing without a model or for a step not above 0. The sensors, the AI, the weapons, the
    // components; then the sinking hull, or a copy's world cell, or the owner's sailing; then the
    // components' damage.
    void update(float dt) override;
    // As the static unit, on the water: the links carry the movement, the AI is the naval AI with
    // the record's formation as its group; a carrier finds its deck and becomes a height provider.
    void onInit(const ObjectCreateParams* params) override;
    // A carrier leaves the world's height providers first.
    void onRelease() override;
    // The movement sound while it moves, then the ground unit's sounds.
    void playSounds() override;
    // A carrier stays afloat; any other ship starts to sink (once) and is DESTROYED.
    void explode() override;
    // The carrier commands 8 .. 19; the rest the ground unit's.
    int32_t executeCommand(int32_t code, int32_t objectId, void* argument) override;

    // --- HeightProviderPart
    int isOverDeck(double x, double y) override;
    float getDeckHeight() override;
    void getDeckNormal(float out[3]) override;
    float getDeckValue() override;

    bool isCarrier() const;
    const FlightDeckData* deckData() const;
    // The n-th catapult or cable over the live components in order (null past the last).
    CatapultSystem* catapultAt(int32_t n) const;
    ArresterCableSystem* cableAt(int32_t n) const;
    CatapultSystem* findCatapult(int32_t id) const;

    NavalAIClass ai;
    GroundUnitLinks linksRecord{};
    ShipMovementControl movement;
    int32_t sinking = 0;
    int32_t destroyedEffectHandle = -1;
    float sinkTimer = 0.0f;
    FlightDeckSystem* flightDeck = nullptr;

private:
    int32_t carrierCommand(int32_t code, void* argument);
    int32_t testCables(CarrierCommandRecord& record);
    void resetCatapults();
    void startDestroyedEffect(const DVec3& at, bool moving);

    ObjectType* typeObject_ = nullptr;
    const ShipSettings* settings_ = nullptr;
    bool providing_ = false;
};
