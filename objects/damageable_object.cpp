/*
 * Carries an object from creation through stepping, drawing and damage to its release. An update
 * lets the controller think, runs one component pass for the systems and a second for positions,
 * and then decides from the state bits whether the object explodes. Hits and blasts hand damage to
 * the components and record who caused it, while the state REMOVED makes isRemovable release
 * everything and log the kill. Drawing and sound share the camera distance measured in render, so
 * render has to run before renderSecond. A remote copy neither thinks nor decides its own death.
 */
#include "objects/damageable_object.h"

#include <cstring>

#include "objects/ai_controller.h"
#include "objects/damage_model.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/object_create_params.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// Kind 4 of a mission event: a kill.
constexpr int32_t kEventKill = 4;
// Object network message 11: the owner's object exploded.
constexpr int32_t kMessageExploded = 11;

}  // namespace

DamageableObject::DamageableObject() {
    for (ObjectSoundSlot& slot : state.sounds) slot = ObjectSoundSlot{0, 0, 0};
}

DamageableObject::~DamageableObject() { deleteComponents(); }

bool DamageableObject::isRemoteCopy() const { return hasFlag(objectModuleState().status.remoteObject); }

bool DamageableObject::isNetObject() const { return hasFlag(objectModuleState().status.netObject); }

// Each part is a separate base with its own address inside the object, so the cast must name the
// base before the pointer becomes void*. Storing plain this would give the caller the wrong
// virtual table.
int DamageableObject::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    case kInterfaceObjectInfo: *out = static_cast<ObjectInfo*>(this); return 1;
    case kInterfaceMotionState: *out = static_cast<MotionState*>(this); return 1;
    case kInterfaceCollision: *out = static_cast<CollisionPart*>(this); return 1;
    case kInterfaceDamage: *out = static_cast<DamagePart*>(this); return 1;
    case kInterfaceAIOrder: *out = static_cast<AIOrderPart*>(this); return 1;
    case kInterfaceSensorTarget: *out = static_cast<SensorTargetPart*>(this); return 1;
    case kInterfaceNetworkObject: *out = static_cast<NetworkObjectPart*>(this); return 1;
    default: return GameObject::getInterface(kind, out);
    }
}

int DamageableObject::isActive() {
    return active_ != 0 && !hasFlag(objectModuleState().status.asleep) ? 1 : 0;
}

// The limit protects componentActive, which is indexed by component number. Call this after
// onInit, which zeroes the state and would wipe the active bytes. On a 0 result the component has
// not been stored, so it stays with the caller.
int DamageableObject::addComponent(ObjectComponent* c) {
    if (c == nullptr) return 0;
    const int32_t i = components.count();
    if (i >= kMaxObjectComponents) {
        dbgPrint("DamageableObject %s: component %d refused, an object has at most %d", logText(name), i + 1,
                 kMaxObjectComponents);
        return 0;
    }
    if (!components.arrPush(c)) return 0;
    state.componentActive[i] = 1;
    return 1;
}

int DamageableObject::setSoundSlotCount(int32_t count) {
    if (count < 0 || count > kObjectSoundSlots) {
        dbgPrint("DamageableObject %s: %d sound slots refused, an object has at most %d", logText(name),
                 count, kObjectSoundSlots);
        return 0;
    }
    soundSlotCount = static_cast<int16_t>(count);
    return 1;
}

void DamageableObject::onInit(const ObjectCreateParams* params) {
    // Wipes model, controller and component flags along with the rest, so those must be set up
    // afterwards. With null params only the object and body links are filled in.
    std::memset(&state, 0, sizeof state);
    state.object = this;
    state.body = &body;
    if (params == nullptr) return;
    // The record's creator link means something only where it was made; a record that came from
    // elsewhere never carries one (the record codec clears it).
    state.creator = params->creator;
    // The record's name may use all 128 bytes without a terminator; the extra byte guarantees one
    // before the string is duplicated.
    char nameCopy[sizeof params->name + 1];
    std::memcpy(nameCopy, params->name, sizeof params->name);
    nameCopy[sizeof params->name] = 0;
    strFree(&name);
    name = strDuplicate(nameCopy);
    objectFlags_ = params->flags;
    body.position = params->position;
    // Heading is the y angle and forward speed the y body velocity, the same two values
    // updateHeadingAndSpeed reads back later.
    body.setAngles(Vec3{0.0f, params->heading, 0.0f});
    body.setBodyVelocity(Vec3{0.0f, params->speed, 0.0f});
    for (ObjectSoundSlot& slot : state.sounds) {
        // A type of -1 marks a slot without a sound, which playSounds will not start.
        slot.typeId = -1;
        slot.request = 0;
    }
    state.bounds = &sphere;
    state.heading = params->heading;
    state.forwardSpeed = params->speed;
    fireEffect = -1;
}

