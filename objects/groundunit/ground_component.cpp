// The ground unit's component, the system factory, the systems without weapons (engine, radar,
// flight deck, catapult, arrester cable) and the flight resources of every system type.
#include <cmath>

#include "objects/component_data.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_systems.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// The world record of an effect started at a body-frame point of the unit.
EffectStartRecord effectAt(const ObjectState* owner, const Vec3& local) {
    // Without a body the caller gets a zeroed record with scale 1, which places the effect at the
    // world origin.
    EffectStartRecord r{};
    r.scale = 1.0f;
    if (owner == nullptr || owner->body == nullptr) return r;
    const RigidBody& body = *owner->body;
    DVec3 w;
    body.bodyToWorldPoint(w, local);
    r.position[0] = w.x;
    r.position[1] = w.y;
    r.position[2] = w.z;
    // This is the body's velocity as it stands; nothing is added for the rotation of the unit at
    // the given point.
    r.velocity[0] = body.worldVelocity.x;
    r.velocity[1] = body.worldVelocity.y;
    r.velocity[2] = body.worldVelocity.z;
    r.angles[0] = body.angles.x;
    r.angles[1] = body.angles.y;
    r.angles[2] = body.angles.z;
    return r;
}

// A node's position in the model's own frame: its world position less the model's, turned back by
// the model's rotation (so the camera and the model's placement drop out). Zero for no node.
Vec3 nodeModelPosition(ModelObject* model, int32_t node) {
    if (model == nullptr || node < 0) return Vec3{0.0f, 0.0f, 0.0f};
    // The transforms are brought up to date first, because the positions read below depend on
    // them.
    model->modelUpdateTransforms();
    double n[3] = {0.0, 0.0, 0.0};
    double m[3] = {0.0, 0.0, 0.0};
    model->modelGetNodeWorldPosition(node, n);
    model->modelGetWorldPosition(m);
    float r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    model->modelGetRotation(r);
    // The subtraction is done in double and only the small difference becomes a float. At a
    // coordinate of 100000 a float moves in steps of about 0.008, which would show in the offsets
    // derived from this point.
    const Vec3 d{static_cast<float>(n[0] - m[0]), static_cast<float>(n[1] - m[1]),
                 static_cast<float>(n[2] - m[2])};
    // The rotation's rows are the model's axes: the model-frame point is their dot products with d.
    const Vec3 out{r[0] * d.x + r[1] * d.y + r[2] * d.z, r[3] * d.x + r[4] * d.y + r[5] * d.z,
                   r[6] * d.x + r[7] * d.y + r[8] * d.z};
    // One non-finite component discards the whole point, so that it cannot spread into the stored
    // offsets.
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z) ? out
                                                                                : Vec3{0.0f, 0.0f, 0.0f};
}

// The largest value is kept as a squared range: a range of 300 is compared and stored as 90000. It
// is only ever raised, so the caller has to set its starting value.
void raiseRange(SndInterface* snd, int32_t soundId, float* largest) {
    if (snd == nullptr || soundId < 0 || largest == nullptr) return;
    const float range = snd->sndGetSoundTypeRange(soundId);
    const float squared = range * range;
    if (squared > *largest) *largest = squared;
}

}  // namespace

// --- the component

GroundComponent::GroundComponent(ComponentData* record, ObjectState* owner)
    : ObjectComponent(record, owner, createGroundSystem) {}

// The loss of a single component marks the whole unit as killed, whatever the cause.
void GroundComponent::destroyComponent(int32_t cause, int notify) {
    ObjectComponent::destroyComponent(cause, notify);
    owner->stateBits |= kStateKilled;
}

// --- the factory

ObjectSystem* createGroundSystem(SystemData* data, ObjectState* owner) {
    // The systems cast the record to their own data type without a check, so systemType has to
    // match the record's real type. Callers must accept null, which stands for a missing record or
    // a type not listed here.
    if (data == nullptr) return nullptr;
    switch (data->systemType) {
    case kGroundSystemEngine: return new GroundEngineSystem(data, owner);
    case kGroundSystemGun: return new GroundGunSystem(data, owner);
    case kGroundSystemMissile: return new GroundMissileSystem(data, owner);
    case kGroundSystemRadar: return new GroundRadarSystem(data, owner);
    case kGroundSystemFlightDeck: return new FlightDeckSystem(data, owner);
    case kGroundSystemCatapult: return new CatapultSystem(data, owner);
    case kGroundSystemArresterCable: return new ArresterCableSystem(data, owner);
    default: return nullptr;
    }
}

// --- engine

