/*
 * Runs a particle system from start to stop: the pools of emitter and effect slots, the handles
 * that name them, and the per-frame update and draw loops. A start call either refreshes the slot
 * its handle still names or takes the first free slot and writes a new handle. The update steps
 * effects before emitters, and drawing walks the living emitters. Each pool keeps a search start
 * below which no slot is free; starts raise it and updates lower it. Meshes and the light are
 * released through the graphics engine, so teardown gives that engine back last.
 */
#include "world/Sparkfx/particle_system.h"

#include <cmath>
#include <cstring>

#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/im.h"
#include "support/interfaces/light.h"
#include "support/interfaces/render_mesh.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "world/Sparkfx/value_table.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// The slot index fills the low 16 bits and the serial of the start the 15 bits above. The mask
// keeps the shifted serial out of the sign bit. Serial 1 in slot 3 gives 0x10003.
int32_t makeHandle(int32_t serial, int32_t index) { return ((serial & 0x7FFF) << 16) | index; }

bool finitePosition(const double p[3]) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    freePools();
    freeTypes();
}

// Looked up at each call, so a source bound later takes effect at once. The result can be null,
// which start() allows for.
RndInterface* ParticleSystem::rnd() const { return boundRnd_ ? boundRnd_ : moduleGlobals().rnd; }

void ParticleSystem::start() {
    maxParticlesPerEmitter_ = maxEmitters_ = maxEffects_ = maxFields_ = 0;
    largestParticleCount_ = 0;
    materials_.listClear();
    // A bound engine is used as it is and leaves acquiredGfx_ null, which is how stop() knows
    // there is nothing to release.
    if (boundGfx_ == nullptr) imGet(moduleGlobals().im, "GFX", &acquiredGfx_);
    // The random directions: a and b drawn as turns of the circle.
    RndInterface* r = rnd();
    // Each direction has length 1, because the squares sum to cos²b + sin²b. Without a random
    // source both turns are 0 and every entry is (0, 1, 0).
    for (auto& d : directions_.directions) {
        const float a = r ? r->rndRandomFloat(kTwoPi) : 0.0f;
        const float b = r ? r->rndRandomFloat(kTwoPi) : 0.0f;
        d[0] = std::sin(a) * std::cos(b);
        d[1] = std::cos(a) * std::cos(b);
        d[2] = std::sin(b);
    }
    directions_.counter = 0;
    light_ = nullptr;
    lightRecord_ = nullptr;
    if (GfxInterface* g = gfx()) light_ = g->gfxCreateLight(kLightKindPoint);
    if (light_ != nullptr) {
        light_->lightGetRecord(&lightRecord_);
        if (lightRecord_ != nullptr) lightRecord_->specularOn = lightRecord_->unused = 0;
    }
    lightLevel_ = 1.0f;
}

// The order matters: the pools' meshes and the light go back through gfx(), which may be the
// engine released at the end. Clearing the pointers afterwards leaves no stale light or engine
// behind.
void ParticleSystem::stop() {
    ptsUnloadSparkfxData();
    if (GfxInterface* g = gfx(); g != nullptr && light_ != nullptr) g->gfxReleaseLight(&light_);
    light_ = nullptr;
    lightRecord_ = nullptr;
    if (acquiredGfx_ != nullptr) imRelease(moduleGlobals().im, "GFX", &acquiredGfx_);
    acquiredGfx_ = nullptr;
}

// Live emitters and effects point into the type arrays, so the pools go before the types. With the
// limits at 0, liveEmitter and liveEffect refuse handles kept from the earlier data.
void ParticleSystem::ptsUnloadSparkfxData() {
    freePools();
    freeTypes();
    maxParticlesPerEmitter_ = maxEmitters_ = maxEffects_ = maxFields_ = 0;
    largestParticleCount_ = 0;
}