void DamageableObject::finishInit() {
    if (state.model != nullptr) {
        // The model reports its last index, so 4 means five animations and -1 means none. The
        // upper cap keeps the count within the state's animation arrays.
        const int last = state.model->modelGetLastAnimation() + 1;
        animationCount = last < kObjectAnimations ? (last > 0 ? last : 0) : kObjectAnimations;
    }
    mainComponent = nullptr;
    for (int32_t i = 0; i < components.count(); ++i) {
        ObjectComponent* c = component(i);
        components.setCurrentIndex(i);
        c->setIndex(i);
        // The first root component becomes the main one: explode destroys it last and takes the
        // effect size from it.
        if (mainComponent == nullptr && c->isRoot()) mainComponent = c;
    }
    updateBounds();
    if (WldInterface* wld = objectModuleState().wld)
        wld->wldUpdateObjectCell(this, &body.position.x, &worldCell);
    // Set last, so isActive answers 0 until indices, bounds and world cell are in place.
    active_ = 1;
}

void DamageableObject::setController(AIController* controller, GameObject* group) {
    state.controller = controller;
    // The controller receives a pointer to state, so onInit must already have filled it.
    if (controller != nullptr) controller->initAI(&state, group);
}

void DamageableObject::update(float dt) {
    // Written as a negated comparison so that a NaN step is rejected along with zero and negative
    // ones.
    if (!(dt > 0.0f) || state.model == nullptr) return;
    state.stepTime = dt;
    updateController();
    stepComponents();
    updateComponentDamage();
}

void DamageableObject::updateController() {
    // A missing controller counts as inactive.
    AIController* c = state.controller;
    if (!isRemoteCopy() && c != nullptr && c->isActive()) c->think();
}

// With step true it updates systems and returns 0; with step false it updates positions and
// returns how many parts still work. A lost part keeps its place in the array and only its active
// byte is cleared, so the indices used in network messages stay valid and the part is not
// destroyed here again.
int32_t DamageableObject::runComponents(bool step) {
    int32_t working = 0;
    const int32_t count = components.count();
    for (int32_t i = 0; i < count && i < kMaxObjectComponents; ++i) {
        if (state.componentActive[i] == 0) continue;
        components.setCurrentIndex(i);
        ObjectComponent* c = component(i);
        if (c->isAlive() && c->isAttached()) {
            if (step) {
                c->updateSystems();
            } else {
                c->updatePosition();
                ++working;
            }
        } else {
            c->destroyComponent(0, isNetObject() ? 1 : 0);
            state.componentActive[i] = 0;
        }
    }
    return working;
}

void DamageableObject::stepComponents() {
    if ((state.stateBits & kStateMotionStopped) != 0) return;
    // The sums restart before the systems run. integrateMotion turns massSum into weight, so a
    // total left from the previous step would distort it.
    state.massSum = 0.0f;
    state.stepSums[0] = state.stepSums[1] = state.stepSums[2] = 0.0f;
    if ((state.stateBits & kStateBoundsPending) != 0) {
        updateBounds();
        state.stateBits &= ~static_cast<uint32_t>(kStateBoundsPending);
    }
    runComponents(true);
}

void DamageableObject::updateComponentDamage() {
    // This record is shared by the whole module, so it is refilled with this body's motion before
    // the pass and any explosion below; otherwise it could still describe another object.
    EffectStartRecord& effect = objectModuleState().effectStart;
    effect.velocity[0] = body.worldVelocity.x;
    effect.velocity[1] = body.worldVelocity.y;
    effect.velocity[2] = body.worldVelocity.z;
    effect.angles[0] = body.angles.x;
    effect.angles[1] = body.angles.y;
    effect.angles[2] = body.angles.z;
    const int32_t counted = components.count();
    const int32_t working = runComponents(false);
    // counted includes lost parts, working does not. Five components with four lost leave one
    // working and kill the object, while an object built from a single component is exempt from
    // this rule.
    if (counted >= 2 && working <= 1 && !isRemoteCopy()) state.stateBits |= kStateKilled;
    if ((state.stateBits & kStateKilled) != 0) {
        // explode moves the owner's state to REMOVED, so this test keeps a later step from setting
        // off a second explosion.
        if (state.damageState <= kDamageDestroyed && !isRemoteCopy()) explode();
    } else if ((state.stateBits & kStateBurning) != 0) {
        const float size = mainComponent != nullptr ? mainComponent->getEffectSize() : 1.0f;
        objectModuleState().settings.effects.playObjectFire(&fireEffect, &state, size);
        raiseDamageState(state, kDamageDestroyed);
    }
    AIController* c = state.controller;
    // Also covers a copy whose REMOVED state arrived by message.
    if (c != nullptr && c->isActive() && state.damageState == kDamageRemoved) c->setActive(0);
}

