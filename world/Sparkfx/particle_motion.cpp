// Emitters, effects and particles in motion: starts and refreshes, emission along the path a held
// emitter was moved, continuous emission by the emission rate, the particle ring, particle and
// emitter motion, and the effects' schedule of their elements.
#include <cmath>
#include <cstring>

#include "support/interfaces/rnd.h"
#include "support/vector_math.h"
#include "world/Sparkfx/particle_system.h"
#include "world/Sparkfx/value_table.h"

namespace {

// Continuous emitters give out particles by a timer. The other two kinds have a single particle in
// slot 0, which updateEmitter moves along with the emitter's record.
bool continuous(int32_t emissionType) {
    return emissionType != kHoldParticleEmitter && emissionType != kSingleParticleEmitter;
}

// The shortest life a deviated life may have: a life of 0 would give an infinite age rate.
constexpr float kMinimumLife = 0.01f;

}  // namespace

// Sets up an emitter and gives out its first particle at once. The new flag makes the first
// updateEmitter call leave out the distance test, the ageing and the emission, so this first
// particle is not moved before it has been counted as a start.
void ParticleSystem::startEmitter(EmitterInstance& e, EffectHandle handle, const EmitterType* type,
                                  const EffectStartRecord& record, float timeOffset) {
    RndInterface* r = rnd();
    e.handle = handle;
    e.flags = kEmitterAlive | kEmitterHeld | kEmitterNew;
    e.type = type;
    e.record = record;
    // Age runs from 0 to 1 over the life, so a life of 4 s gives a rate of 0.25 per second. A type
    // without a life gets a rate of 0, which continuousEmission treats as expired: it emits while
    // it is held and stops when it is let go.
    if (type->lifeTime > 0.0f) {
        float life = particleDeviate(r, type->lifeTime, type->lifeTimeDeviation);
        // The negated test also replaces a NaN life.
        if (!(life >= kMinimumLife)) life = kMinimumLife;
        e.ageRate = 1.0f / life;
        e.age = timeOffset * e.ageRate;
    } else {
        e.ageRate = 0.0f;
        e.age = 0.0f;
    }
    e.nextSlot = e.liveCount = e.usedSlots = 0;
    e.emissionTimer = 0.0f;
    e.distanceSquared = 0.0f;
    std::memcpy(e.previousPosition, record.position, sizeof e.previousPosition);
    std::memcpy(e.previousAngles, record.angles, sizeof e.previousAngles);
    // The emitter's share of the starting velocity is taken here, and initParticle takes the
    // particle's share of the result. With both at 0.5, a velocity of 100 reaches a moving
    // particle as 25, before any emission velocity.
    if (type->updateType == kUpdateSimplePoint || type->updateType == kUpdateSimpleRotating)
        for (float& v : e.record.velocity) v *= type->inheritence;
    if (!continuous(type->emissionType)) {
        // The offset goes into the record itself because takeRecord later places the single
        // particle from it. Continuous emitters add it to a copy in emitByRule, so their record
        // does not climb with each particle.
        e.record.position[2] += type->positionHeightOffset;
        emitParticle(e, e.record, 0.0f);
    } else {
        emitByRule(e, 0.0f);
    }
}

// Renews an emitter that is still held. The held flag lasts for one update, so an emitter not
// renewed before the next one counts as let go. The particles, the emission timer and the previous
// position are kept, which lets the next emission spread along the path from the old record to the
// new one.
void ParticleSystem::refreshEmitter(EmitterInstance& e, const EffectStartRecord& record, float timeOffset) {
    const EmitterType& type = *e.type;
    e.age = timeOffset * e.ageRate;
    e.flags |= kEmitterHeld;
    e.record = record;
    if (type.updateType == kUpdateSimplePoint || type.updateType == kUpdateSimpleRotating)
        for (float& v : e.record.velocity) v *= type.inheritence;
    // The single particle of a HOLD or SINGLE emitter keeps its height offset while it is held.
    if (!continuous(type.emissionType)) e.record.position[2] += type.positionHeightOffset;
}