// Gives every emitter slot a ring as long as the largest any loaded type needs, so a slot can
// serve any type without allocating later. Needs the types read and the limits set. Returns false
// when a ring could not be allocated, but still builds the rest.
bool ParticleSystem::buildPools() {
    // Every ring must be had at once: the rings together stay within what a flight can hold.
    if (largestParticleCount_ > 0 && int64_t{maxEmitters_} * largestParticleCount_ > kMaxRingSlots) {
        // Rounded down: with rings of 5461 particles, 262144 / 5461 keeps 48 emitters. The lowered
        // maxEmitters_ is also the bound that liveEmitter checks an index against.
        const int32_t kept = kMaxRingSlots / largestParticleCount_;
        dbgPrint("Sparkfx: %d emitters of %d particles are too many, %d kept", maxEmitters_,
                 largestParticleCount_, kept);
        maxEmitters_ = kept;
    }
    emitterPool_.blockArrayAlloc(maxEmitters_);
    GfxInterface* g = gfx();
    bool complete = true;
    for (int32_t i = 0; i < emitterPool_.count(); ++i) {
        EmitterInstance& e = *emitterPool_.record(i);
        e.handle = kNoEffect;
        e.ringSize = largestParticleCount_;
        if (largestParticleCount_ > 0) {
            e.particles = static_cast<Particle*>(modAlloc(sizeof(Particle) * largestParticleCount_));
            if (e.particles == nullptr) {
                dbgPrint("Unable to allocate block memory of size %d!", largestParticleCount_);
                // The slot stays in the pool with an empty ring, and the mesh below is then sized
                // for 0 particles.
                e.ringSize = 0;
                complete = false;
            } else {
                std::memset(static_cast<void*>(e.particles), 0, sizeof(Particle) * largestParticleCount_);
            }
        }
        if (g != nullptr) {
            // Four vertices and six indices make the two triangles of one quad per ring slot. The
            // size follows ringSize, not the type's own count.
            e.mesh = g->gfxCreateMesh(4 * e.ringSize, 6 * e.ringSize, kVertexColorTex1);
            RenderMesh* rec = nullptr;
            if (e.mesh != nullptr) e.mesh->meshGetRecord(&rec);
            if (rec != nullptr) rec->flags = kMeshTestAtPosition | kMeshTestWhenDrawn;
        }
    }
    emitterSerial_ = 1;
    emitterSearchStart_ = 0;
    effectPool_.blockArrayAlloc(maxEffects_);
    effectSerial_ = 1;
    effectSearchStart_ = 0;
    return complete;
}

// The meshes and rings hang from the pool records, so they are freed before the blocks that hold
// those records.
void ParticleSystem::freePools() {
    GfxInterface* g = gfx();
    for (int32_t i = 0; i < emitterPool_.count(); ++i) {
        EmitterInstance& e = *emitterPool_.record(i);
        if (e.mesh != nullptr && g != nullptr) g->gfxReleaseMesh(&e.mesh);
        e.mesh = nullptr;
        modFree(e.particles);
        e.particles = nullptr;
    }
    emitterPool_.blockArrayFree();
    effectPool_.blockArrayFree();
    emitterSearchStart_ = effectSearchStart_ = 0;
}

// A null pointer keeps the last position; the other camera and wind setters do the same. The
// starts measure their distance from this point, so it should be set before them.
void ParticleSystem::ptsSetCameraPosition(const double position[3]) {
    if (position) std::memcpy(cameraPosition_, position, sizeof cameraPosition_);
}

void ParticleSystem::ptsSetCameraVelocity(const float velocity[3]) {
    if (velocity) std::memcpy(cameraVelocity_, velocity, sizeof cameraVelocity_);
}

void ParticleSystem::ptsSetCameraOrientation(const float matrix[9]) {
    if (matrix) std::memcpy(cameraOrientation_, matrix, sizeof cameraOrientation_);
}

void ParticleSystem::ptsSetWind(const float wind[3]) {
    if (wind) std::memcpy(wind_, wind, sizeof wind_);
}

void ParticleSystem::ptsSetLightLevel(float level) { lightLevel_ = level; }

int32_t ParticleSystem::ptsFindEmitterType(const char* name) { return findByName(name, false); }

int32_t ParticleSystem::ptsFindEffectType(const char* name) { return findByName(name, true); }

// Field types have no look-up here, so every name gets the not-found index.
int32_t ParticleSystem::ptsFindFieldType(const char*) { return -1; }

double ParticleSystem::distanceSquared(const double position[3]) const {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double d = position[i] - cameraPosition_[i];
        sum += d * d;
    }
    return sum;
}

