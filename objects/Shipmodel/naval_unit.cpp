/*
 * Builds a ship from its type record, steps it through its life and takes it down when it is
 * destroyed. The constructor runs onInit, which ties sensor, weapons, movement and AI to the
 * shared object state; update then steps them in a fixed order. When explode marks the ship as
 * sinking, it leaves a timer and sink rates that update works through until the object may be
 * removed. A carrier also registers itself with the world as a height provider, which onRelease
 * must undo.
 */
#include "objects/Shipmodel/naval_unit.h"

#include <cmath>

#include "objects/damage_model.h"
#include "objects/game_object_data.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_systems.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

// Stands in when no settings are given, so settings_ always points to something and update can
// dereference it without a test.
const ShipSettings kNoSettings{};

float randomUpTo(float scale) {
    RndInterface* rnd = moduleGlobals().rnd;
    // Without a generator the answer is the middle of the range, which keeps sink times plausible
    // and makes the roll rate in explode zero.
    return rnd != nullptr ? rnd->rndRandomFloat(scale) : 0.5f * scale;
}

}  // namespace

NavalUnit::NavalUnit(const ObjectCreateParams* params, ObjectType* typeObject, const ShipSettings* settings)
    : typeObject_(typeObject), settings_(settings != nullptr ? settings : &kNoSettings) {
    // Called from the constructor's body because the type object and settings must be in place
    // first.
    onInit(params);
}

// Each pointer is cast to its exact base before it is stored, because bases can lie at different
// addresses within the object and void* loses that. A missing type object is written as null and
// answered with 0.
int NavalUnit::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    case kInterfaceObject: *out = static_cast<GameObject*>(this); return 1;
    case kInterfaceObjectType: *out = typeObject_; return typeObject_ != nullptr ? 1 : 0;
    case kInterfaceHeightProvider: *out = static_cast<HeightProviderPart*>(this); return 1;
    default: return GroundUnit::getInterface(kind, out);
    }
}

// Judged from the type alone, so it is false until onInit has found the type, and it can be true
// while no flight deck system exists. Code that needs the deck's data must test deckData()
// instead.
bool NavalUnit::isCarrier() const {
    return type != nullptr && (type->typeFlags & kGroundTypeFlightDeck) != 0;
}

const FlightDeckData* NavalUnit::deckData() const {
    return flightDeck != nullptr ? static_cast<const FlightDeckData*>(flightDeck->data) : nullptr;
}