void ParticleSystem::initParticle(Particle& p, const EmitterType& type, const EffectStartRecord& record) {
    RndInterface* r = rnd();
    const ParticleType& pt = type.particle;
    p.flags = kParticleAlive;
    float life = particleDeviate(r, pt.lifeTime, pt.lifeTimeDeviation);
    if (!(life >= kMinimumLife)) life = kMinimumLife;
    p.ageRate = 1.0f / life;
    p.age = 0.0f;
    p.type = &pt;
    std::memcpy(p.position, record.position, sizeof p.position);
    p.sizeScale = record.scale;
    std::memset(p.angles, 0, sizeof p.angles);
    switch (pt.updateType) {
    case kUpdateRandomMoving:
        // updateParticle does not read this velocity for randomly moving particles; it applies the
        // weight itself.
        p.velocity[0] = p.velocity[1] = 0.0f;
        p.velocity[2] = -pt.weight;
        break;
    case kUpdateSimpleRotating: std::memcpy(p.angles, record.angles, sizeof p.angles); [[fallthrough]];
    case kUpdateSimplePoint:
        for (int i = 0; i < 3; ++i) p.velocity[i] = record.velocity[i] * pt.inheritence;
        break;
    default: p.velocity[0] = p.velocity[1] = p.velocity[2] = 0.0f; break;
    }
    p.sizeScale = particleDeviate(r, p.sizeScale, type.baseSizeDeviation);
    if (pt.randomOrientation) {
        // A number from 0 to 3 is packed into the flags. The mask keeps a larger draw from
        // spilling into other bits, and without a random source the orientation is 0.
        const int orientation = r != nullptr ? r->rndRandomInt(4) & 3 : 0;
        p.flags |= orientation << kParticleOrientationShift;
    }
}

// The emitter's record again in slot 0: position, size, velocity and angles as a new particle has
// them, the rest of the particle kept.
void ParticleSystem::takeRecord(EmitterInstance& e, Particle& p) {
    const ParticleType& pt = e.type->particle;
    std::memcpy(p.position, e.record.position, sizeof p.position);
    p.sizeScale = e.record.scale;
    switch (pt.updateType) {
    case kUpdateRandomMoving:
        p.velocity[0] = p.velocity[1] = 0.0f;
        p.velocity[2] = -pt.weight;
        break;
    case kUpdateSimpleRotating: std::memcpy(p.angles, e.record.angles, sizeof p.angles); [[fallthrough]];
    case kUpdateSimplePoint:
        for (int i = 0; i < 3; ++i) p.velocity[i] = e.record.velocity[i] * pt.inheritence;
        break;
    default: p.velocity[0] = p.velocity[1] = p.velocity[2] = 0.0f; break;
    }
}

void ParticleSystem::emitParticle(EmitterInstance& e, const EffectStartRecord& record, float timeOffset) {
    // Both the type's ring and the slots this emitter was given limit the count. With no slot at
    // all the timer below is still set, so the caller's loop goes on to its end.
    const int32_t capacity = e.type->capacity < e.ringSize ? e.type->capacity : e.ringSize;
    if (capacity > 0) {
        // With a capacity of 3, the first three particles fill slots 0, 1 and 2. The fourth finds
        // nextSlot at 3 and goes back to slot 0.
        if (e.usedSlots < capacity)
            ++e.usedSlots;
        else if (e.nextSlot >= capacity)
            e.nextSlot = 0;  // the oldest particles are overwritten
        Particle& p = e.particles[e.nextSlot];
        initParticle(p, *e.type, record);
        ++e.nextSlot;
        // A particle due partway through the frame is moved on by the time since it was due, and
        // it counts as live only if it survives that.
        if (timeOffset > 0.0f)
            e.liveCount += updateParticle(p, timeOffset);
        else
            ++e.liveCount;
    }
    e.emissionTimer = e.type->emissionRate;
}

// One particle from the emitter's record by its emission type.
void ParticleSystem::emitByRule(EmitterInstance& e, float timeOffset) {
    const EmitterType& t = *e.type;
    RndInterface* r = rnd();
    // A copy, so that the random place, the height offset and the added velocity belong to this
    // particle alone and the emitter's own path is not disturbed.
    EffectStartRecord p = e.record;
    float box[3];
    particleRandomBox(r, static_cast<float>(t.emissionVolume[0]), static_cast<float>(t.emissionVolume[1]),
                      static_cast<float>(t.emissionVolume[2]), box);
    for (int i = 0; i < 3; ++i) p.position[i] += box[i];
    p.position[2] += t.positionHeightOffset;
    float v[3];
    lookupVector(t.emissionVelocity, e.age, r, v);
    // The table's velocity is in the emitter's own axes here, so it is turned by the emitter's
    // angles before it is added. The other types add it as it stands.
    if (t.emissionType == kOrientedEmitter) {
        Matrix3 m;
        matFromAngles(m, e.record.angles[1], e.record.angles[0], e.record.angles[2]);
        Vec3 world;
        matTransposeMultiplyVector(world, m, Vec3{v[0], v[1], v[2]});
        p.velocity[0] += world.x;
        p.velocity[1] += world.y;
        p.velocity[2] += world.z;
    } else {
        // The flip covers the inherited velocity alone, before the table's part is added: an
        // inherited -3 with 2 from the table gives 5.
        if (t.positiveZOnly && p.velocity[2] < 0.0f) p.velocity[2] = -p.velocity[2];
        for (int i = 0; i < 3; ++i) p.velocity[i] += v[i];
        if (t.emissionType == kRadialEmitter) {
            const float* d = nextDirection();
            const float speed = lookupScalar(t.radialVelocity, e.age, r);
            for (int i = 0; i < 3; ++i) p.velocity[i] += d[i] * speed;
        }
    }
    // Done last, so that it removes the inherited, table and radial parts together.
    if (t.zeroVelocityZ) p.velocity[2] = 0.0f;
    emitParticle(e, p, timeOffset);
}