// The limit is a squared distance. With 10000, an offset of (100, 0, 0) is refused at the first
// test, while (60, 0, 80) sums to 3600, 3600, then 10000 and is accepted.
bool ParticleSystem::withinDistance(const double position[3], float limit) const {
    // Refused as soon as a partial sum reaches the limit; the full sum may equal it.
    const double l = limit;
    const double dx = position[0] - cameraPosition_[0];
    double sum = dx * dx;
    if (sum >= l) return false;
    const double dy = position[1] - cameraPosition_[1];
    sum += dy * dy;
    if (sum >= l) return false;
    const double dz = position[2] - cameraPosition_[2];
    sum += dz * dz;
    return sum <= l;
}

// Turns a handle into its slot, or null when that start is over. The index alone is not enough:
// the slot may have been taken again since, and then its stored handle carries another serial.
EmitterInstance* ParticleSystem::liveEmitter(EffectHandle handle) {
    if (handle == kNoEffect) return nullptr;
    const int32_t index = handle & 0xFFFF;
    if (index >= maxEmitters_) return nullptr;
    EmitterInstance* e = emitterPool_.record(index);
    return e != nullptr && (e->flags & kEmitterAlive) && e->handle == handle ? e : nullptr;
}

EffectInstance* ParticleSystem::liveEffect(EffectHandle handle) {
    if (handle == kNoEffect) return nullptr;
    const int32_t index = handle & 0xFFFF;
    if (index >= maxEffects_) return nullptr;
    EffectInstance* f = effectPool_.record(index);
    return f != nullptr && f->active && f->handle == handle ? f : nullptr;
}

// Takes the first free slot at or after the search start. When the pool is full the search start
// stands at the end, so the loop does not run and the caller gets kNoEffect and 0.
int32_t ParticleSystem::newEmitter(EffectHandle* handle, const EmitterType* type,
                                   const EffectStartRecord& record, float timeOffset) {
    for (int32_t i = emitterSearchStart_; i < emitterPool_.count(); ++i) {
        EmitterInstance& e = *emitterPool_.record(i);
        if (e.flags & kEmitterAlive) continue;
        *handle = makeHandle(emitterSerial_, i);
        startEmitter(e, *handle, type, record, timeOffset);
        ++emitterSerial_;
        // Everything up to and including slot i is now alive, so the next search can begin after
        // it.
        emitterSearchStart_ = i + 1;
        return 1;
    }
    *handle = kNoEffect;
    return 0;
}

int32_t ParticleSystem::ptsStartEmitter(EffectHandle* handle, int32_t typeIndex,
                                        const EffectStartRecord* record, float timeOffset) {
    if (handle == nullptr) return 0;
    // A scale not above 0, or a position that is not a number (which would pass every distance
    // test), is refused.
    if (record == nullptr || !(record->scale > 0.0f) || !finitePosition(record->position)) {
        *handle = kNoEffect;
        return 0;
    }
    // A handle that is still alive is refreshed before the type or distance is looked at, so
    // typeIndex has no say and an emitter can be kept going beyond its visible distance.
    if (EmitterInstance* e = liveEmitter(*handle)) {
        refreshEmitter(*e, *record, timeOffset);
        return 1;
    }
    const EmitterType* type = emitterTypes_.record(typeIndex);
    if (type == nullptr || !withinDistance(record->position, type->visibleDistanceSquared)) {
        *handle = kNoEffect;
        return 0;
    }
    return newEmitter(handle, type, *record, timeOffset);
}

int32_t ParticleSystem::startElementEmitter(EffectHandle* handle, int32_t typeIndex,
                                            const EffectStartRecord& record, float timeOffset,
                                            float effectDistanceSquared) {
    if (EmitterInstance* e = liveEmitter(*handle)) {
        refreshEmitter(*e, record, timeOffset);
        return 1;
    }
    const EmitterType* type = emitterTypes_.record(typeIndex);
    // Compares squares that are already known instead of measuring again; an equal distance is
    // accepted. Written as a negated test, it also refuses a distance that is not a number.
    if (type == nullptr || !(type->visibleDistanceSquared >= effectDistanceSquared)) {
        *handle = kNoEffect;
        return 0;
    }
    return newEmitter(handle, type, record, timeOffset);
}