void NavalUnit::onInit(const ObjectCreateParams* params) {
    // 1, 2. The base, then the links: a ship moves through its control.
    GroundUnit::onInit(params);
    // The parts are handed over by address, as members of this ship, and the flags start at 0; the
    // stable platform flag is added at the end of onInit.
    linksRecord = GroundUnitLinks{&sensor, &weapons, 0, static_cast<MovementControl*>(&movement)};
    links = &linksRecord;
    state.typeData = &linksRecord;
    // 3. The type; without one the ship has no model and never updates.
    if (params == nullptr) return;
    const auto* record = reinterpret_cast<const GroundUnitCreateParams*>(params);
    GroundTypeList* list = groundModule().typeList;
    type = list != nullptr ? list->getType(record->groundType, nullptr) : nullptr;
    if (type == nullptr) return;
    ObjectModuleState& s = objectModuleState();
    // 4. The model.
    if (s.gfx != nullptr && type->modelId != -1) {
        const int16_t noDecals[4] = {-1, -1, -1, -1};
        state.model = s.gfx->gfxCreateModelInstanceEx(type->modelId, 0, noDecals);
    }
    if (state.model != nullptr) {
        state.model->modelSetDrawAllNodes(1);
        state.model->modelSetCastShadow(groundModule().shadow > 1 ? 1 : 0);
    }
    // 5. On the water, level for the heading.
    if (s.ter != nullptr) body.position.z = s.ter->terGetHeight(body.position.x, body.position.y);
    if (s.wld != nullptr) {
        // The height is settled first because the world is asked for the attitude at this
        // position. The call fills a copy of the matrix from its first element on, and the body
        // then takes the result whole.
        Matrix3 m = body.orientation;
        s.wld->wldGetGroundOrientation(&body.position.x, record->head.heading, &m.right.x);
        body.setOrientationMatrix(m);
        // The speed is given in the ship's own frame, along its length.
        body.setBodyVelocity(Vec3{0.0f, record->head.speed, 0.0f});
    }
    // 6 - 8. Components, the AI, the controllers.
    createComponents();
    // The catapults start idle, their shuttles at their start.
    for (int32_t n = 0; CatapultSystem* c = catapultAt(n); ++n) c->reset();
    ai.ownRole = type->mission.role;
    setController(&ai, record->formation);
    sensor.init(&state, &type->detect);
    weapons.init(&state, &type->weapon, type->yawNode, type->pitchNode);
    movement.init(&type->movement, &state);
    // 9. The sounds; afloat; a carrier's deck.
    initSounds();
    sinking = 0;
    sinkTimer = 0.0f;
    destroyedEffectHandle = -1;
    // Cleared first because both loops below use it as their stop condition; the first flight deck
    // system found is kept.
    flightDeck = nullptr;
    if (isCarrier()) {
        for (int32_t i = 0; i < componentCount() && flightDeck == nullptr; ++i) {
            ObjectComponent* c = component(i);
            for (int32_t k = 0; k < c->getSystemCount() && flightDeck == nullptr; ++k) {
                ObjectSystem* system = c->getSystem(k);
                if (system != nullptr && system->getSystemType() == kGroundSystemFlightDeck)
                    flightDeck = static_cast<FlightDeckSystem*>(system);
            }
        }
    }
    // 10. A ship fires as from a stable platform; a carrier's deck is ground to the world.
    finishInit();
    // Added with an or, so flags already set stay.
    linksRecord.flags |= kLinkStablePlatform;
    // Comes last: once registered, the world can ask for the deck, and its data and the ship's
    // attitude must be ready by then.
    if (isCarrier() && s.wld != nullptr) {
        s.wld->wldAddHeightProvider(this);
        providing_ = true;
    }
}

void NavalUnit::onRelease() {
    // The world holds a pointer to this ship, so it is withdrawn before the base releases the
    // rest. The flag keeps a second release, or that of a ship never registered, from removing
    // anything.
    if (providing_) {
        if (WldInterface* wld = objectModuleState().wld) wld->wldRemoveHeightProvider(this);
        providing_ = false;
    }
    GroundUnit::onRelease();
}

// Uses one handle for the ship, passed by address on each call, as update calls this in every
// sinking step. With moving false, velocity and angles stay zero.
void NavalUnit::startDestroyedEffect(const DVec3& at, bool moving) {
    PtsInterface* pts = objectModuleState().pts;
    if (type == nullptr || type->destroyedEffectId == -1 || pts == nullptr) return;
    EffectStartRecord r{};
    r.position[0] = at.x;
    r.position[1] = at.y;
    r.position[2] = at.z;
    if (moving) {
        r.velocity[0] = body.worldVelocity.x;
        r.velocity[1] = body.worldVelocity.y;
        r.velocity[2] = body.worldVelocity.z;
        r.angles[0] = body.angles.x;
        r.angles[1] = body.angles.y;
        r.angles[2] = body.angles.z;
    }
    // An emitter size of 0 or less falls back to a scale of 1.
    r.scale = type->movement.emitterSize > 0.0f ? type->movement.emitterSize : 1.0f;
    pts->ptsStartEffect(&destroyedEffectHandle, type->destroyedEffectId, &r, 0.0f);
}