// Returns 1 while the particle lives and 0 once its age reaches 1, so that callers can add the
// result to liveCount. A dead particle stays in its slot without the alive flag.
int32_t ParticleSystem::updateParticle(Particle& p, float dt) {
    p.age += dt * p.ageRate;
    if (p.age >= 1.0f) {
        p.flags &= ~kParticleAlive;
        return 0;
    }
    const ParticleType& t = *p.type;
    float box[3];
    switch (t.updateType) {
    case kUpdateRandomMoving:
        particleRandomBox(rnd(), t.randomness, t.randomness, t.randomness, box);
        for (int i = 0; i < 3; ++i) p.position[i] += box[i] + wind_[i] * dt * t.windFactor;
        p.position[2] -= dt * t.weight;
        break;
    case kUpdateSimplePoint:
    case kUpdateSimpleRotating: {
        particleRandomBox(rnd(), t.randomness, t.randomness, t.randomness, box);
        for (int i = 0; i < 2; ++i)
            p.position[i] += box[i] + p.velocity[i] * dt + wind_[i] * dt * t.windFactor;
        // The weight is a steady sinking speed here and is not stored in the velocity: a velocity
        // of 5 with a weight of 2 rises at 3.
        p.position[2] += box[2] + (p.velocity[2] - t.weight) * dt + wind_[2] * dt * t.windFactor;
        // Drag acts after the move: a factor of 0.5 over 0.1 s keeps 0.95 of the velocity for the
        // next step.
        const float keep = 1.0f - dt * t.dragFactor;
        for (float& v : p.velocity) v *= keep;
        break;
    }
    default: break;
    }
    return 1;
}

// Moves an emitter that has been let go; while it is held, its place comes from the records passed
// to refreshEmitter. Wind does not act on emitters.
void ParticleSystem::moveEmitter(EmitterInstance& e, float s) {
    const EmitterType& t = *e.type;
    float box[3];
    switch (t.updateType) {
    case kUpdateRandomMoving:
        particleRandomBox(rnd(), t.randomness, t.randomness, t.randomness, box);
        for (int i = 0; i < 3; ++i) e.record.position[i] += box[i];
        e.record.position[2] -= s * t.weight;
        break;
    case kUpdateSimplePoint:
    case kUpdateSimpleRotating: {
        particleRandomBox(rnd(), t.randomness, t.randomness, t.randomness, box);
        for (int i = 0; i < 3; ++i) e.record.position[i] += box[i] + e.record.velocity[i] * s;
        const float keep = 1.0f - s * t.dragFactor;
        for (float& v : e.record.velocity) v *= keep;
        // Unlike for particles, the weight builds up in the velocity, so the emitter falls faster
        // and faster. It is applied after the move and so acts from the next step on.
        e.record.velocity[2] -= s * t.weight;
        break;
    }
    default: break;
    }
}

