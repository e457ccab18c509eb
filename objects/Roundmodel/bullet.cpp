// Bullet: creation from the round's creation record, the step (drag, integration, world area, hit
// test), hits on objects, mission targets and the ground, and the tracer quads.
#include "objects/Roundmodel/bullet.h"

#include <cmath>

#include "objects/Roundmodel/gun_type_list.h"
#include "objects/module_state.h"
#include "objects/weaponlists/weapon_rules.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/env.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/render_mesh.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"

// Returns a reference, so the same call reads and sets the option. It starts at 0, which
// multiplies the energy of the player's rounds by ten in kineticEnergy.
int32_t& roundWeaponEffectiveness() {
    static int32_t option = 0;
    return option;
}

// Other kinds get a null pointer and 0, so a caller asking a round for a damage or motion part is
// turned away cleanly.
int Bullet::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    case kInterfaceObject:
    case kInterfaceGameObject: *out = this; return 1;
    case kInterfaceObjectType: *out = type_; return type_ != nullptr ? 1 : 0;
    default: *out = nullptr; return 0;
    }
}

// The round stays inactive until all its values are set. A missing record or an unknown gun
// returns early, and update and render then do nothing with it.
void Bullet::onInit(const ObjectCreateParams* params) {
    active_ = 0;
    // The caller has to pass a full RoundCreateParams behind the base pointer; only null is
    // checked here.
    const auto* p = reinterpret_cast<const RoundCreateParams*>(params);
    if (p == nullptr || !roundGunTypes().getType(p->gunIndex, &gun_)) {
        gun_ = nullptr;
        return;
    }
    ObjectModuleState& s = objectModuleState();
    objectFlags_ = 0;
    gunIndex_ = p->gunIndex;
    hitEffects_ = gun_->hitEffects;
    const Vec3& g = s.gravityVector;
    // The body works with forces, so gravity is multiplied by the round's mass once and kept as
    // the constant part.
    body_.constantForce = Vec3{g.x * gun_->roundMass, g.y * gun_->roundMass, g.z * gun_->roundMass};
    body_.forceSum = body_.constantForce;
    body_.position = DVec3{p->position[0], p->position[1], p->position[2]};
    const float mv = gun_->muzzleVelocity;
    // The launcher's own velocity is added to the muzzle velocity: 200 along the line of fire plus
    // 1000 gives 1200. The direction must have length 1 for that to hold.
    Vec3 v{p->velocity[0] + p->direction[0] * mv, p->velocity[1] + p->direction[1] * mv,
           p->velocity[2] + p->direction[2] * mv};
    // Accuracy is a percentage: 80 leaves a spread of 0.2, and at a muzzle velocity of 1000 the
    // random offsets are scaled by 1. At 100 or more, or below 0, no offset is added and no random
    // number is drawn.
    const float spread = 1.0f - gun_->accuracy * 0.01f;
    if (spread > 0.0f && spread <= 1.0f) {
        const float k = mv * spread * 0.005f;
        v.x += (randomFloat(2.0f) - 1.0f) * k;
        v.y += (randomFloat(2.0f) - 1.0f) * k;
        v.z += (randomFloat(2.0f) - 1.0f) * k;
    }
    body_.velocity = v;
    body_.setMass(gun_->roundMass);
    tracerRound_ = p->tracer;
    // The flag is kept apart from the tracer set, since damageObject goes by the flag even when
    // the gun has no set to draw.
    tracer_ = tracerRound_ != 0 ? gun_->tracerSet : nullptr;
    if (tracer_ != nullptr && hitEffects_ != nullptr && s.pts != nullptr) {
        s.effectStart.position[0] = body_.position.x;
        s.effectStart.position[1] = body_.position.y;
        s.effectStart.position[2] = body_.position.z;
        s.pts->ptsStartEmitter(&emitter_, hitEffects_->ids[kGunTracerEmitter], &s.effectStart, 0.0f);
    }
    // Kept squared so that render can compare distances without a square root.
    tracerDistanceSquared_ = gun_->tracerVisibleDistance * gun_->tracerVisibleDistance;
    streakDistanceSquared_ = gun_->streakVisibleDistance * gun_->streakVisibleDistance;
    const float altitude = static_cast<float>(body_.position.z);
    if (s.env != nullptr) {
        // Taken once at the altitude of firing and kept for the round's whole life; update doesn't
        // look at the air again.
        dragCoefficient_ =
            s.env->envGetAirDensity(altitude) * s.env->envGetSpeedOfSound(altitude) * gun_->dragFactor;
        inverseSpeedOfSound_ = s.env->envGetInverseSpeedOfSound(altitude);
    }
    shooter_ = p->shooter;
    GameObject* shooter = s.obj != nullptr ? s.obj->objGetObject(shooter_) : nullptr;
    // A round from a remote shooter takes over the remote flag. It still flies and shows its hits
    // here, but damageObject then does nothing.
    if (shooter != nullptr && (shooter->getObjectFlags() & s.status.remoteObject) != 0)
        objectFlags_ |= s.status.remoteObject;
    active_ = 1;
    // Counted in update steps, not in seconds; render shows no tracer until it reaches 0.
    arming_ = roundGunTypes().armingTime();
    GunTypes::FlightCounts& counts = roundGunTypes().flightCounts();
    ++counts.rounds;
    counts.tracerRounds += tracerRound_ != 0 ? 1 : 0;
}

