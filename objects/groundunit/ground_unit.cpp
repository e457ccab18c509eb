/*
 * Carries the behaviour that ground units share on top of DamageableObject: building components
 * from the type record, passing hits through them, driving sound slots, leaving a wreck and
 * exchanging network state. The type record feeds nearly all of it, so methods test type first and
 * give a neutral answer without one. createComponents has to run before applyHit can reach a
 * component, because it fills the componentOfType map. For the network, netState gathers unit,
 * link and sensor fields into one record that the codec turns into bytes, and applyNetState
 * spreads such a record over a copy. Turret messages are checked here and handed to the weapon
 * controller.
 */
#include "objects/groundunit/ground_unit.h"

#include <cstring>

#include "objects/component_data.h"
#include "objects/damage_model.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_systems.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "objects/object_message.h"
#include "objects/wire_bytes.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/wreck_params.h"

namespace {

constexpr uint32_t kStateBitOwnerOnly = 0x80000000u;  // the death report, never taken from the owner
// netState masks this bit out, so a copy that applies such a state ends up with it at 0.
constexpr uint32_t kStateBitPlayer = 0x1;

// The handle and the object can differ in outcome: a known handle is returned even when object
// stays null, so callers must test the pointer before using it.
ObjectHandle localObject(const NetObjectRef& ref, GameObject** object) {
    const ObjectModuleState& s = objectModuleState();
    *object = nullptr;
    if (ref.objectId == kNoObject || s.net == nullptr) return kNoObject;
    const ObjectHandle id = s.net->netGetLocalObjectId(&ref);
    if (id != kNoObject && s.obj != nullptr) *object = s.obj->objGetObject(id);
    return id;
}

// Starting from {0, kNoObject} makes "no object" and "no network" look the same to the receiver.
NetObjectRef networkRef(ObjectHandle id) {
    NetObjectRef ref{0, kNoObject};
    NetInterface* net = objectModuleState().net;
    if (id != kNoObject && net != nullptr) net->netGetNetworkObjectId(id, &ref);
    return ref;
}

}  // namespace

// --- the state's codec

void encodeGroundNetState(const GroundUnitNetState& s, uint8_t out[kGroundNetStateSize]) {
    // Ten fields of four bytes give the 40 bytes of kGroundNetStateSize. This order is the wire
    // format, so a change here needs the same change in decodeGroundNetState.
    WireWriter w(out);
    w.u32(s.objectFlags);
    w.i32(s.damageState);
    w.u32(s.stateBits);
    w.u32(s.linkFlags);
    w.i32(s.trackState);
    w.u32(s.contact.owner);
    w.i32(s.contact.objectId);
    w.u32(s.killer.owner);
    w.i32(s.killer.objectId);
    w.i32(s.killValue);
}

GroundUnitNetState decodeGroundNetState(const uint8_t in[kGroundNetStateSize]) {
    WireReader r(in, kGroundNetStateSize);
    GroundUnitNetState s{};
    // Values are taken over as sent; applyNetState limits damageState and masks the flag words.
    s.objectFlags = r.u32();
    s.damageState = r.i32();
    s.stateBits = r.u32();
    s.linkFlags = r.u32();
    s.trackState = r.i32();
    s.contact.owner = r.u32();
    s.contact.objectId = r.i32();
    s.killer.owner = r.u32();
    s.killer.objectId = r.i32();
    s.killValue = r.i32();
    return s;
}

// --- root operations

void GroundUnit::onInit(const ObjectCreateParams* params) {
    DamageableObject::onInit(params);
    state.stateBits |= kStateOnGround;
    // netState and applyNetState test links for null, so both work before the derived class has
    // wired it.
    links = nullptr;
}

// This query has a side effect. On the first call after damageState has passed kDamageDestroyed it
// creates the wreck and starts the effect, with active_ as the latch that keeps later calls from
// doing so again.
int GroundUnit::isRemovable() {
    if (active_ != 0 && state.damageState > kDamageDestroyed && type != nullptr) {
        ObjectModuleState& s = objectModuleState();
        const GroundModuleValues& m = groundModule();
        // Either id at -1 means no wreck: the first when the type has no destroyed model, the
        // second when the module has no wreck type to create.
        if (type->destroyedModelId != -1 && s.obj != nullptr && m.wreckType != -1) {
            WreckCreateParams wreck{};
            wreck.wreckType = -1;
            wreck.model = type->destroyedModelId;
            wreck.position[0] = body.position.x;
            wreck.position[1] = body.position.y;
            wreck.position[2] = body.position.z;
            // Copies the rotation as one block from right.x on, so the axes of body.orientation
            // must lie next to each other in memory.
            std::memcpy(wreck.orientation, &body.orientation.right.x, sizeof wreck.orientation);
            s.obj->objCreateObject(m.wreckType, m.wreckGroup, &wreck);
        }
        if (type->destroyedEffectId != -1 && s.pts != nullptr) {
            EffectStartRecord r{};
            r.position[0] = body.position.x;
            r.position[1] = body.position.y;
            r.position[2] = body.position.z;
            r.scale = 1.0f;
            EffectHandle handle = kNoEffect;
            s.pts->ptsStartEffect(&handle, type->destroyedEffectId, &r, 0.0f);
        }
        // Cleared even if neither wreck nor effect was made, so the unit counts as inactive from
        // here on.
        active_ = 0;
    }
    return DamageableObject::isRemovable();
}