void DamageableObject::integrateMotion() {
    if ((state.stateBits & kStateMotionStopped) != 0) return;
    // A copy discards its forces and coasts on its present velocity between the owner's updates.
    // The owner's weight is rotated first because forceSum is in body axes.
    if (isRemoteCopy()) {
        body.forceSum = Vec3{0.0f, 0.0f, 0.0f};
        body.momentSum = Vec3{0.0f, 0.0f, 0.0f};
    } else {
        Vec3 weight;
        vecScale(weight, state.massSum, objectModuleState().gravityVector);
        Vec3 bodyWeight;
        body.worldToBodyVector(bodyWeight, weight);
        vecAdd(body.forceSum, body.forceSum, bodyWeight);
    }
    body.integrate(state.stepTime);
    WldInterface* wld = objectModuleState().wld;
    // Clamping comes before the cell update, so the cell matches the position that is kept.
    if (wld != nullptr) wld->wldClampToArea(&body.position.x);
    updateHeadingAndSpeed();
    if (wld != nullptr) wld->wldUpdateObjectCell(this, &body.position.x, &worldCell);
}

// Dead parts are left out, so the bounds shrink as the object loses them. state.bounds points at
// this sphere and sees the new values at once.
void DamageableObject::updateBounds() {
    boxClear(box);
    for (int32_t i = 0; i < components.count(); ++i) {
        ObjectComponent* c = component(i);
        if (c->isAlive()) c->addToBox(&box);
    }
    sphereFromBox(sphere, box);
}

void DamageableObject::updateHeadingAndSpeed() {
    state.heading = mathWrapAnglePositive(body.angles.y);
    state.forwardSpeed = body.bodyVelocity.y;
}

void DamageableObject::render(float frameTime) {
    state.stepTime = frameTime;
    ObjectModuleState& s = objectModuleState();
    float offset[3] = {0.0f, 0.0f, 0.0f};
    // Without a camera the offset stays zero, so the distance is 0 and the object counts as being
    // right at the viewer.
    if (s.camera != nullptr) s.camera->cameraToRelative(offset, &body.position.x);
    state.cameraOffset = Vec3{offset[0], offset[1], offset[2]};
    // Cleared for each frame; updateModel sets it again only if the model is within visible
    // distance.
    state.stateBits &= ~static_cast<uint32_t>(kStateDrawn);
    state.cameraDistanceSquared = vecLengthSquared(state.cameraOffset);
    std::memset(state.animationFlags, 0, sizeof state.animationFlags);
    updateModel();
}

void DamageableObject::updateModel() {
    ModelObject* model = state.model;
    if (model == nullptr) return;
    if (!model->modelIsWithinVisibleDistance(state.cameraDistanceSquared)) return;
    state.stateBits |= kStateDrawn;
    model->modelSetDrawAllNodes(insideView == 0 ? 1 : 0);
    // The hooks must run before the animation loop: render cleared animationFlags, and only
    // animations flagged since then are applied.
    for (int32_t i = 0; i < components.count(); ++i) {
        ObjectComponent* c = component(i);
        if (c->isAlive()) c->renderSystems();
    }
    for (int32_t i = 0; i < animationCount && i < kObjectAnimations; ++i)
        if (state.animationFlags[i] != 0) model->modelSetAnimationTime(i, state.animationTimes[i]);
    const float pos[3] = {state.cameraOffset.x, state.cameraOffset.y, state.cameraOffset.z};
    model->modelDrawAt(pos, &body.orientation.right.x);
}