void Bullet::update(float dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0.0f) || active_ == 0 || gun_ == nullptr) return;
    ObjectModuleState& s = objectModuleState();
    const Vec3& v = body_.velocity;
    // The squared Mach number, which both the speed limit and the drag table use: a speed of 680
    // where sound travels at 340 gives 4.
    const float machSquared = vecLengthSquared(v) * inverseSpeedOfSound_ * inverseSpeedOfSound_;
    if (!(machSquared > roundGunTypes().minMachSquared())) {
        active_ = 0;
        return;
    }
    // Saved before the integration moves the body, because the hit test needs both ends of the
    // step.
    const DVec3 from = body_.position;
    // The drag opposes the velocity whatever the sign of the table's values.
    const float drag =
        std::fabs(tableLookup(&roundGunTypes().dragTable(), machSquared) * dragCoefficient_) * 0.8f;
    body_.forceSum.x -= drag * v.x;
    body_.forceSum.y -= drag * v.y;
    body_.forceSum.z -= drag * v.z;
    body_.integrate(dt);
    const double to[3] = {body_.position.x, body_.position.y, body_.position.z};
    // Outside the area the round ends without a hit or an effect. A missing world module ends it
    // as well, so the hit test below can use the pointer unchecked.
    if (s.wld == nullptr || !s.wld->wldIsInsideArea(to)) {
        active_ = 0;
        return;
    }
    // Starts the emitter again at the new position with the handle from onInit; if that start gave
    // no handle, it isn't tried again.
    if (tracer_ != nullptr && hitEffects_ != nullptr && s.pts != nullptr && emitter_ >= 0) {
        s.effectStart.position[0] = to[0];
        s.effectStart.position[1] = to[1];
        s.effectStart.position[2] = to[2];
        s.pts->ptsStartEmitter(&emitter_, hitEffects_->ids[kGunTracerEmitter], &s.effectStart, 0.0f);
    }
    if (arming_ > 0) --arming_;
    const double fromArray[3] = {from.x, from.y, from.z};
    HitResult h{};
    // Tests the whole path of the step, not just its end: at 1000 metres a second and 60 steps a
    // second a round covers almost 17 metres in one step and could pass through a target.
    if (!s.wld->wldCheckSegmentHit(to, fromArray, &h, shooter_)) return;
    hit(h, from);
}

void Bullet::hit(const HitResult& h, const DVec3&) {
    ObjectModuleState& s = objectModuleState();
    // Cleared first, so whichever way the hit is handled, the round is finished.
    active_ = 0;
    MissionEvent e{};
    e.count = 1;
    e.object = shooter_;
    e.value = gunIndex_;
    e.position[0] = h.point[0];
    e.position[1] = h.point[1];
    switch (h.kind) {
    case kHitObject: {
        const bool player = s.obj != nullptr && shooter_ == s.obj->objGetPlayerObject();
        // When the relation between shooter and struck object is 1, the hit is dropped without
        // event, effect or damage. The player's rounds are exempt from this.
        if (!player && s.msn != nullptr && s.msn->msnGetObjectIdRelation(shooter_, h.id) == 1) return;
        e.kind = 2;
        e.other = h.id;
        if (s.msn != nullptr) s.msn->msnLogEvent(&e);
        playHitEffect(kGunObjectHitEffect, h.point);
        damageObject(h.id, -1, h.point);
        return;
    }
    case kHitMissionTarget:
        e.kind = 5;
        e.other = h.id;
        if (s.msn != nullptr) s.msn->msnLogEvent(&e);
        playHitEffect(kGunObjectHitEffect, h.point);
        // A mission target has an id of its own and no object handle, so it goes in the second
        // argument with -1 as the object.
        damageObject(-1, h.id, h.point);
        return;
    case kHitGround:
        // Ground hits log no event and do no damage. Without a terrain module the ground effect is
        // used.
        if (hitEffects_ != nullptr)
            playHitEffect(s.ter != nullptr && s.ter->terIsWater(h.point[0], h.point[1]) ? kGunWaterHitEffect
                                                                                        : kGunGroundHitEffect,
                          h.point);
        return;
    default: playHitEffect(kGunObjectHitEffect, h.point); return;
    }
}