// A slot with a sound starts at request 1, which playSounds treats as silent; a slot without one
// gets 0, which playSounds skips.
void GroundUnit::initSounds() {
    setSoundSlotCount(kGroundSoundEntries);
    if (type == nullptr) return;
    state.sounds[0].typeId = type->engineSoundId;
    state.sounds[0].request = type->engineSoundId != -1 ? 1 : 0;
    state.sounds[1].typeId = type->movementSoundId;
    state.sounds[1].request = type->movementSoundId != -1 ? 1 : 0;
    hearingDistanceSquared = type->maxSoundRange2;
}

// Requests last for one call: after handling, a positive request falls back to 1, which stops the
// sound next time. A slot set to 4 once therefore plays until the following call, and code that
// wants a steady loop must set the request again before each call.
void GroundUnit::playSounds() {
    SndInterface* snd = objectModuleState().snd;
    if (snd == nullptr) return;
    for (int32_t i = 0; i < soundSlotCount && i < kObjectSoundSlots; ++i) {
        ObjectSoundSlot& slot = state.sounds[i];
        switch (slot.request) {
        // Forgetting the channel without stopping it lets the old sound run on while a new one
        // starts beside it.
        case 2: slot.channel = -1; [[fallthrough]];
        case 4:
            if (slot.typeId != -1) {
                // Keeps a channel that plays it, starts one otherwise.
                snd->sndPlaySound3D(&slot.channel, slot.typeId, &body.position.x, 1);
                if (slot.channel != -1) snd->sndSetSoundDopplerVelocity(slot.channel, &body.worldVelocity.x);
            } else if (slot.channel != -1) {
                // The slot has lost its sound type but still holds a channel, which would
                // otherwise keep playing.
                snd->sndStopSound(&slot.channel);
            }
            break;
        case 3:
            // Request 3 moves a sound that is still playing and does not restart one that has
            // ended.
            if (slot.channel != -1 && snd->sndIsSoundPlaying(slot.channel) != 0) {
                snd->sndPlaySound3D(&slot.channel, slot.typeId, &body.position.x, 1);
                snd->sndSetSoundDopplerVelocity(slot.channel, &body.worldVelocity.x);
            }
            break;
        case 1:
            if (slot.channel != -1) snd->sndStopSound(&slot.channel);
            break;
        default: break;
        }
        if (slot.request > 0) slot.request = 1;
    }
}

void GroundUnit::selectWeapon(const WeaponSelection& selection) {
    if (selection.component == -1 && selection.system == -1) weapons.setRemoteAim(selection);
}

// Unlike selectWeapon this leaves the copy to work out its own angles, because setRemoteTarget
// clears remoteAim.
void GroundUnit::selectWeaponTarget(const WeaponSelection& selection) {
    if (selection.component == -1 && selection.system == -1) weapons.setRemoteTarget(selection);
}

bool GroundUnit::hasRadar() const { return type != nullptr && (type->detect.flags & kDetectRadar) != 0; }

// --- ObjectInfo

const char* GroundUnit::getTypeFullName() { return type != nullptr ? type->fullName : nullptr; }

void GroundUnit::getTypeRecord(void** out) {
    // Hands out the unit's own pointer, not a copy; it is null while no type is set.
    if (out != nullptr) *out = type;
}

int32_t GroundUnit::getProperty(int32_t id) {
    return id == kGroundPropertyRole && type != nullptr ? type->mission.role : 0;
}

// --- DamagePart