void NavalUnit::update(float dt) {
    // The negated comparison turns away zero, negative and NaN steps alike.
    if (state.model == nullptr || !(dt > 0.0f)) return;
    state.stepTime = dt;
    sensor.step();
    updateController();
    weapons.step();
    stepComponents();
    WldInterface* wld = objectModuleState().wld;
    // Tested before the remote copy, so a copy sinks by the same steps as the original.
    if (sinking != 0) {
        if (movement.sinkStep(dt, *settings_) != 0 && wld != nullptr)
            wld->wldUpdateObjectCell(this, &body.position.x, &worldCell);
        // The fire burns on the water while the hull goes down.
        startDestroyedEffect(DVec3{body.position.x, body.position.y, body.position.z + movement.sinkDepth},
                             true);
        state.damageState = kDamageDestroyed;
        sinkTimer -= dt;
        // Only the owner's side marks the ship for removal; a remote copy stays destroyed. A timer
        // that starts at 0 runs out in the first step.
        if (!(sinkTimer > 0.0f) && !isRemoteCopy()) state.damageState = kDamageRemoved;
    } else if (isRemoteCopy()) {
        // A remote copy is not moved here, only its world cell is brought up to date.
        if (wld != nullptr) wld->wldUpdateObjectCell(this, &body.position.x, &worldCell);
    } else if (movement.step(dt, *settings_) != 0 && wld != nullptr) {
        wld->wldUpdateObjectCell(this, &body.position.x, &worldCell);
    }
    updateComponentDamage();
}

void NavalUnit::playSounds() {
    // The request is set before the base plays the sounds, and not at all while the ship is
    // stationary.
    if ((linksRecord.flags & kLinkStationary) == 0) state.sounds[1].request = 4;
    GroundUnit::playSounds();
}

void NavalUnit::explode() {
    // A carrier stays afloat, its deck with it.
    if (isCarrier()) return;
    // Everything inside happens once. A later call only repeats the state changes at the end and
    // does not restart the timer or the explosion.
    if (sinking == 0) {
        state.stateBits |= kStateBurning;
        // The other components go first and the main one last, as its effect size is needed for
        // the explosion. Without a main component the size stays 1.
        for (int32_t i = 0; i < componentCount(); ++i) {
            ObjectComponent* c = component(i);
            if (c != mainComponent && c->isAlive()) c->destroyComponent(1, 0);
        }
        float size = 1.0f;
        if (mainComponent != nullptr) {
            mainComponent->destroyComponent(1, 0);
            size = mainComponent->getEffectSize();
        }
        objectModuleState().settings.effects.playObjectExplosion(&state, size);
        startDestroyedEffect(body.position, false);
        sinking = 1;
        const float variation = type != nullptr ? type->sinkTimeVariation : 0.0f;
        const float base = type != nullptr ? type->sinkTime : 0.0f;
        // With a sink time of 60, a variation of 20 and a draw of 10, the ship takes 70. A value
        // that is not finite becomes 0 and takes the path without division.
        float t = randomUpTo(variation) + base;
        if (!std::isfinite(t)) t = 0.0f;
        sinkTimer = t;
        // The hull goes down by its height over the sink time; a sink time of 0 or less takes it
        // down at once (no division by it).
        const float top = std::isfinite(box.maximum.z) && box.maximum.z > 0.0f ? box.maximum.z : 0.0f;
        // A hull top of 14 and a time of 70 give a rate of 0.2 from depth 0. With a time of 0 the
        // rate is 0 and the depth is the full 14 at once.
        movement.sinkRate = t > 0.0f ? top / t : 0.0f;
        movement.sinkDepth = t > 0.0f ? 0.0f : top;
        // The draw less half of pi is centred on zero, so the ship may roll to either side, at up
        // to about 0.079.
        movement.rollRate = (randomUpTo(kPiFloat) - 0.5f * kPiFloat) * 0.05f;
        movement.rollAngle = 0.0f;
        GfxInterface* gfx = objectModuleState().gfx;
        if (type != nullptr && type->destroyedModelId != -1 && gfx != nullptr) {
            // The old instance is deleted before its pointer is overwritten. A type without a
            // destroyed model keeps the one it has.
            gfx->gfxDeleteModelInstance(&state.model);
            state.model = gfx->gfxCreateModelInstance(type->destroyedModelId);
            if (state.model != nullptr) {
                state.model->modelSetDrawAllNodes(1);
                state.model->modelSetCastShadow(0);
            }
        }
    }
    // Burning was set only for the time of the destruction above and is dropped again here,
    // together with the killed bit.
    state.stateBits &= ~static_cast<uint32_t>(kStateBurning | kStateKilled);
    state.damageState = kDamageDestroyed;
}