void DamageableObject::renderSecond() {
    // Uses the squared distance left by render. With the default hearing distance of 0 the test
    // fails and the object stays silent.
    if (state.cameraDistanceSquared < hearingDistanceSquared) {
        playSounds();
        soundsOn = 1;
        return;
    }
    // soundsOn remembers that sounds were running, so the stop loop runs once on leaving hearing
    // range and not on every frame.
    if (soundsOn != 1) return;
    SndInterface* snd = objectModuleState().snd;
    for (int32_t i = 0; i < soundSlotCount && i < kObjectSoundSlots; ++i)
        if (state.sounds[i].channel != -1 && snd != nullptr) snd->sndStopSound(&state.sounds[i].channel);
    soundsOn = 0;
}

// Request 1 stops a sound, 2 starts it on a new channel, 3 refreshes it only while it is still
// playing, and 4 plays it while the slot has a type and stops it otherwise.
void DamageableObject::playSounds() {
    SndInterface* snd = objectModuleState().snd;
    if (snd == nullptr) return;
    for (int32_t i = 0; i < soundSlotCount && i < kObjectSoundSlots; ++i) {
        ObjectSoundSlot& slot = state.sounds[i];
        bool play = false;
        switch (slot.request) {
        case 1:
            if (slot.channel != -1) snd->sndStopSound(&slot.channel);
            break;
        case 2:
            if (slot.typeId != -1) {
                // Forgetting the old channel makes the play call below start anew instead of
                // continuing with it.
                slot.channel = -1;
                play = true;
            }
            break;
        case 3:
            play = slot.typeId != -1 && slot.channel != -1 && snd->sndIsSoundPlaying(slot.channel) != 0;
            break;
        case 4:
            if (slot.typeId != -1) {
                play = true;
            } else if (slot.channel != -1) {
                snd->sndStopSound(&slot.channel);
            }
            break;
        default: break;
        }
        if (play) {
            snd->sndPlaySound3D(&slot.channel, slot.typeId, &body.position.x, 0);
            // The channel can still be -1 when the sound could not be started.
            if (slot.channel != -1) snd->sndSetSoundDopplerVelocity(slot.channel, &body.worldVelocity.x);
        }
        // Any positive request falls back to 1, so a sound stops on the next pass unless its
        // request is renewed before then.
        if (slot.request > 0) slot.request = 1;
    }
}

// The bit makes stepComponents and integrateMotion return early from now on, and a second call
// does nothing.
void DamageableObject::resetMotion() {
    if ((state.stateBits & kStateMotionStopped) != 0) return;
    state.stateBits |= kStateMotionStopped;
    body.worldVelocity = Vec3{0.0f, 0.0f, 0.0f};
    body.angularVelocity = Vec3{0.0f, 0.0f, 0.0f};
}

int DamageableObject::isRemovable() {
    if (state.damageState == kDamageRemoved) {
        // reportDeath may follow the release because it reads only the body, the attacker fields,
        // the object id and the state bits, none of which onRelease frees.
        onRelease();
        reportDeath();
        return active_ == 0 ? 1 : 0;
    }
    if (active_ == 0) onRelease();
    return active_ == 0 ? 1 : 0;
}

int DamageableObject::setRemoved(int removed) {
    if (removed != 0) {
        if (state.damageState < kDamageRemoved) {
            // Components are notified only on the change to REMOVED, not on repeated calls.
            // Undoing a removal goes to DESTROYED, whatever the state was before.
            for (int32_t i = 0; i < components.count(); ++i) component(i)->notifyRemoved();
            state.damageState = kDamageRemoved;
        }
    } else if (state.damageState > kDamageDestroyed) {
        state.damageState = kDamageDestroyed;
    }
    return active_;
}

void DamageableObject::deleteComponents() {
    for (int32_t i = 0; i < components.count(); ++i) delete component(i);
    components.arrClear();
    // Both pointers refer to components just deleted and would dangle if kept.
    mainComponent = nullptr;
    state.lastDamagedComponent = nullptr;
}

// Each resource is marked as gone once released, which lets isRemovable call this again for an
// inactive object. The controller is let go first because it was given a pointer to state, which
// refers to the components and model released after it. It gets its release hook but is not
// deleted here.
void DamageableObject::onRelease() {
    ObjectModuleState& s = objectModuleState();
    if (s.snd != nullptr)
        for (int32_t i = 0; i < soundSlotCount && i < kObjectSoundSlots; ++i)
            if (state.sounds[i].channel != -1) s.snd->sndStopSound(&state.sounds[i].channel);
    if (state.controller != nullptr) {
        state.controller->releaseHook();
        state.controller = nullptr;
    }
    if (worldCell != -1 && s.wld != nullptr) s.wld->wldRemoveObjectFromCell(this, &worldCell);
    deleteComponents();
    if (state.model != nullptr && s.gfx != nullptr) s.gfx->gfxDeleteModelInstance(&state.model);
    state.model = nullptr;
    strFree(&name);
    active_ = 0;
    state.damageState = kDamageRemoved;
}