void GroundUnit::applyHit(const double point[3], const double from[3], float damage, ObjectHandle who,
                          int weapon) {
    Vec3 start;
    Vec3 end;
    // Both ends go into body space because the component boxes and the armour side are tested
    // there. The side comes from where the shot started, seen from the unit's origin.
    body.worldToBodyPoint(start, DVec3{point[0], point[1], point[2]});
    body.worldToBodyPoint(end, DVec3{from[0], from[1], from[2]});
    if ((state.stateBits & kStateInvulnerable) == 0 && type != nullptr) {
        const ArmorSide side = armorSideFromDirection(end);
        // applyHitDamage returns the damage left over, which goes on to the next component in
        // componentOrder. If 50 comes in and the first box hit returns 20, the next one gets 20;
        // at 0 the loop ends. Indices out of range and components that were not made are skipped.
        for (int32_t k = 0; k < kGroundMaxComponents && damage > 0.0f; ++k) {
            const int32_t index = type->componentOrder[k];
            const int32_t own = index >= 0 && index < kGroundMaxComponents ? componentOfType[index] : -1;
            if (own < 0 || own >= components.count()) continue;
            ObjectComponent* c = component(own);
            components.setCurrentIndex(own);
            if (c->isAlive() && c->lineHitsBox(start, end))
                damage = c->applyHitDamage(start, end, side, damage);
        }
        // Reached even when the segment crossed no component box.
        raiseDamageState(state, kDamageLight);
    }
    // Recorded for invulnerable units too, since this stands outside the damage branch. netState
    // sends both values as killer and killValue.
    attacker = who;
    attackerWeapon = weapon;
    attackMarker = 0;
}

void GroundUnit::createComponents() {
    // Resetting the map first means that a skipped or refused component reads as -1 in applyHit.
    for (int32_t& own : componentOfType) own = -1;
    if (type == nullptr) return;
    const GroundComponentList& list = type->components;
    for (int32_t i = 0; i < list.count && i < kGroundMaxComponents; ++i) {
        ComponentData* record = list.items[i];
        if (record == nullptr || record->ownIndex == -1) continue;
        auto* c = new GroundComponent(record, &state);
        if (c == nullptr) continue;
        // The count before adding is the index the new component will get. With records 0 and 2
        // present and 1 null, the map becomes 0, -1, 1. A refused component is deleted here and
        // its entry stays -1.
        const int32_t own = components.count();
        if (!addComponent(c)) {
            delete c;
            continue;
        }
        componentOfType[i] = own;
    }
}

// --- AIOrderPart

int32_t GroundUnit::executeCommand(int32_t code, int32_t, void* argument) {
    switch (code) {
    case kGroundCommandDataLink:
        if (argument == nullptr) return 0;
        // The cast from void* adjusts nothing, so the caller must pass a pointer that was a
        // GameObject* when it became void*.
        sensor.setDataLinkSource(static_cast<GameObject*>(argument));
        return 1;
    case kGroundCommandTrackedContact:
        // Acquiring is not enough here, whereas netState also sends the contact while acquiring.
        return sensor.trackState == kTrackTracking && sensor.contact != nullptr && sensor.contact->isActive()
                   ? sensor.contact->getObjectID()
                   : kNoObject;
    case kGroundCommandMissileLaunched: weapons.missileLaunched(1); return 0;
    case kGroundCommandMissileEnded: weapons.missileLaunched(-1); return 0;
    case kGroundCommandMissilesInFlight: return weapons.missilesInFlight;
    default: return 0;
    }
}

// --- SensorTargetPart

