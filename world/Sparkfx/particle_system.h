// The particle system's module object, registered as PTS by the Sparkfx module: the emitter and
// effect types of the particle data file, the pools of live emitters and effects, the handles that
// name one start of one pool slot, and the per-frame camera, wind and light. Game thread only; it
// takes no lock.
//
// Everything is allocated by a load (types, materials, pools, particle rings and meshes); starting,
// refreshing, updating and drawing allocate nothing. Drawing goes through the graphics engine's GFX,
// acquired at start; without it the data still loads and runs, and nothing is drawn.
#pragma once

#include <cstdint>

#include "support/list.h"
#include "support/record_array.h"
#include "world/Sparkfx/particle_types.h"

class CameraObject;
class GfxInterface;
class IniFile;
class LightObject;
class PackedStringBuffer;
class RndInterface;
struct LightRecord;

// What bounds the pools: a ring's meshes hold 4 vertices and 6 indices a particle in 16-bit counts,
// and all rings together hold at most kMaxRingSlots particles.
inline constexpr int32_t kMaxParticlesPerEmitter = 5461;
inline constexpr int32_t kMaxRingSlots = 1 << 18;

class ParticleSystem final : public PtsInterface {
public:
    ParticleSystem();
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Module start: limits 0, GFX acquired (unless a test bound one), the random directions, the
    // particle light, light level 1.
    void start();
    // Module exit: all particle data freed, the light given back, GFX released.
    void stop();

    int32_t ptsLoadSparkfxData(const char* fileName, int32_t effectsDetail) override;
    void ptsUnloadSparkfxData() override;
    void ptsSetCameraPosition(const double position[3]) override;
    void ptsSetCameraVelocity(const float velocity[3]) override;
    void ptsSetCameraOrientation(const float matrix[9]) override;
    void ptsSetWind(const float wind[3]) override;
    void ptsSetLightLevel(float level) override;
    int32_t ptsFindEmitterType(const char* name) override;
    int32_t ptsFindEffectType(const char* name) override;
    int32_t ptsFindFieldType(const char* name) override;
    int32_t ptsStartEmitter(EffectHandle* handle, int32_t typeIndex, const EffectStartRecord* record,
                            float timeOffset) override;
    int32_t ptsStartEffect(EffectHandle* handle, int32_t typeIndex, const EffectStartRecord* record,
                           float timeOffset) override;
    void ptsUpdate(float dt) override;
    void ptsRender() override;

    // Binds a graphics engine before start (tests; null: the acquired one) and a random source
    // (null: the module's RND).
    void useGraphics(GfxInterface* gfx) { boundGfx_ = gfx; }
    void useRandom(RndInterface* rnd) { boundRnd_ = rnd; }

    // For tests and benchmarks.
    int32_t maxParticlesPerEmitter() const { return maxParticlesPerEmitter_; }
    int32_t maxEmitters() const { return maxEmitters_; }
    int32_t maxEffects() const { return maxEffects_; }
    int32_t maxFields() const { return maxFields_; }
    int32_t largestParticleCount() const { return largestParticleCount_; }
    int32_t emitterTypeCount() const { return emitterTypes_.count(); }
    int32_t effectTypeCount() const { return effectTypes_.count(); }
    int32_t fieldTypeCount() const { return fieldTypeCount_; }
    int32_t materialCount() const { return materials_.count(); }
    const EmitterType* emitterType(int32_t index) const { return emitterTypes_.record(index); }
    const EffectType* effectType(int32_t index) const { return effectTypes_.record(index); }
    const EmitterInstance* emitter(int32_t index) const { return emitterPool_.record(index); }
    const EffectInstance* effect(int32_t index) const { return effectPool_.record(index); }
    EmitterInstance* emitter(int32_t index) { return emitterPool_.record(index); }
    int32_t emitterSearchStart() const { return emitterSearchStart_; }
    int32_t effectSearchStart() const { return effectSearchStart_; }
    int32_t liveEmitters() const;
    int32_t liveParticles() const;
    LightObject* light() const { return light_; }
    const RandomDirectionTable& directions() const { return directions_; }

private:
    GfxInterface* gfx() const { return boundGfx_ ? boundGfx_ : acquiredGfx_; }
    RndInterface* rnd() const;