void GroundEngineSystem::updateSystem() {
    const auto& e = *static_cast<const GroundEngineData*>(data);
    PtsInterface* pts = objectModuleState().pts;
    // Forgetting the handle means that a later start does not carry on with the old emitter.
    if ((owner->stateBits & kStateBurning) != 0 || !active || e.exhaustEmitter == -1 || pts == nullptr) {
        exhaust = kNoEffect;
        return;
    }
    // The emitter id is looked up again at flight load and may differ; a handle of the former type
    // must not be used with the new one.
    if (exhaustType != e.exhaustEmitter) {
        exhaust = kNoEffect;
        exhaustType = e.exhaustEmitter;
    }
    EffectStartRecord r = effectAt(owner, e.exhaustPosition);
    // A size of 0 or less leaves the scale of 1 set by effectAt.
    if (e.exhaustEmitterSize > 0.0f) r.scale = e.exhaustEmitterSize;
    pts->ptsStartEmitter(&exhaust, exhaustType, &r, 0.0f);
}

void GroundEngineSystem::renderSystem() { owner->sounds[0].request = 4; }

// --- radar antenna

GroundRadarSystem::GroundRadarSystem(SystemData* record, ObjectState* owner) : ObjectSystem(record, owner) {
    // The angle is counted in turns, not radians, and is converted only when the node is rotated:
    // 0.25 becomes about 1.571 radians. The random start keeps the antennas of several units from
    // all pointing the same way.
    angle = randomFloat(1.0f);
}

void GroundRadarSystem::renderSystem() {
    const auto& r = *static_cast<const GroundRadarData*>(data);
    if (!(r.turnsPerSecond > 0.0f)) return;
    angle += r.turnsPerSecond * owner->stepTime;
    if (!std::isfinite(angle)) angle = 0.0f;
    // Takes off whole turns however long the step was: 1.25 becomes 0.25 and 3.5 becomes 0.5. An
    // exact 2.0 ends at 1.0, which is the same direction as 0.
    if (angle > 1.0f) angle -= std::ceil(angle - 1.0f);
    if (owner->model != nullptr && r.yawNode >= 0)
        owner->model->modelRotateNodeZ(r.yawNode, angle * 6.2831855f);
}

// --- flight deck

FlightDeckSystem::FlightDeckSystem(SystemData* record, ObjectState* owner) : ObjectSystem(record, owner) {
    const auto& d = *static_cast<const FlightDeckData*>(record);
    GfxInterface* gfx = objectModuleState().gfx;
    if (gfx == nullptr || strIsEmpty(d.collisionMesh)) return;
    // The mesh lies beside the type's own models, in the ground type folder: the folder of the type
    // list's file (the list is the Landfixture module's, whose module globals know the folder).
    char folder[260] = {};
    GroundTypeList* list = groundModule().typeList;
    // Without a type list the folder stays empty and the mesh is looked for in the current
    // directory.
    if (list != nullptr && list->getDataFileName() != nullptr)
        pathGetDirectory(list->getDataFileName(), folder, sizeof folder);
    // The directory is changed for the whole module, so the pop has to be reached on every path;
    // do not return between the two calls.
    dirPush();
    if (!strIsEmpty(folder)) pathChangeDirectory(folder);
    deckModel = gfx->gfxLoadModel(d.collisionMesh, nullptr, 1);
    dirPop();
    ModelObject* model = deckModel != -1 ? gfx->gfxGetModel(deckModel) : nullptr;
    // The triangle list belongs to this system and is freed in the destructor with modFree. It
    // stays unset when the model could not be loaded.
    if (model != nullptr) deck = model->modelBuildTriangleList();
}

FlightDeckSystem::~FlightDeckSystem() {
    if (deck != nullptr) modFree(deck);
}

// --- catapult

void CatapultSystem::reset() {
    // State 0 is idle, and stepSystem has no case that leaves it: the change to state 1 has to
    // come from outside that method. Clearing the command keeps an old launch request from
    // starting the next cycle.
    state = 0;
    launchTime = readyTimer = holdTimer = 0.0f;
    command = 0;
    shuttle = catapultData().startPosition;
    catapultEffect = launchEffect = kNoEffect;
    const int32_t animation = catapultData().readyAnimation;
    // The index comes from the data file, so it is checked against the size of the array before
    // the write.
    if (animation >= 0 && animation < kObjectAnimations) owner->animationTimes[animation] = 0.0f;
}