void GroundUnit::getSensorPoint(double out[3]) {
    // This tests the search radar flag, not the kDetectRadar flag of hasRadar. Without it the
    // base's point serves; with it the unit is sensed at its radar.
    if (type == nullptr || (type->detect.flags & kDetectSearchRadar) == 0) {
        DamageableObject::getSensorPoint(out);
        return;
    }
    const DVec3 p = sensor.radarWorldPosition();
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

float GroundUnit::getVisibleDistance() { return type != nullptr ? type->detect.maxVisibleDistance : 0.0f; }
// The observer's position is ignored, so the value is the same from all sides. Without a type it
// is 1, while the visible distance falls to 0.
float GroundUnit::getInfraredSignature(const double[3]) {
    return type != nullptr ? type->detect.heatSignature : 1.0f;
}
float GroundUnit::getRadarCrossSection(const double[3]) {
    return type != nullptr ? type->detect.radarCrossSection : 1.0f;
}
float GroundUnit::getRadarSignalAt(const double point[3]) {
    return hasRadar() ? sensor.radarSignalAt(point) : 0.0f;
}
// The radar answers hide the sensor's state on a unit without kDetectRadar; netState sends
// trackState without that test.
int32_t GroundUnit::getTrackState() { return hasRadar() ? sensor.trackState : 0; }
int32_t GroundUnit::getTargetFlagsB() { return hasRadar() ? 1 : 0; }
ObjectHandle GroundUnit::getTrackedObjectId() { return hasRadar() ? sensor.contactId() : kNoObject; }
void GroundUnit::offerDecoy(ObjectHandle tracked, int32_t decoyKind, ObjectHandle) {
    sensor.notifyCountermeasure(tracked, decoyKind);
}

// --- NetworkObjectPart

GroundUnitNetState GroundUnit::netState() {
    const ObjectStatusBits& status = objectModuleState().status;
    GroundUnitNetState s{};
    // These two bits say which machine runs the object, so they are left out and the receiver sets
    // its own.
    s.objectFlags = objectFlags_ & ~(status.netObject | status.remoteObject);
    s.damageState = state.damageState;
    s.stateBits = state.stateBits & ~(kStateBitPlayer | kStateBitOwnerOnly);
    s.linkFlags = links != nullptr ? links->flags : 0;
    s.trackState = sensor.trackState;
    // A contact left from another track state, or one gone inactive, goes out as none; trackState
    // itself is sent unchanged.
    const bool held = (sensor.trackState == kTrackAcquiring || sensor.trackState == kTrackTracking) &&
                      sensor.contact != nullptr && sensor.contact->isActive();
    s.contact = held ? networkRef(sensor.contact->getObjectID()) : NetObjectRef{0, kNoObject};
    s.killer = networkRef(attacker);
    s.killValue = attackerWeapon;
    return s;
}

int32_t GroundUnit::writeStateB(void* buffer) {
    if (buffer == nullptr) return active_;
    uint8_t bytes[kGroundNetStateSize];
    encodeGroundNetState(netState(), bytes);
    // The buffer is both input and output: it holds the last state and must have 40 readable
    // bytes. Comparing the encoded bytes keeps struct padding out of the result.
    if (std::memcmp(bytes, buffer, sizeof bytes) == 0) return 0;
    std::memcpy(buffer, bytes, sizeof bytes);
    return 1;
}

void GroundUnit::readStateB(const void* buffer) {
    if (buffer == nullptr) return;
    applyNetState(decodeGroundNetState(static_cast<const uint8_t*>(buffer)));
}

void GroundUnit::applyNetState(const GroundUnitNetState& s) {
    const ObjectStatusBits& status = objectModuleState().status;
    // Applying a state marks this object as a remote copy, so it must not be called on the machine
    // that owns the unit.
    objectFlags_ = (s.objectFlags & ~status.netObject) | status.remoteObject;
    state.damageState = s.damageState < kDamageNone
                            ? kDamageNone
                            : (s.damageState > kDamageRemoved ? kDamageRemoved : s.damageState);
    // Bit 31 keeps its local value and the rest is replaced: local 0x80000001 with incoming 0x100
    // gives 0x80000100.
    state.stateBits = (s.stateBits & ~kStateBitOwnerOnly) | (state.stateBits & kStateBitOwnerOnly);
    if (links != nullptr) links->flags = s.linkFlags;
    GameObject* contact = nullptr;
    localObject(s.contact, &contact);
    // The track word is still applied when the contact is unknown here or inactive, with null in
    // its place.
    if (contact != nullptr && contact->isActive() == 0) contact = nullptr;
    sensor.applyTrackWord(s.trackState, contact);
    // A state without a killer leaves the one already recorded, though the weapon value below is
    // overwritten either way.
    if (s.killer.objectId != kNoObject) {
        GameObject* killer = nullptr;
        attacker = localObject(s.killer, &killer);
    }
    attackerWeapon = s.killValue;
}

// The parameter type hides the member type, so in this method the name means the message kind.
// Weapon messages take effect on copies; elsewhere, or when too short, they are dropped without
// reaching the base.
void GroundUnit::handleNetworkMessage(int32_t type, const void* payload, int32_t size) {
    const bool remote = isRemoteCopy();
    switch (type) {
    case kWeaponMessageLaunch: {
        if (!remote || payload == nullptr || size < kWeaponLaunchSize) return;
        WireReader r(static_cast<const uint8_t*>(payload), static_cast<size_t>(size));
        weapons.selectedMissile = r.i32();
        // The weapon controller's step carries this request over while the copy has a target and
        // clears it otherwise; missileLaunched(1) ends it.
        weapons.launchRequest = 1;
        return;
    }
    case kWeaponMessageAim:
    case kWeaponMessageTarget: {
        WeaponSelection selection{};
        if (!remote || !decodeWeaponSelection(type, payload, size, &selection)) return;
        if (type == kWeaponMessageAim)
            selectWeapon(selection);
        else
            selectWeaponTarget(selection);
        return;
    }
    default: DamageableObject::handleNetworkMessage(type, payload, size); return;
    }
}