    // The reader (particle_data.cpp).
    void readLimits(IniFile& ini, int32_t detail);
    // Lists the additional folder's INI files into names (at most as many as were counted) and adds
    // up their emitter and effect sections; the number of names.
    int32_t listAdditionalFiles(const char* folder, PackedStringBuffer* names, int32_t* emitterSections,
                                int32_t* effectSections);
    // Reads every EmitterType (or EffectType) section of one file into the next free records.
    void readEmitterSections(IniFile& ini, int32_t detail);
    void readEffectSections(IniFile& ini, int32_t detail);
    bool readEmitterSection(IniFile& ini, const char* section, int32_t detail, EmitterType* out);
    bool readEffectSection(IniFile& ini, const char* section, int32_t detail, EffectType* out);
    // The material of a section, shared with an equal one already loaded; null when it cannot be read.
    MaterialDefinition* loadMaterial(IniFile& ini, const char* section);
    void releaseMaterialTextures(MaterialDefinition* material);
    bool buildPools();
    void freeTypes();
    void freePools();
    int32_t findByName(const char* name, bool effects) const;

    // Pools and handles (particle_system.cpp).
    int32_t newEmitter(EffectHandle* handle, const EmitterType* type, const EffectStartRecord& record,
                       float timeOffset);
    EmitterInstance* liveEmitter(EffectHandle handle);
    EffectInstance* liveEffect(EffectHandle handle);
    // The squared distance from a position to the camera, with the partial-sum test against limit:
    // false when it is refused.
    bool withinDistance(const double position[3], float limit) const;
    double distanceSquared(const double position[3]) const;

    // Emitters, effects and particles in motion (particle_motion.cpp).
    void startEmitter(EmitterInstance& e, EffectHandle handle, const EmitterType* type,
                      const EffectStartRecord& record, float timeOffset);
    void refreshEmitter(EmitterInstance& e, const EffectStartRecord& record, float timeOffset);
    int32_t updateEmitter(EmitterInstance& e, float dt);
    void continuousEmission(EmitterInstance& e, float dt);
    void moveEmitter(EmitterInstance& e, float s);
    void emitParticle(EmitterInstance& e, const EffectStartRecord& record, float timeOffset);
    void emitByRule(EmitterInstance& e, float timeOffset);
    void takeRecord(EmitterInstance& e, Particle& p);
    void initParticle(Particle& p, const EmitterType& type, const EffectStartRecord& record);
    int32_t updateParticle(Particle& p, float dt);
    void startEffect(EffectInstance& f, EffectHandle handle, const EffectType* type,
                     const EffectStartRecord& record, float timeOffset);
    int32_t updateEffect(EffectInstance& f, float dt);
    // An emitter started by an effect element: no scale test, the effect's distance against the
    // type's; keeps alive the one *handle names, else a new one.
    int32_t startElementEmitter(EffectHandle* handle, int32_t typeIndex, const EffectStartRecord& record,
                                float timeOffset, float effectDistanceSquared);
    void scatter(const EffectInstance& f, const EffectElement& element);
    const float* nextDirection();

    // Drawing (particle_render.cpp).
    void renderEmitter(EmitterInstance& e, CameraObject* camera);
    void addLight(const EmitterInstance& e);

    // Limits of the loaded data after the detail reduction.
    int32_t maxParticlesPerEmitter_ = 0;
    int32_t maxEmitters_ = 0;
    int32_t maxEffects_ = 0;
    int32_t maxFields_ = 0;
    int32_t largestParticleCount_ = 0;
    int32_t fieldTypeCount_ = 0;

    int32_t emitterSearchStart_ = 0;
    int32_t emitterSerial_ = 1;
    RecordArray<EmitterInstance> emitterPool_;
    int32_t effectSearchStart_ = 0;
    int32_t effectSerial_ = 1;
    RecordArray<EffectInstance> effectPool_;
    RecordArray<EmitterType> emitterTypes_;
    RecordArray<EffectType> effectTypes_;
    List materials_;  // MaterialDefinition*, owned
    // Records of the type arrays filled so far by the reader.
    int32_t emitterTypesRead_ = 0;
    int32_t effectTypesRead_ = 0;

    // Per-frame inputs.
    double cameraPosition_[3] = {0, 0, 0};
    float cameraVelocity_[3] = {0, 0, 0};
    float cameraOrientation_[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    float wind_[3] = {0, 0, 0};
    float lightLevel_ = 1.0f;

    RandomDirectionTable directions_{};
    LightObject* light_ = nullptr;
    LightRecord* lightRecord_ = nullptr;
    GfxInterface* acquiredGfx_ = nullptr;
    GfxInterface* boundGfx_ = nullptr;
    RndInterface* boundRnd_ = nullptr;
    // Built per ribbon: the toggle of the texture's u between particle pairs.
    int32_t ribbonToggle_ = 0;
};