// Returns nonzero while the emitter is alive; clearing the flags ends it. Existing particles are
// updated before new ones are emitted, because emitParticle already moves a new particle on by its
// share of the frame and the loop would age it twice.
int32_t ParticleSystem::updateEmitter(EmitterInstance& e, float dt) {
    const EmitterType& t = *e.type;
    if (e.flags & kEmitterNew) {
        // The first update only records where the emitter starts its path from.
        if (continuous(t.emissionType)) {
            std::memcpy(e.previousPosition, e.record.position, sizeof e.previousPosition);
            if (t.emissionType == kOrientedEmitter)
                std::memcpy(e.previousAngles, e.record.angles, sizeof e.previousAngles);
        }
    } else {
        e.distanceSquared = static_cast<float>(distanceSquared(e.record.position));
        if (e.distanceSquared > t.visibleDistanceSquared) {
            e.flags = 0;
            return 0;
        }
        e.liveCount = 0;
        for (int32_t i = 0; i < e.usedSlots; ++i) {
            Particle& p = e.particles[i];
            if (p.flags & kParticleAlive) e.liveCount += updateParticle(p, dt);
        }
        const bool held = (e.flags & kEmitterHeld) != 0;
        if (t.emissionType == kHoldParticleEmitter) {
            // While held, the particle is brought back to life if needed and takes the emitter's
            // age. Once let go, it ages in the loop above until it dies, and the emitter ends with
            // it.
            if (held) {
                Particle& p = e.particles[0];
                takeRecord(e, p);
                p.flags |= kParticleAlive;
                p.age = e.age;
                e.usedSlots = 1;
                e.liveCount = 1;
            } else if (e.liveCount > 0) {
                takeRecord(e, e.particles[0]);
            } else {
                e.flags = 0;
                return 0;
            }
        } else if (t.emissionType == kSingleParticleEmitter) {
            // A single particle follows the emitter's record whether or not the emitter is held,
            // and its death ends the emitter.
            if (e.liveCount > 0) {
                takeRecord(e, e.particles[0]);
            } else {
                e.flags = 0;
                return 0;
            }
        } else {
            continuousEmission(e, dt);
            if (!(e.flags & kEmitterAlive)) return 0;
        }
    }
    e.flags &= ~(kEmitterHeld | kEmitterNew);
    return e.flags & kEmitterAlive;
}

// The timer holds the time left until the next particle and carries over between updates. A held
// emitter is led along the path to its new record, while a free one moves by its own velocity
// until its life is over.
void ParticleSystem::continuousEmission(EmitterInstance& e, float dt) {
    const EmitterType& t = *e.type;
    const bool held = (e.flags & kEmitterHeld) != 0;
    const bool expired = e.ageRate <= 0.0f || e.age >= 1.0f;
    const bool oriented = t.emissionType == kOrientedEmitter;
    float remaining = dt;
    if (dt >= e.emissionTimer && (held || !expired)) {
        double delta[3];
        float turn[3] = {0, 0, 0};
        // Taken before the loop, which overwrites the record's position with the place of each
        // particle.
        for (int i = 0; i < 3; ++i) delta[i] = e.record.position[i] - e.previousPosition[i];
        if (oriented)
            for (int i = 0; i < 3; ++i) turn[i] = mathWrapAngle(e.record.angles[i] - e.previousAngles[i]);
        float fraction = 0.0f;
        // With a rate of 0.1 s, a timer of 0.04 s and a frame of 0.25 s, particles come out with
        // 0.21, 0.11 and 0.01 s remaining. On a held path that is at fractions 0.16, 0.56 and
        // 0.96. The timer ends at 0.1 - 0.01 = 0.09 s.
        do {
            remaining -= e.emissionTimer;
            if (held) {
                // Spread along the path the caller moved the emitter this frame (a frame of no time
                // has no path to spread along).
                if (dt > 0.0f) fraction += e.emissionTimer / dt;
                for (int i = 0; i < 3; ++i)
                    e.record.position[i] = e.previousPosition[i] + delta[i] * fraction;
                if (oriented)
                    for (int i = 0; i < 3; ++i) e.record.angles[i] = e.previousAngles[i] + turn[i] * fraction;
            } else {
                e.age += e.emissionTimer * e.ageRate;
                if (e.age <= 1.0f) moveEmitter(e, e.emissionTimer);
            }
            emitByRule(e, remaining);
        } while (remaining >= e.emissionTimer && e.age < 1.0f);
        // The loop left the record at the last particle's place, so it is put back to where the
        // caller moved the emitter.
        if (held) {
            for (int i = 0; i < 3; ++i) e.record.position[i] = e.previousPosition[i] + delta[i];
            if (oriented)
                for (int i = 0; i < 3; ++i) e.record.angles[i] = e.previousAngles[i] + turn[i];
        }
    }
    if (!held) {
        // The time after the last particle also ages and moves a free emitter, so that its steps
        // add up to the whole frame.
        e.age += remaining * e.ageRate;
        if (e.age <= 1.0f) moveEmitter(e, remaining);
        // An expired emitter stays until its last particle is gone. The expiry was tested before
        // this call's ageing, so one that runs out now ends in a later update.
        if (expired && e.liveCount <= 0) {
            e.flags = 0;
            return;
        }
    }
    e.emissionTimer -= remaining;
    std::memcpy(e.previousPosition, e.record.position, sizeof e.previousPosition);
    if (oriented) std::memcpy(e.previousAngles, e.record.angles, sizeof e.previousAngles);
}