// Takes the slot of an effect; the matching sound is read from the slot after it, so a sound slot
// must not be passed.
void Bullet::playHitEffect(int effectSlot, const double point[3]) {
    ObjectModuleState& s = objectModuleState();
    if (hitEffects_ == nullptr) return;
    EffectStartRecord& r = s.effectStart;
    r.position[0] = point[0];
    r.position[1] = point[1];
    r.position[2] = point[2];
    // The start record is shared through the module state, so a velocity left by an earlier user
    // has to be cleared.
    r.velocity[0] = r.velocity[1] = r.velocity[2] = 0.0f;
    EffectHandle handle = -1;
    if (s.pts != nullptr && hitEffects_->ids[effectSlot] >= 0)
        s.pts->ptsStartEffect(&handle, hitEffects_->ids[effectSlot], &r, 0.0f);
    int sound = -1;
    if (s.snd != nullptr && hitEffects_->ids[effectSlot + 1] >= 0)
        s.snd->sndPlaySound3D(&sound, hitEffects_->ids[effectSlot + 1], point, 0);
}

// A round of 0.1 kg at 1000 metres a second has 50000 joules; fired by the player it counts as
// 500000 with option 0 and 100000 with option 1. Other shooters' rounds are never scaled.
float Bullet::kineticEnergy() const {
    ObjectModuleState& s = objectModuleState();
    float energy = 0.5f * gun_->roundMass * vecLengthSquared(body_.velocity);
    const bool player = s.obj != nullptr && shooter_ == s.obj->objGetPlayerObject();
    if (player && roundWeaponEffectiveness() == 0) energy *= 10.0f;
    if (player && roundWeaponEffectiveness() == 1) energy *= 2.0f;
    return energy;
}

void Bullet::damageObject(ObjectHandle objectId, int32_t targetId, const double point[3]) {
    ObjectModuleState& s = objectModuleState();
    if ((objectFlags_ & s.status.remoteObject) != 0) return;
    const int32_t value = gunIndex_ + kGunValueBase;
    GameObject* object = objectId >= 0 && s.obj != nullptr ? s.obj->objGetObject(objectId) : nullptr;
    DamagePart* damage = nullptr;
    if (object != nullptr) object->getInterface(kInterfaceDamage, reinterpret_cast<void**>(&damage));
    // An explosive round does blast damage, but a tracer round of the same gun takes the kinetic
    // path below.
    if (gun_->explosiveMass > 0.0f && tracerRound_ == 0) {
        const float k = randomFloat(0.1f);
        HitEvent e{};
        // The body already stands at the end of the step, past the hit point, so the burst is
        // shifted a little along the path: with k = 0.05 and the end 10 metres further on, by half
        // a metre.
        e.position[0] = point[0] + k * (body_.position.x - point[0]);
        e.position[1] = point[1] + k * (body_.position.y - point[1]);
        e.position[2] = point[2] + k * (body_.position.z - point[2]);
        e.energy = kJoulesPerKilogram * gun_->explosiveMass;
        e.radius = gun_->blastRadius;
        e.delay = 0.0f;
        e.valueA = value;
        e.valueB = shooter_;
        e.source = objectId;
        e.effectId = -1;
        e.soundId = -1;
        e.valueC = 0;
        e.centerCell = -1;
        const bool player = s.obj != nullptr && shooter_ == s.obj->objGetPlayerObject();
        // Must run before the event is added and the blast applied, so that both use the same
        // energy and radius.
        applyWeaponEffectiveness(roundWeaponEffectiveness(), player, e.energy, e.radius);
        if (s.wld != nullptr) s.wld->wldAddHitEvent(&e);
        if (damage != nullptr)
            damage->applyBlast(e.position, e.energy, e.radius * e.radius, shooter_, value, 0);
        return;
    }
    const float energy = kineticEnergy();
    if (damage != nullptr) {
        const double from[3] = {body_.position.x, body_.position.y, body_.position.z};
        damage->applyHit(from, point, energy, shooter_, value);
    } else if (targetId >= 0 && s.msn != nullptr) {
        s.msn->msnDamageTarget(targetId, energy, shooter_, value);
    }
}