int32_t ParticleSystem::ptsStartEffect(EffectHandle* handle, int32_t typeIndex,
                                       const EffectStartRecord* record, float timeOffset) {
    if (handle == nullptr) return 0;
    // The negated comparison refuses a scale that is not a number as well as 0 and negative ones.
    if (record == nullptr || !(record->scale > 0.0f) || !finitePosition(record->position)) {
        *handle = kNoEffect;
        return 0;
    }
    if (EffectInstance* f = liveEffect(*handle)) {
        // A restart: the clock from the offset, the first update again, the new record; the
        // elements keep their state.
        f->clock = timeOffset;
        f->updated = 0;
        f->record = *record;
        return 1;
    }
    const EffectType* type = effectTypes_.record(typeIndex);
    if (type == nullptr || !withinDistance(record->position, type->visibleDistanceSquared)) {
        *handle = kNoEffect;
        return 0;
    }
    // The same search as newEmitter, on the effect pool with its own serial and search start.
    for (int32_t i = effectSearchStart_; i < effectPool_.count(); ++i) {
        EffectInstance& f = *effectPool_.record(i);
        if (f.active) continue;
        *handle = makeHandle(effectSerial_, i);
        startEffect(f, *handle, type, *record, timeOffset);
        ++effectSerial_;
        effectSearchStart_ = i + 1;
        return 1;
    }
    *handle = kNoEffect;
    return 0;
}

void ParticleSystem::ptsUpdate(float dt) {
    // A step that is not a number, infinite or negative would run emission loops for ever or
    // corrupt every age: it is ignored.
    if (!std::isfinite(dt) || dt < 0.0f) return;
    // Effects go first, so an emitter that an element starts in this step is already in its slot
    // when the emitter loop comes.
    for (int32_t i = 0; i < effectPool_.count(); ++i) {
        EffectInstance& f = *effectPool_.record(i);
        // A result of 0 means the slot has become free. Lowering the search start keeps the rule
        // that no slot below it is free: if it was 3 and slot 1 ends, it becomes 1 and the next
        // start takes slot 1.
        if (f.active && !updateEffect(f, dt) && i < effectSearchStart_) effectSearchStart_ = i;
    }
    for (int32_t i = 0; i < emitterPool_.count(); ++i) {
        EmitterInstance& e = *emitterPool_.record(i);
        if ((e.flags & kEmitterAlive) && !updateEmitter(e, dt) && i < emitterSearchStart_)
            emitterSearchStart_ = i;
    }
}

void ParticleSystem::ptsRender() {
    GfxInterface* g = gfx();
    CameraObject* camera = g != nullptr ? g->gfxGetCamera() : nullptr;
    for (int32_t i = 0; i < emitterPool_.count(); ++i) {
        EmitterInstance& e = *emitterPool_.record(i);
        if (!(e.flags & kEmitterAlive)) continue;
        if (g != nullptr) renderEmitter(e, camera);
        // Decided apart from the drawing of the particles: an emitter casts light only if its type
        // enables it with a range above 0.
        if (e.type->light.enabled && e.type->light.range > 0.0f) addLight(e);
    }
}

int32_t ParticleSystem::liveEmitters() const {
    int32_t n = 0;
    for (int32_t i = 0; i < emitterPool_.count(); ++i)
        n += (emitterPool_.record(i)->flags & kEmitterAlive) ? 1 : 0;
    return n;
}

int32_t ParticleSystem::liveParticles() const {
    int32_t n = 0;
    for (int32_t i = 0; i < emitterPool_.count(); ++i) {
        const EmitterInstance& e = *emitterPool_.record(i);
        if (!(e.flags & kEmitterAlive)) continue;
        // Slots from usedSlots on are not looked at. Those before it can hold dead particles
        // between living ones, so each flag is tested.
        for (int32_t k = 0; k < e.usedSlots; ++k) n += (e.particles[k].flags & kParticleAlive) ? 1 : 0;
    }
    return n;
}

// Hands out the table in a ring: counter 255 gives the last entry and 256 the first again. The
// unsigned counter wraps at a multiple of 256, so the sequence runs on without a jump.
const float* ParticleSystem::nextDirection() {
    const float* d = directions_.directions[directions_.counter % 256];
    ++directions_.counter;
    return d;
}