void CatapultSystem::stepSystem() {
    const CatapultData& c = catapultData();
    const float dt = owner->stepTime;
    // State 1 runs the ready timer up and waits for the launch, state 2 moves the shuttle, and
    // state 3 runs the timer back down and then resets.
    switch (state) {
    case 1: {
        // Command 2 launches at once, even before the ready animation has finished. Command 1
        // launches only after the animation is complete and has been held for more than 6 seconds:
        // with steps of 0.5, twelve held steps make 6.0 and the thirteenth starts it.
        bool start = command == 2;
        if (command != 2) {
            readyTimer = std::fmin(readyTimer + dt, c.readyAnimationTime);
            if (!(readyTimer < c.readyAnimationTime) && command == 1) {
                holdTimer += dt;
                start = holdTimer > 6.0f;
            }
        }
        if (start) {
            state = 2;
            launchTime = 0.0f;
        }
        break;
    }
    case 2: {
        launchTime += dt;
        // A launch time of 0 counts as already finished, which also avoids the division.
        const float t = c.launchTime > 0.0f ? launchTime / c.launchTime : 1.0f;
        if (!(t < 1.0f)) {
            // The last step normally overshoots, so the shuttle is put exactly at the end of the
            // stroke.
            shuttle = c.endPosition;
            state = 3;
            break;
        }
        // The shuttle runs as its push drives it (the catapult's constant acceleration from rest):
        // the share of the stroke after the share t of the launch time is t squared, and it leaves
        // the end at 2 x stroke / LaunchTime. A shuttle at the mean speed would carry its aircraft
        // off at half the speed the push gives.
        const float s = t * t;
        // With a launch time of 2 and a stroke of 80, after 1 second t is 0.5 and s is 0.25, so
        // the shuttle has covered 20.
        shuttle = Vec3{c.startPosition.x + s * (c.endPosition.x - c.startPosition.x),
                       c.startPosition.y + s * (c.endPosition.y - c.startPosition.y),
                       c.startPosition.z + s * (c.endPosition.z - c.startPosition.z)};
        break;
    }
    case 3:
        // The timer still holds the value it had at the launch. If command 2 came after 1 of 4
        // seconds, the way back takes 1 second as well.
        readyTimer -= dt;
        if (!(readyTimer > 0.0f)) reset();
        break;
    default: break;
    }
}

void CatapultSystem::updateSystem() {
    if (state == 0) {
        catapultEffect = launchEffect = kNoEffect;
        return;
    }
    PtsInterface* pts = objectModuleState().pts;
    if (pts == nullptr) return;
    const CatapultData& c = catapultData();
    // The catapult effect stays at the end of the stroke in states 1 to 3, while the launch effect
    // follows the shuttle and ends with state 2. Both records are built anew at each update, so
    // they follow the unit's motion.
    if (c.catapultEffectId != -1) {
        const EffectStartRecord r = effectAt(owner, c.endPosition);
        pts->ptsStartEffect(&catapultEffect, c.catapultEffectId, &r, 0.0f);
    }
    if ((state == 1 || state == 2) && c.launchEffectId != -1) {
        const EffectStartRecord r = effectAt(owner, shuttle);
        pts->ptsStartEffect(&launchEffect, c.launchEffectId, &r, 0.0f);
    }
}

void CatapultSystem::renderSystem() {
    const CatapultData& c = catapultData();
    if ((state != 1 && state != 3) || c.readyAnimation < 0 || c.readyAnimation >= kObjectAnimations) return;
    // The timer gives the share of the animation, 1 of 4 seconds being 0.25; as it falls in state
    // 3, the animation runs backwards. During state 2 the time is left alone.
    float t = c.readyAnimationTime > 0.0f ? readyTimer / c.readyAnimationTime : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    owner->animationFlags[c.readyAnimation] = 1;
    owner->animationTimes[c.readyAnimation] = t;
}

// --- resources at flight load