void Bullet::render(float) {
    if (tracer_ == nullptr || arming_ >= 1 || active_ == 0) return;
    RenderMesh* m = tracer_->record;
    CameraObject* camera = objectModuleState().camera;
    GunTypes& types = roundGunTypes();
    if (m == nullptr || camera == nullptr) return;
    // The mesh is shared by the rounds drawn with this tracer set, so room for one quad is checked
    // before anything is written. Only the counts of indices grow here; the index values aren't
    // touched.
    if (m->vertexCount + 4 > types.maxVertexCount() || m->indexCount + 6 > types.maxIndexCount()) return;
    const double world[3] = {body_.position.x, body_.position.y, body_.position.z};
    Vec3 r;
    // From here on positions are relative to the camera, so r is also the line of sight to the
    // round.
    camera->cameraToRelative(&r.x, world);
    const float r2 = vecLengthSquared(r);
    if (!(r2 < tracerDistanceSquared_)) return;
    const float d = vecFastLength(r);
    float o[9];
    camera->cameraGetOrientation(o);
    const Vec3 right{o[0], o[1], o[2]}, up{o[6], o[7], o[8]};
    // Half the edge of the quad, growing with distance so that far tracers stay visible: with a
    // growth of 0.01, a width of 0.05 and 500 metres it is 0.3.
    const float size = (d * gun_->tracerGrowth + 1.0f) * gun_->tracerWidth;
    // Writing starts behind the vertices already there, so the count must be raised only after the
    // quad is filled.
    auto* v = static_cast<PrimitiveVertex*>(m->vertices) + m->vertexCount;
    auto put = [](PrimitiveVertex& pv, const Vec3& p, float u, float t) {
        pv.position[0] = p.x;
        pv.position[1] = p.y;
        pv.position[2] = p.z;
        pv.u = u;
        pv.v = t;
    };
    const Vec3 R{right.x * size, right.y * size, right.z * size}, U{up.x * size, up.y * size, up.z * size};
    put(v[0], Vec3{r.x - R.x - U.x, r.y - R.y - U.y, r.z - R.z - U.z}, 0.0f, 0.0f);
    put(v[1], Vec3{r.x - R.x + U.x, r.y - R.y + U.y, r.z - R.z + U.z}, 0.0f, 1.0f);
    put(v[2], Vec3{r.x + R.x + U.x, r.y + R.y + U.y, r.z + R.z + U.z}, 1.0f, 1.0f);
    put(v[3], Vec3{r.x + R.x - U.x, r.y + R.y - U.y, r.z + R.z - U.z}, 1.0f, 0.0f);
    m->vertexCount = static_cast<int16_t>(m->vertexCount + 4);
    m->indexCount = static_cast<int16_t>(m->indexCount + 6);
    m->primitiveCount = static_cast<int16_t>(m->primitiveCount + 2);

    // The counts already include the first quad. If the streak doesn't fit, or the round is too
    // far away for it, that quad stands alone.
    if (m->vertexCount + 8 > types.maxVertexCount() || m->indexCount + 12 > types.maxIndexCount()) return;
    if (!(r2 < streakDistanceSquared_)) return;
    // The streak: head at the round, tail behind it along the velocity; its width across the
    // streak and the line of sight.
    const Vec3& vel = body_.velocity;
    const float f = gun_->streakFactor;
    // The length follows the speed: a factor of 0.02 at 1000 metres a second puts the tail 20
    // metres behind the round.
    const Vec3 tail{r.x - f * vel.x, r.y - f * vel.y, r.z - f * vel.z};
    const Vec3 mid{(r.x + tail.x) * 0.5f, (r.y + tail.y) * 0.5f, (r.z + tail.z) * 0.5f};
    Vec3 along{r.x - tail.x, r.y - tail.y, r.z - tail.z};
    Vec3 w;
    vecCross(w, along, r);
    // The cross product is zero when the camera looks exactly along the streak. There is no width
    // direction to normalize then, so the streak is left out.
    if (!(vecLengthSquared(w) > 0.0f)) return;
    vecNormalize(w);
    w = Vec3{w.x * gun_->tracerWidth, w.y * gun_->tracerWidth, w.z * gun_->tracerWidth};
    auto quad = [&](PrimitiveVertex* q, const Vec3& a, const Vec3& b, float ua, float ub) {
        put(q[0], Vec3{a.x - w.x, a.y - w.y, a.z - w.z}, ua, 0.0f);
        put(q[1], Vec3{a.x + w.x, a.y + w.y, a.z + w.z}, ua, 1.0f);
        put(q[2], Vec3{b.x + w.x, b.y + w.y, b.z + w.z}, ub, 1.0f);
        put(q[3], Vec3{b.x - w.x, b.y - w.y, b.z - w.z}, ub, 0.0f);
    };
    // v still points at the first quad, so the streak's vertices start at v + 4. Its two halves
    // meet at mid and each take half of the texture's length.
    quad(v + 4, r, mid, 0.0f, 0.5f);
    quad(v + 8, mid, tail, 0.5f, 1.0f);
    m->vertexCount = static_cast<int16_t>(m->vertexCount + 8);
    m->indexCount = static_cast<int16_t>(m->indexCount + 12);
    m->primitiveCount = static_cast<int16_t>(m->primitiveCount + 4);
}
