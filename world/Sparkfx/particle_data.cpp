// The particle data file: the [Sparkfx] limits and their reduction by the effects detail, the
// additional effects folder whose INI files come first, the EmitterType and EffectType sections with
// their value tables and materials, and the pools built from what was read.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/app.h"
#include "support/interfaces/gfx.h"
#include "support/material.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/paths.h"
#include "support/strings.h"
#include "support/vector_math.h"
#include "world/Sparkfx/particle_system.h"
#include "world/Sparkfx/value_table.h"

namespace {

constexpr const char* kMain = "Sparkfx";
constexpr int kSectionSize = 64;

// Reductions by effects detail 0 and 1 (2 and above keep the file's values).
// Single-precision factors, as the file's other numbers: a product such as 100 x 0.9 stays at 90.
struct DetailFactors {
    float particles, emitters, effects, distance, holdTime, scatter;
};
constexpr DetailFactors kDetail[2] = {{0.5f, 0.9f, 0.75f, 0.75f, 0.75f, 0.5f},
                                      {0.75f, 1.0f, 1.0f, 0.9f, 0.9f, 0.75f}};

// Null means no reduction, so callers test the result before they scale anything. A negative
// detail counts as 0.
const DetailFactors* detailFactors(int32_t detail) {
    return detail <= 0 ? &kDetail[0] : detail == 1 ? &kDetail[1] : nullptr;
}

// The smallest whole number not below value x factor, for a value already within 0 .. 32767.
int32_t reduce(int32_t value, float factor) {
    // Rounding up keeps a count above 0 from being reduced to nothing: 1 x 0.5 gives 1, and 5 x
    // 0.75 gives 4.
    return static_cast<int32_t>(std::ceil(static_cast<double>(value) * static_cast<double>(factor)));
}

// An int16 key: limited to 0 .. 32767 before it is converted (a negative count is none).
int32_t countKey(IniFile& ini, const char* key, int32_t defaultValue) {
    const int32_t v = ini.iniGetInt(kMain, key, defaultValue);
    return std::clamp(v, 0, 32767);
}

// The test is written this way round so that a NaN, which fails the comparison, also gives the
// minimum.
float atLeast(float value, float minimum) { return value >= minimum ? value : minimum; }

void readVector(IniFile& ini, const char* section, const char* key, float out[3]) {
    const Vec3 v = ini.iniGetVec3(section, key);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// A byte comparison of everything before materialId, padding included. It relies on both records
// having been zeroed before they were filled, as loadMaterial does; leftover bytes would make
// equal materials look different.
bool sameMaterial(const MaterialDefinition& a, const MaterialDefinition& b) {
    return std::memcmp(&a, &b, offsetof(MaterialDefinition, materialId)) == 0;
}

}  // namespace

// The order of the steps matters. The limits come first because an emitter type's ring is cut to
// maxParticlesPerEmitter_, the emitter types come before the effects because effect elements look
// them up by name, and the pools are built last from the result. The previous data is unloaded at
// the very start, so a file that is not found returns 0 with nothing of the old set left.
int32_t ParticleSystem::ptsLoadSparkfxData(const char* fileName, int32_t effectsDetail) {
    ptsUnloadSparkfxData();
    if (fileName == nullptr || !fileExists(fileName, 0)) {
        dbgPrint("...Particle System %s not found!", logText(fileName));
        dbgPrint("...the flight goes on without particle effects (%s cannot be read): no smoke, fire or "
                 "explosions",
                 logText(fileName));
        return 0;
    }
    IniFile ini(fileName, 0, 0, kIniReadReserve);
    readLimits(ini, effectsDetail);

    // The additional folder's files, counted and listed first: their types come before the main
    // file's, so a name there hides the same name in the main file.
    char folderName[kParticleNameSize];
    ini.iniGetString(kMain, "AdditionalEffectsFolder", "Effects", folderName, sizeof folderName);
    PackedStringBuffer names;
    int32_t fileCount = 0, extraEmitters = 0, extraEffects = 0;
    char folder[kParticleNameSize] = {};
    // An empty folder name, or a path that is no directory, leaves fileCount at 0, and then just
    // the main file is read.
    if (folderName[0] != '\0') {
        const char* app = moduleGlobals().app ? moduleGlobals().app->appGetApplicationDirectory() : nullptr;
        pathJoin(app != nullptr ? app : "", folderName, folder, sizeof folder);
        if (folder[0] != '\0' && pathDirectoryExists(folder))
            fileCount = listAdditionalFiles(folder, &names, &extraEmitters, &extraEffects);
    }
    // Reads the sections of one family from the additional files, in listing order, then the main
    // file's.
    auto readFamily = [&](bool effects, int32_t extra) {
        if (fileCount > 0 && extra > 0) {
            // The listed names are opened from inside the folder, so the current directory is
            // changed for the loop and popped afterwards, but only if the push succeeded. The
            // rewind lets the same list of names serve both the emitter pass and the effect pass.
            const int pushed = dirPush();
            if (pathChangeDirectory(folder)) {
                names.strbufRewind();
                for (int32_t i = 0; i < fileCount && names.strbufHasMore(); ++i, names.strbufNext()) {
                    IniFile extraFile(names.strbufCurrent(), 0, 0, kIniReadReserve);
                    if (effects)
                        readEffectSections(extraFile, effectsDetail);
                    else
                        readEmitterSections(extraFile, effectsDetail);
                }
            }
            if (pushed) dirPop();
        }
        if (effects)
            readEffectSections(ini, effectsDetail);
        else
            readEmitterSections(ini, effectsDetail);
    };

    // The sections of all files are counted before any is read, so the array is allocated once at
    // its largest possible size. With 3 sections in the main file and 2 in the additional ones
    // there are 5 records; if one section is skipped, the array is cut to 4.
    const int32_t emitterSections = ini.iniCountSections("EmitterType%03d") + extraEmitters;
    emitterTypes_.blockArrayAlloc(emitterSections);
    emitterTypesRead_ = 0;
    readFamily(false, extraEmitters);
    // Records a skipped section left free stay at the end; the types are the ones read.
    if (emitterTypesRead_ < emitterTypes_.count()) emitterTypes_.blockArrayTruncate(emitterTypesRead_);

    const int32_t effectSections = ini.iniCountSections("EffectType%03d") + extraEffects;
    effectTypes_.blockArrayAlloc(effectSections);
    effectTypesRead_ = 0;
    readFamily(true, extraEffects);
    if (effectTypesRead_ < effectTypes_.count()) effectTypes_.blockArrayTruncate(effectTypesRead_);

    // Field types are counted; nothing in them is read.
    fieldTypeCount_ = ini.iniCountSections("FieldType%03d");

    buildPools();
    return 1;
}

void ParticleSystem::readLimits(IniFile& ini, int32_t detail) {
    int32_t particles = ini.iniGetInt(kMain, "MaxParticlesPerEmitter", 256);
    // Four vertices and six indices a particle must fit the meshes' 16-bit counts.
    if (particles < 1 || particles > kMaxParticlesPerEmitter) {
        const int32_t limited = std::clamp(particles, 1, kMaxParticlesPerEmitter);
        dbgPrint("Sparkfx: MaxParticlesPerEmitter %d limited to %d", particles, limited);
        particles = limited;
    }
    int32_t emitters = countKey(ini, "MaxEmitters", 64);
    int32_t effects = countKey(ini, "MaxEffects", 0);
    maxFields_ = countKey(ini, "MaxFields", 0);
    // The particle limit is clamped before this point, which keeps reduce within its range and the
    // result at 1 or more. At detail 0, 256 particles become 128 and 64 emitters become 58 (57.6
    // rounded up). The field limit is not reduced.
    if (const DetailFactors* f = detailFactors(detail)) {
        particles = reduce(particles, f->particles);
        emitters = reduce(emitters, f->emitters);
        effects = reduce(effects, f->effects);
    }
    maxParticlesPerEmitter_ = particles;
    maxEmitters_ = emitters;
    maxEffects_ = effects;
}

// Fills the list of names and adds to the two section totals, which the caller must have set to 0.
// The return value is the number of names that may be used: 0 when the folder cannot be entered,
// holds no INI file or the buffer cannot be allocated.
int32_t ParticleSystem::listAdditionalFiles(const char* folder, PackedStringBuffer* names,
                                            int32_t* emitterSections, int32_t* effectSections) {
    int32_t listed = 0;
    const int pushed = dirPush();
    if (pathChangeDirectory(folder)) {
        const int32_t count = pathCountFiles("*.INI");
        if (count > 0 && names->strbufAllocate(count * kParticleNameSize)) {
            // The folder may have gained files since it was counted: the buffer holds what fits, and
            // no more names than were counted are used.
            pathListFiles(names, "*.INI", 1);
            names->strbufRewind();
            for (; listed < count && names->strbufHasMore(); ++listed, names->strbufNext()) {
                IniFile extra(names->strbufCurrent(), 0, 0, kIniReadReserve);
                *emitterSections += extra.iniCountSections("EmitterType%03d");
                *effectSections += extra.iniCountSections("EffectType%03d");
            }
        }
    }
    if (pushed) dirPop();
    return listed;
}

void ParticleSystem::readEmitterSections(IniFile& ini, int32_t detail) {
    const int32_t n = ini.iniCountSections("EmitterType%03d");
    // The additional files are opened again after they were counted, so the number of records
    // bounds the loop too, in case a file has gained sections meanwhile.
    for (int32_t i = 1; i <= n && emitterTypesRead_ < emitterTypes_.count(); ++i) {
        char section[kSectionSize];
        std::snprintf(section, sizeof section, "EmitterType%03d", i);
        EmitterType* record = emitterTypes_.record(emitterTypesRead_);
        // A refused section does not advance emitterTypesRead_, so the next section reuses the
        // record. It is cleared because a refusal over the material comes after most particle
        // fields were written. The name and the frame table are allocated after the last possible
        // refusal, so clearing the record loses neither.
        if (readEmitterSection(ini, section, detail, record))
            ++emitterTypesRead_;
        else
            std::memset(static_cast<void*>(record), 0, sizeof *record);
    }
}

void ParticleSystem::readEffectSections(IniFile& ini, int32_t detail) {
    const int32_t n = ini.iniCountSections("EffectType%03d");
    // The same scheme as for emitter types: effectTypesRead_ is both the next free record and the
    // number read so far, and it runs on from one file to the next.
    for (int32_t i = 1; i <= n && effectTypesRead_ < effectTypes_.count(); ++i) {
        char section[kSectionSize];
        std::snprintf(section, sizeof section, "EffectType%03d", i);
        EffectType* record = effectTypes_.record(effectTypesRead_);
        if (readEffectSection(ini, section, detail, record))
            ++effectTypesRead_;
        else
            std::memset(static_cast<void*>(record), 0, sizeof *record);
    }
}

// Fills one record in three parts: the particles, the emitter and the values derived from both. It
// returns false when the section asks for a higher detail or its material cannot be loaded; the
// caller then clears the record.
bool ParticleSystem::readEmitterSection(IniFile& ini, const char* s, int32_t detail, EmitterType* out) {
    // A section with EffectLevel 2 is skipped at detail 0 and 1 and read from detail 2 up.
    if (ini.iniGetInt(s, "EffectLevel", 0) > detail) return false;
    std::memset(static_cast<void*>(out), 0, sizeof *out);

    // The particles.
    ParticleType& p = out->particle;
    p.updateType = iniGetParticleKeyword(ini, s, "ParticleUpdateType", kUpdateTypeWords, 4);
    p.renderType = iniGetParticleKeyword(ini, s, "ParticleRenderType", kRenderTypeWords, 9);
    p.randomOrientation = ini.iniGetBool(s, "ParticleRandomOrientation", 1);
    p.frameCount = 1;
    p.animationScale = 1.0f;
    if (p.renderType == kRenderAnimatedSprite) {
        // At least one cell, so that the frame of an age is always a cell of the table.
        p.frameCount = std::clamp(ini.iniGetInt(s, "ParticleNumAnimationFrame", 1), 1, 32767);
        p.animationScale = ini.iniGetFloat(s, "ParticleAnimationScale", 1.0f);
    }
    // A missing key gives 0 and so becomes 0.01 s. The ring size below is worked out from this
    // life.
    p.lifeTime = atLeast(ini.iniGetFloat(s, "ParticleLifeTime", 0.0f), 0.01f);
    p.lifeTimeDeviation = ini.iniGetFloat(s, "ParticleLifeTimeDeviation", 0.0f);
    p.weight = ini.iniGetFloat(s, "ParticleWeight", 0.0f);
    p.randomness = ini.iniGetFloat(s, "ParticleRandomness", 0.0f);
    p.dragFactor = ini.iniGetFloat(s, "ParticleDragFactor", 0.0f);
    p.inheritence = ini.iniGetFloat(s, "ParticleInheritence", 1.0f);
    p.windFactor = ini.iniGetFloat(s, "ParticleWindFactor", 0.0f);
    readColorTable(ini, s, "ParticleColor", &p.color);
    readScalarTable(ini, s, "ParticleSize", &p.size);
    float fade[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The colour goes through a local array, so without the key tailFade keeps the zeros from the
    // memset.
    if (iniGetColor4(fade, &ini, s, "ParticleTailFade"))
        for (int i = 0; i < 4; ++i) p.tailFade[i] = fade[i];
    char materialSection[kParticleNameSize];
    ini.iniGetString(s, "TextureMaterial", "", materialSection, sizeof materialSection);
    // The type borrows this pointer. The materials_ list owns the material, and other types may
    // share it.
    p.material = loadMaterial(ini, materialSection);
    if (p.material == nullptr) return false;

    // The emitter.
    out->name = ini.iniGetStringDup(s, "Name");
    out->emissionType = iniGetParticleKeyword(ini, s, "EmissionType", kEmissionTypeWords, 5);
    out->updateType = iniGetParticleKeyword(ini, s, "UpdateType", kUpdateTypeWords, 4);
    out->lifeTime = ini.iniGetFloat(s, "LifeTime", 0.0f);
    out->lifeTimeDeviation = ini.iniGetFloat(s, "LifeTimeDeviation", 0.0f);
    const float distance = ini.iniGetFloat(s, "MaxVisibleDistance", 0.0f);
    // Kept squared so that updateEmitter can compare it with a squared distance without taking a
    // root. A missing key gives 0, which ends the emitter at any distance above 0.
    out->visibleDistanceSquared = distance * distance;
    // The factor scales the squared distance, so 0.75 shortens the real range to about 0.87 of the
    // file's value.
    if (const DetailFactors* f = detailFactors(detail))
        out->visibleDistanceSquared = out->visibleDistanceSquared * f->distance;
    out->weight = ini.iniGetFloat(s, "Weight", 0.0f);
    out->randomness = ini.iniGetFloat(s, "Randomness", 0.0f);
    out->dragFactor = ini.iniGetFloat(s, "DragFactor", 0.0f);
    out->inheritence = ini.iniGetFloat(s, "Inheritence", 1.0f);
    out->baseSizeDeviation = ini.iniGetFloat(s, "BaseSizeDeviation", 0.0f);
    out->positiveZOnly = ini.iniGetBool(s, "PositiveZOnly", 0);
    out->zeroVelocityZ = ini.iniGetBool(s, "ZeroVelocityZ", 0);
    out->positionHeightOffset = ini.iniGetFloat(s, "PositionHeightOffset", 0.0f);
    ParticleLight& light = out->light;
    light.axis = -1;
    light.enabled = ini.iniGetBool(s, "HasLightSource", 0);
    if (light.enabled) {
        iniGetColor3(light.color, &ini, s, "LightColor");
        light.range = ini.iniGetFloat(s, "LightRange", 0.0f);
        readVector(ini, s, "LightSrcOffset", light.offset);
        const char* axes[3] = {"SubLightSourceX", "SubLightSourceY", "SubLightSourceZ"};
        // The first axis that is set wins, so X goes before Y and Y before Z. With none set, the
        // axis stays -1 and no distance is read.
        for (int a = 0; a < 3 && light.axis < 0; ++a)
            if (ini.iniGetBool(s, axes[a], 0)) light.axis = a;
        if (light.axis >= 0) light.pairDistance = ini.iniGetFloat(s, "SubLightSrcDist", 0.0f);
    }
    // Despite its name, this is the time in seconds from one particle to the next: emitParticle
    // loads it into the emission timer. The minimum keeps the division below finite and makes each
    // pass of the emission loop use up some time.
    out->emissionRate = atLeast(ini.iniGetFloat(s, "EmissionRate", 0.0f), 0.001f);
    ini.iniGetTriple(s, "EmissionVolume", out->emissionVolume);
    readVectorTable(ini, s, "EmissionVelocity", &out->emissionVelocity);
    readScalarTable(ini, s, "RadialVelocity", &out->radialVelocity);

    // Derived: the ring this type needs (by the longer life for ribbons, which join every particle
    // back to the emitter), its vertex format and the atlas cells.
    const bool connected = p.renderType == kRenderConnectedLine || p.renderType == kRenderConnectedSprite ||
                           p.renderType == kRenderConnectedHorizontalSprite;
    // Without ribbons, an emitter that lives 1 s with particles of 5 s needs room for just 1 s of
    // emission, since it stops before the first particle dies. A ribbon type with the same lives
    // takes the longer one, 5 s.
    float t = p.lifeTime;
    if (connected)
        t = out->lifeTime > p.lifeTime ? out->lifeTime : p.lifeTime;
    else if (out->lifeTime > 0.0f && out->lifeTime < p.lifeTime)
        t = out->lifeTime;
    // In single precision, as the file's numbers: 2 s at 0.1 s a particle is 25 particles, not 24.99.
    const float capacity = t * 1.25f / out->emissionRate + 1.0f;
    // Compared as a float before the conversion, so a huge quotient ends at the limit instead of
    // overflowing the integer: 60 s at 0.001 s a particle asks for about 75,001. The 1 added above
    // keeps the ring from being empty.
    out->capacity = capacity < static_cast<float>(maxParticlesPerEmitter_) ? static_cast<int32_t>(capacity)
                                                                           : maxParticlesPerEmitter_;
    largestParticleCount_ = std::max(largestParticleCount_, out->capacity);
    out->primitiveKind =
        p.renderType == kRenderLine || p.renderType == kRenderStreak || p.renderType == kRenderConnectedLine
            ? kVertexLine
            : kVertexColorTex1;
    if (p.renderType == kRenderAnimatedSprite) {
        p.frames = static_cast<AnimationFrame*>(modAlloc(sizeof(AnimationFrame) * p.frameCount));
        if (p.frames == nullptr) {
            dbgPrint("Unable to allocate block memory of size %d!", p.frameCount);
            // Without the table the type goes on as a plain sprite with one frame. The vertex
            // format chosen above still fits, because both sprite kinds use the same one.
            p.frameCount = 1;
            p.renderType = kRenderSprite;
        } else {
            // The cells run along u and then move on by one step in v. With a scale of 0.25,
            // frames 0 to 3 have u 0, 0.25, 0.5 and 0.75 at v 0, and frame 4 is at u 0, v 0.25.
            float u = 0.0f, v = 0.0f;
            for (int32_t i = 0; i < p.frameCount; ++i) {
                if (u >= 1.0f) {
                    u = 0.0f;
                    v += p.animationScale;
                }
                p.frames[i] = {u, v};
                u += p.animationScale;
            }
        }
    }
    return true;
}

bool ParticleSystem::readEffectSection(IniFile& ini, const char* s, int32_t detail, EffectType* out) {
    std::memset(static_cast<void*>(out), 0, sizeof *out);
    char name[kParticleNameSize];
    ini.iniGetString(s, "Name", "", name, sizeof name);
    int32_t elements = 0;
    char key[128];
    // Elements are numbered from 01 and the first missing ElementType ends the list: with 01, 02
    // and 04 in the file, two are read. Elements beyond kMaxEffectElements are ignored.
    while (elements < kMaxEffectElements) {
        std::snprintf(key, sizeof key, "Element[%02d].ElementType", elements + 1);
        if (!ini.iniKeyExists(s, key)) break;
        ++elements;
    }
    const DetailFactors* f = detailFactors(detail);
    int32_t kept = 0;
    for (int32_t i = 0; i < elements; ++i) {
        // Each call writes into the same buffer, so the returned key is valid only until the next
        // call.
        auto k = [&](const char* part) {
            std::snprintf(key, sizeof key, "Element[%02d].%s", i + 1, part);
            return key;
        };
        // Kept elements are packed from index 0. One whose emitter type is not found does not
        // advance the count, so the next element takes its place.
        EffectElement& e = out->elements[kept];
        e = EffectElement{};
        e.elementType = iniGetParticleKeyword(ini, s, k("ElementType"), kElementTypeWords, 3);
        char element[kParticleNameSize];
        ini.iniGetString(s, k("ElementName"), "", element, sizeof element);
        e.startTime = ini.iniGetFloat(s, k("StartTime"), 0.0f);
        e.startTimeDeviation = ini.iniGetFloat(s, k("StartTimeDeviation"), 0.0f);
        e.ejectTime = ini.iniGetFloat(s, k("EjectTime"), 0.0f);
        e.ejectTimeDeviation = ini.iniGetFloat(s, k("EjectTimeDeviation"), 0.0f);
        e.scatterCount = ini.iniGetInt(s, k("ScatterCount"), 0);
        ini.iniGetTriple(s, k("ScatterVolume"), e.scatterVolume);
        readVector(ini, s, k("ScatterVelocity"), e.scatterVelocity);
        readVector(ini, s, k("ScatterVelocityBias"), e.scatterVelocityBias);
        e.emitterType = findByName(element, false);
        if (e.emitterType < 0) {
            dbgPrint("Effect %s, element %d, %s not found!", name, i, element);
            continue;
        }
        // Only the time after the start is shortened: at detail 0, a start of 2 s and an eject
        // time of 10 s give 2 + 8 x 0.75 = 8 s. A scatter count of 5 becomes 3.
        if (f != nullptr) {
            // An eject time of 0 or less means "while the effect is restarted" and stays so.
            if (e.ejectTime > 0.0f) e.ejectTime = e.startTime + (e.ejectTime - e.startTime) * f->holdTime;
            if (e.scatterCount > 0) e.scatterCount = reduce(e.scatterCount, f->scatter);
        }
        // The effect can be seen as far as its farthest-reaching emitter. These distances already
        // carry the detail factor, so it is not applied a second time.
        const float d = emitterTypes_.record(e.emitterType)->visibleDistanceSquared;
        out->visibleDistanceSquared = std::max(out->visibleDistanceSquared, d);
        ++kept;
    }
    // The name is duplicated after this test, so a refused effect leaves no string behind when the
    // caller clears its record.
    if (kept == 0) return false;
    out->name = strDuplicate(name);
    out->elementCount = kept;
    return true;
}

// Returns a material owned by materials_, or null when the memory, the loading or the list fails.
// Equal definitions share one material, so callers must not free what they get; freeTypes does
// that.
MaterialDefinition* ParticleSystem::loadMaterial(IniFile& ini, const char* section) {
    auto* material = static_cast<MaterialDefinition*>(modAlloc(sizeof(MaterialDefinition)));
    if (material == nullptr) return nullptr;
    std::memset(static_cast<void*>(material), 0, sizeof *material);
    GfxInterface* g = gfx();
    // Without a graphics interface the definition is still read from the file, but it is not
    // registered.
    const int loaded =
        g != nullptr ? g->gfxLoadMaterial(material, &ini, section) : mtlReadMaterial(material, &ini, section);
    if (!loaded) {
        releaseMaterialTextures(material);
        modFree(material);
        return nullptr;
    }
    for (ListNode* node = materials_.first(); node != nullptr; node = node->next) {
        auto* kept = static_cast<MaterialDefinition*>(node->data);
        if (sameMaterial(*kept, *material)) {
            // The copy's textures are the kept material's too: its uses go back.
            releaseMaterialTextures(material);
            modFree(material);
            return kept;
        }
    }
    if (!materials_.listAppend(material)) {
        releaseMaterialTextures(material);
        modFree(material);
        return nullptr;
    }
    // Registration comes last, so a duplicate, or a material that the list could not take, is not
    // registered.
    if (g != nullptr) g->gfxRegisterMaterial(material);
    return material;
}

void ParticleSystem::releaseMaterialTextures(MaterialDefinition* material) {
    GfxInterface* g = gfx();
    // The clamp keeps the loop inside the stages array whatever count was read.
    const int n = std::clamp(static_cast<int>(material->stageCount), 0, kMaterialMaxStages);
    for (int i = 0; i < n; ++i) {
        TextureStage& stage = material->stages[i];
        if (stage.textureIndex >= 0 && g != nullptr) g->gfxReleaseTexture(stage.textureIndex);
        // With the index at -1, a second call for the same material gives back no texture twice.
        stage.textureIndex = -1;
    }
}

// The names must match exactly, including case, and the first match wins. That makes the reading
// order decide between two types of the same name. A null, empty or unknown name gives -1, which
// readEffectSection takes as a missing emitter type.
int32_t ParticleSystem::findByName(const char* name, bool effects) const {
    if (name == nullptr || name[0] == '\0') return -1;
    const int32_t n = effects ? effectTypes_.count() : emitterTypes_.count();
    for (int32_t i = 0; i < n; ++i) {
        const char* typeName = effects ? effectTypes_.record(i)->name : emitterTypes_.record(i)->name;
        if (typeName != nullptr && std::strcmp(typeName, name) == 0) return i;
    }
    return -1;
}

// The names and frame tables go before the arrays, whose records hold the pointers to them.
// Materials are freed through their list and not through the types, because several types may
// point to one material and it would be freed more than once. The list is cleared after the walk,
// which still needs the nodes.
void ParticleSystem::freeTypes() {
    for (int32_t i = 0; i < emitterTypes_.count(); ++i) {
        EmitterType* t = emitterTypes_.record(i);
        strFree(&t->name);
        modFree(t->particle.frames);
        t->particle.frames = nullptr;
    }
    emitterTypes_.blockArrayFree();
    for (int32_t i = 0; i < effectTypes_.count(); ++i) strFree(&effectTypes_.record(i)->name);
    effectTypes_.blockArrayFree();
    for (ListNode* node = materials_.first(); node != nullptr; node = node->next) {
        auto* material = static_cast<MaterialDefinition*>(node->data);
        releaseMaterialTextures(material);
        modFree(material);
    }
    materials_.listClear();
    emitterTypesRead_ = effectTypesRead_ = 0;
    fieldTypeCount_ = 0;
}