void loadGroundSystemResources(SystemData* system, int32_t modelId, int32_t typePitchNode,
                               int32_t typeYawNode, float typeSearchTime, float* largest) {
    // Fills the type's data records, not the live systems, which read the ids and offsets from
    // there. Whatever cannot be found becomes -1, null or a zero position, and the systems test
    // for that.
    ObjectModuleState& s = objectModuleState();
    GfxInterface* gfx = s.gfx;
    ModelObject* model = gfx != nullptr && modelId != -1 ? gfx->gfxGetModel(modelId) : nullptr;
    switch (system->systemType) {
    case kGroundSystemEngine: {
        auto* e = static_cast<GroundEngineData*>(system);
        e->exhaustEmitter = s.pts != nullptr ? s.pts->ptsFindEmitterType(e->exhaustEmitterName) : -1;
        break;
    }
    case kGroundSystemGun: {
        auto* g = static_cast<GroundGunData*>(system);
        auto* guns = static_cast<GunTypeList*>(s.bulletTypeList);
        g->gunType = guns != nullptr && !strIsEmpty(g->gunTypeName) ? guns->findType(g->gunTypeName) : -1;
        // Cleared first, so that no pointer from an earlier lookup survives when the type is not
        // found.
        g->gun = nullptr;
        if (g->gunType != -1) guns->getType(g->gunType, &g->gun);
        if (g->gun != nullptr) raiseRange(s.snd, g->gun->firingSoundId, largest);
        // The offsets form a chain from the yaw pivot to the pitch node to the muzzle. For a pivot
        // at (0,0,2), a pitch node at (0,1,3) and a muzzle at (0,5,3) they are (0,1,1) and
        // (0,4,0), and pivot plus both offsets gives the muzzle again. Without a pitch node the
        // pivot takes its place and the first offset is zero.
        g->pivot = nodeModelPosition(model, typeYawNode);
        const Vec3 pitchNode = typePitchNode >= 0 ? nodeModelPosition(model, typePitchNode) : g->pivot;
        vecSubtract(g->pitchOffset, pitchNode, g->pivot);
        vecSubtract(g->muzzleOffset, g->muzzlePosition, pitchNode);
        break;
    }
    case kGroundSystemMissile: {
        auto* m = static_cast<GroundMissileData*>(system);
        auto* weapons = static_cast<WeaponTypeList*>(s.missileTypeList);
        m->weaponType =
            weapons != nullptr && !strIsEmpty(m->weaponTypeName) ? weapons->findType(m->weaponTypeName) : -1;
        m->weapon = nullptr;
        if (m->weaponType != -1) weapons->getType(m->weaponType, &m->weapon);
        // The guided data is read only after the class is known to be a missile.
        if (m->weapon != nullptr && m->weapon->weaponClass == kWeaponMissile)
            raiseRange(s.snd, m->weapon->guided.motor.motorSoundId, largest);
        // The type's pitch node is the default; a launcher with independent pitch replaces it with
        // its own named node. If that lookup gives a negative node, the pivot is used below.
        m->pitchNode = typePitchNode;
        if (m->independentPitch && gfx != nullptr && modelId != -1)
            m->pitchNode = gfx->gfxFindModelNode(modelId, m->pitchNodeName);
        m->pivot = nodeModelPosition(model, typeYawNode);
        const Vec3 pitchNode = m->pitchNode >= 0 ? nodeModelPosition(model, m->pitchNode) : m->pivot;
        vecSubtract(m->pitchOffset, pitchNode, m->pivot);
        vecSubtract(m->launchOffset, m->weaponPosition, pitchNode);
        // An animation the model does not have is switched off here by setting its index to -1.
        if (m->deployAnimation >= 0 && (model == nullptr || !model->modelHasAnimation(m->deployAnimation)))
            m->deployAnimation = -1;
        break;
    }
    case kGroundSystemRadar: {
        auto* r = static_cast<GroundRadarData*>(system);
        r->pitchNode =
            gfx != nullptr && modelId != -1 ? gfx->gfxFindModelNode(modelId, r->pitchNodeName) : -1;
        r->yawNode = gfx != nullptr && modelId != -1 ? gfx->gfxFindModelNode(modelId, r->yawNodeName) : -1;
        // The extent is measured from the yaw node, or from the pitch node when there is no yaw
        // node.
        systemExtentFromNode(r, model, r->yawNode != -1 ? r->yawNode : r->pitchNode, nullptr);
        // A search radar without a turn rate of its own makes one turn per search time: 4 seconds
        // give 0.25 turns per second. Other radar types keep their rate, and at 0 renderSystem
        // leaves the antenna still.
        if ((r->radarType == kRadarSearch || r->radarType == kRadarSearchAndTrack) &&
            !(r->turnsPerSecond > 0.0f) && typeSearchTime > 0.0f)
            r->turnsPerSecond = 1.0f / typeSearchTime;
        break;
    }
    case kGroundSystemCatapult: {
        auto* c = static_cast<CatapultData*>(system);
        // With -1, reset and renderSystem both skip the animation, while the catapult itself still
        // runs through its states.
        if (c->readyAnimation >= 0 && (model == nullptr || !model->modelHasAnimation(c->readyAnimation)))
            c->readyAnimation = -1;
        c->catapultEffectId = s.pts != nullptr ? s.pts->ptsFindEffectType(c->catapultEffect) : -1;
        c->launchEffectId = s.pts != nullptr ? s.pts->ptsFindEffectType(c->launchEffect) : -1;
        break;
    }
    default: break;
    }
}