// The other living parts go first and the main component last, whose effect size then scales the
// explosion. Burning is set while the parts are destroyed and cleared at the end together with the
// killed bit.
void DamageableObject::explode() {
    state.stateBits |= kStateBurning;
    float size = 1.0f;
    for (int32_t i = 0; i < components.count(); ++i) {
        ObjectComponent* c = component(i);
        if (c != mainComponent && c->isAlive()) c->destroyComponent(1, 0);
    }
    if (mainComponent != nullptr) {
        mainComponent->destroyComponent(1, 0);
        size = mainComponent->getEffectSize();
    }
    objectModuleState().settings.effects.playObjectExplosion(&state, size);
    // Only the owner moves to REMOVED and sends the message, which needs no payload because the
    // receiver reads none. A copy just plays the destruction.
    if (!isRemoteCopy()) {
        state.damageState = kDamageRemoved;
        NetInterface* net = objectModuleState().net;
        if (isNetObject() && net != nullptr)
            net->netSendToObjectOwner(objectId_, kMessageExploded, 0, nullptr);
    }
    state.stateBits &= ~static_cast<uint32_t>(kStateBurning | kStateKilled);
}

void DamageableObject::reportDeath() {
    // The bit limits the report to one per object until onInit clears the state.
    if ((state.stateBits & kStateDeathReported) != 0) return;
    MissionEvent event{};
    event.kind = kEventKill;
    event.count = 1;
    // The kill goes to whoever was recorded last by a hit, a blast or setKiller.
    event.object = attacker;
    event.other = objectId_;
    event.value = attackerWeapon;
    event.mergeFlag = 0;
    event.position[0] = body.position.x;
    event.position[1] = body.position.y;
    if (MsnInterface* msn = objectModuleState().msn) msn->msnLogEvent(&event);
    state.stateBits |= kStateDeathReported;
}

void DamageableObject::applyHitDamage(const Vec3& point, const Vec3& from, float damage, ObjectHandle who,
                                      int32_t weapon) {
    if ((state.stateBits & kStateInvulnerable) == 0) {
        const ArmorSide side = armorSideFromDirection(from);
        // Damage passes through the parts in index order, each returning what is left: if the
        // first hit part turns 100 into 40, the next one hit receives 40, and the loop ends at 0.
        for (int32_t i = 0; i < components.count() && damage > 0.0f; ++i) {
            ObjectComponent* c = component(i);
            components.setCurrentIndex(i);
            if (c->isAlive() && c->lineHitsBox(point, from))
                damage = c->applyHitDamage(point, from, side, damage);
        }
        // Any hit on a vulnerable object gives at least LIGHT, even if the line missed every part.
        raiseDamageState(state, kDamageLight);
    }
    attacker = who;
    attackerWeapon = weapon;
    attackMarker = 0;
}

void DamageableObject::applyBlastDamage(const Vec3& position, float energy, float maxDistanceSquared,
                                        ObjectHandle who, int32_t weapon) {
    if ((state.stateBits & kStateInvulnerable) == 0) {
        dbgPrint("_ApplyBlastDamage, PE=%.0f, MD2=%.2f", energy, maxDistanceSquared);
        // Unlike a hit, a blast offers its full energy to each living part; nothing is used up on
        // the way.
        for (int32_t i = 0; i < components.count(); ++i) {
            ObjectComponent* c = component(i);
            components.setCurrentIndex(i);
            if (c->isAlive()) c->applyBlastDamage(position, energy, maxDistanceSquared);
        }
        raiseDamageState(state, kDamageLight);
    }
    attacker = who;
    attackerWeapon = weapon;
    attackMarker = 0;
}

// Ignores the offset and does not test invulnerability. The explosion waits for the next
// updateComponentDamage, and weapon -1 records a death without a weapon.
void DamageableObject::setKiller(const Vec3&, ObjectHandle other) {
    state.stateBits |= kStateKilled;
    attacker = other;
    attackerWeapon = -1;
    attackMarker = 0;
}