void ParticleSystem::startEffect(EffectInstance& f, EffectHandle handle, const EffectType* type,
                                 const EffectStartRecord& record, float timeOffset) {
    RndInterface* r = rnd();
    // This just sets the schedule; emitters start when updateEffect runs. Each element's deviated
    // times are drawn once here, so they hold for the whole run of the effect.
    f.active = 1;
    f.updated = 0;
    f.handle = handle;
    f.clock = timeOffset;
    f.distanceSquared = 0.0f;
    f.type = type;
    f.record = record;
    for (int32_t i = 0; i < type->elementCount; ++i) {
        const EffectElement& el = type->elements[i];
        EffectElementState& s = f.elements[i];
        s.emitterHandle = kNoEffect;
        s.pending = 1;
        s.startTime = particleDeviate(r, el.startTime, el.startTimeDeviation);
        s.ejectTime = particleDeviate(r, el.ejectTime, el.ejectTimeDeviation);
    }
    f.pendingCount = type->elementCount;
}

// Starts each element when its time has come and retires it when it is done. The effect ends when
// no element is pending or when it is out of sight. Emitters already started are not stopped here;
// a held one is simply no longer renewed.
int32_t ParticleSystem::updateEffect(EffectInstance& f, float dt) {
    if (!f.active) return 0;
    const EffectType& type = *f.type;
    f.distanceSquared = static_cast<float>(distanceSquared(f.record.position));
    if (!(f.distanceSquared < type.visibleDistanceSquared)) {
        f.updated = 1;
        f.active = 0;
        return 0;
    }
    // The first update leaves the clock at the offset given at the start, so that this time is not
    // counted twice.
    if (f.updated) f.clock += dt;
    for (int32_t i = 0; i < type.elementCount; ++i) {
        EffectElementState& s = f.elements[i];
        const EffectElement& el = type.elements[i];
        if (!s.pending || el.emitterType < 0) continue;
        const float t = f.clock - s.startTime;
        if (!(t >= 0.0f)) continue;
        // Leaving the switch with this still true retires the element. A hold element sets it to
        // false as long as it renews its emitter.
        bool done = true;
        switch (el.elementType) {
        case kHoldEmitter:
            // With a start of 1 s and an eject time of 4 s, the emitter is renewed at each update
            // while the clock is between 1 and 4. With an eject time of 0 or less, it is started
            // only in an update that finds the updated flag still 0.
            if (s.ejectTime > 0.0f && f.clock > s.ejectTime) break;
            if (s.ejectTime <= 0.0f && f.updated) break;
            startElementEmitter(&s.emitterHandle, el.emitterType, f.record, t, f.distanceSquared);
            done = false;
            break;
        case kScatterEmitters: scatter(f, el); break;
        default: {
            EffectHandle once = kNoEffect;
            // The handle is local and dropped at once, so the emitter is not renewed and runs on
            // by itself.
            startElementEmitter(&once, el.emitterType, f.record, 0.0f, f.distanceSquared);
            break;
        }
        }
        if (done) {
            s.pending = 0;
            --f.pendingCount;
        }
    }
    if (f.pendingCount <= 0) f.active = 0;
    f.updated = 1;
    return f.active;
}

void ParticleSystem::scatter(const EffectInstance& f, const EffectElement& element) {
    RndInterface* r = rnd();
    float base[3];
    // The effect's velocity and the bias are common to all scattered emitters; each one then adds
    // its own random part.
    for (int i = 0; i < 3; ++i) base[i] = f.record.velocity[i] + element.scatterVelocityBias[i];
    // Zeroed because only the scale, position and velocity are filled in; the effect's angles are
    // not passed on.
    EffectStartRecord record{};
    record.scale = f.record.scale;
    for (int32_t n = 0; n < element.scatterCount; ++n) {
        float box[3];
        particleRandomBox(r, static_cast<float>(element.scatterVolume[0]),
                          static_cast<float>(element.scatterVolume[1]),
                          static_cast<float>(element.scatterVolume[2]), box);
        for (int i = 0; i < 3; ++i) record.position[i] = f.record.position[i] + box[i];
        particleRandomBox(r, element.scatterVelocity[0], element.scatterVelocity[1],
                          element.scatterVelocity[2], box);
        for (int i = 0; i < 3; ++i) record.velocity[i] = base[i] + box[i];
        EffectHandle once = kNoEffect;
        // A count that the pool cannot hold stops at the first refusal.
        if (!startElementEmitter(&once, element.emitterType, record, 0.0f, f.distanceSquared)) break;
    }
}
