/*
 * Runs the aircraft module through its life: attach reads the settings and type list, load gathers
 * what one flight needs, the render hooks frame each drawn picture, and unload and detach undo the
 * work. The flight's interfaces, handles and options live in the shared AircraftModuleValues,
 * which load fills and unload resets, while the type list and the loaded_ flag stay in the type
 * object. Afterburner flames share one batch: load writes its constant part, preRender empties it
 * and postRender draws what the frame has put in. An interface that is absent only skips the steps
 * that need it, so load still succeeds.
 */
#include "objects/Planemodel/aircraft_module_type.h"

#include "objects/Planemodel/cockpit/cockpit_sounds.h"
#include "objects/Planemodel/cockpit/gunsight.h"

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/force_feedback_effects.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/typedata/input_object.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/env.h"
#include "support/interfaces/ffb.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/im.h"
#include "support/interfaces/light.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/render_mesh.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

AircraftModuleType g_type;
// Set from attach to detach. g_type exists all the time, so this pointer is what tells whether the
// module is attached.
AircraftModuleType* g_current = nullptr;

// Light kind 2: the module light of the cockpit.
constexpr int kModuleLightKind = 2;
// The flame batch's vertices: position, colour r g b a, one texture pair.
constexpr int kFlameVertexFloats = 9;

// The static part of the flame batch: quads of four vertices with their texture corners and two
// triangles each, as many as both buffers hold.
int32_t fillFlameQuads(RenderMesh* mesh) {
    // A mesh without its buffers, or with 4 vertices or fewer, yields 0 quads.
    if (mesh == nullptr || mesh->vertices == nullptr || mesh->indices == nullptr || mesh->vertexCount <= 4)
        return 0;
    // The scarcer buffer decides: 100 vertices allow 25 quads, but 120 indices only 20, so 20 are
    // filled.
    const int32_t quads =
        mesh->vertexCount / 4 < mesh->indexCount / 6 ? mesh->vertexCount / 4 : mesh->indexCount / 6;
    auto* v = static_cast<float*>(mesh->vertices);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t q = 0; q < quads; ++q) {
        for (int k = 0; k < 4; ++k) {
            float* vertex = v + (q * 4 + k) * kFlameVertexFloats;
            // Floats 0 to 6 of the vertex, position and colour, are left unwritten, since only the
            // texture pair stays the same from frame to frame.
            vertex[7] = corners[k][0];
            vertex[8] = corners[k][1];
        }
        // Each quad's triangles are shifted to its own four vertices: quad 2 gets the indices 8,
        // 9, 10, 8, 10, 11.
        for (int k = 0; k < 6; ++k) mesh->indices[q * 6 + k] = static_cast<uint16_t>(q * 4 + triangles[k]);
    }
    return quads;
}

// The options are first put back to their defaults, so without OPT, or when it gives no ini file,
// nothing from an earlier flight remains.
void readOptions(AircraftOptions& o) {
    ImInterface* im = moduleGlobals().im;
    OptInterface* opt = nullptr;
    o = AircraftOptions{};
    if (!imGet(im, "OPT", &opt)) return;
    IniFile* ini = nullptr;
    if (opt->optGetOptions(&ini) && ini != nullptr) {
        const char* g = "GameplayOptions";
        o.flightModel = ini->iniGetInt(g, "FlightModel", 0);
        o.weaponEffectiveness = ini->iniGetInt(g, "WeaponEffectiveness", 0);
        o.avionics = ini->iniGetInt(g, "Avionics", 0);
        o.blackout = ini->iniGetInt(g, "Blackout", 0);
        o.ammoUsage = ini->iniGetInt(g, "AmmoUsage", 0);
        o.fuelUsage = ini->iniGetInt(g, "FuelUsage", 0);
        o.collision = ini->iniGetInt(g, "Collision", 0);
        o.landing = ini->iniGetInt(g, "Landing", 0);
        o.targeting = ini->iniGetInt(g, "Targeting", 0);
        o.hudDisplay = ini->iniGetInt(g, "HUDDisplay", 0);
        o.enemySkill = ini->iniGetInt(g, "EnemySkill", 0);
        const char* v = "GraphicsOptions";
        o.cockpitReflection = ini->iniGetInt(v, "CockpitReflection", 0);
        o.cockpitMirrors = ini->iniGetInt(v, "CockpitMirrors", 0);
        o.effectsDetail = ini->iniGetInt(v, "EffectsDetail", 0);
        o.effectsDetailB = ini->iniGetInt(v, "EffectsDetail", 0);
        o.shadow = ini->iniGetInt(v, "Shadow", 0);
        o.displayDepth = ini->iniGetInt(v, "DisplayDepth", 0);
        // A display of less than 24 bits turns the reflection off whatever the player chose; with
        // a depth of 16, CockpitReflection 1 becomes 0.
        if (o.displayDepth < 24) o.cockpitReflection = 0;
        o.forceAIPilot = ini->iniGetBool("MiscOptions", "ForceAIPilot", 0);
        // The ini file belongs to OPT, so it goes back before the interface itself is released.
        opt->optReleaseOptions(&ini);
    }
    imRelease(im, "OPT", &opt);
}

}  // namespace

AircraftModuleType& aircraftModuleType() { return g_type; }

AircraftModuleType* currentAircraftType() { return g_current; }

// The current pointer is set before the settings are read and stays set even when the reading
// fails.
int AircraftModuleType::attach() {
    g_current = this;
    return typeList_.readModuleSettings();
}

// This ends no flight by itself: the flight's interfaces, batch and light are given back only by
// unload.
void AircraftModuleType::detach() {
    typeList_.releaseTypeList();
    forceFeedbackEffects().freeEffectNames();
    g_current = nullptr;
}

int AircraftModuleType::load() {
    // A second load without an unload between them first releases the old flight; the reset below
    // would otherwise overwrite its pointers and leak what they refer to.
    if (loaded_) unload();
    AircraftModuleValues& m = aircraftModule();
    m = AircraftModuleValues{};
    ImInterface* im = moduleGlobals().im;
    // 1.
    inputModuleLoad();
    objectModuleState().systemFactory = CreateSystem;
    ObjectModuleState& s = objectModuleState();
    // 2.
    imGet(im, "FLT", &m.flt);
    imGet(im, "TXT", &m.txt);
    imGet(im, "FFB", &m.ffb);
    // 3.
    typeList_.resetTypesForFlight();
    // The const is cast away because the afterburner material is handed over by address, to have
    // its textures loaded and to be used by the flame batch. The batch points into these settings,
    // so they must outlive it.
    AircraftModuleSettings& settings = const_cast<AircraftModuleSettings&>(typeList_.settings());
    // 4. The afterburner flames' batch.
    if (s.gfx != nullptr) {
        s.gfx->gfxLoadMaterialTextures(&settings.effects.afterburnerMaterial);
        m.flameBatch = s.gfx->gfxCreateMesh(settings.light.maxVertexCount, settings.light.maxIndexCount,
                                            kVertexColorTex1);
        if (m.flameBatch != nullptr) {
            RenderMesh* mesh = nullptr;
            m.flameBatch->meshGetRecord(&mesh);
            if (mesh != nullptr) {
                mesh->kind = kMeshKindIndexed;
                mesh->material = &settings.effects.afterburnerMaterial;
                // flameQuads is the batch's capacity for the flight; it stays at its reset value
                // when there is no mesh record.
                m.flameQuads = fillFlameQuads(mesh);
            }
        }
        // 5.
        m.light = s.gfx->gfxCreateLight(kModuleLightKind);
        LightRecord* record = nullptr;
        if (m.light != nullptr) m.light->lightGetRecord(&record);
        if (record != nullptr) {
            record->specularOn = 0;
            record->unused = 0;
        }
    }
    // 6. The text table, the force-feedback effects of the flight's device (the seeker tone and
    // gunsight below).
    if (m.txt != nullptr && !strIsEmpty(settings.textFile))
        m.textLoaded = m.txt->txtLoadTextFile(settings.textFile) != 0;
    forceFeedbackEffects().readEffectNames(settings.forceFeedbackEffects);
    forceFeedbackEffects().findEffects(m.ffb);
    // 7. Sound, effect and emitter types.
    if (s.snd != nullptr)
        for (int i = 0; i < kAircraftSoundCount; ++i)
            m.soundTypes[i] = strIsEmpty(settings.baseSounds.sounds[i].name)
                                  ? -1
                                  : s.snd->sndFindSoundType(settings.baseSounds.sounds[i].name);
    if (s.pts != nullptr) {
        const ModuleEffects& e = settings.effects;
        // Here only a null name gives -1; an empty one is still looked up, whereas for the sounds
        // above an empty name gives -1.
        auto effect = [&](const char* name) { return name != nullptr ? s.pts->ptsFindEffectType(name) : -1; };
        auto emitter = [&](const char* name) {
            return name != nullptr ? s.pts->ptsFindEmitterType(name) : -1;
        };
        m.effects.smoke = effect(e.smokeEffect);
        m.effects.fuelFire = effect(e.fuelFireEffect);
        m.effects.engineFire = effect(e.engineFireEffect);
        m.effects.waterSplash = effect(e.waterSplashEffect);
        m.effects.fuelLeak = emitter(e.fuelLeakEmitter);
        m.effects.contrail = emitter(e.contrailEmitter);
    }
    seekerTone().loadSounds(settings.growlSound, settings.growlLockSound);
    gunsightDrawer().copyMaterial(settings.gunsightMaterial);
    // 8.
    readOptions(m.options);
    // 9.
    if (s.obj != nullptr) {
        m.friendly = s.obj->objGetStatusFlags("FRIENDLY");
        m.enemy = s.obj->objGetStatusFlags("ENEMY");
        m.neutral = s.obj->objGetStatusFlags("NEUTRAL");
        // The union of the three side masks lets a status word be tested for, or stripped of, its
        // side in one operation.
        m.sides = m.friendly | m.enemy | m.neutral;
        m.decoyType = s.obj->objFindObjectType("Decoymodel");
        m.counterMeasureGroup = s.obj->objFindObjectGroup("CounterMeasureGroup");
    }
    loaded_ = true;
    return 1;
}

// Without a loaded flight this does nothing and still reports 1, so a repeated call is harmless.
int AircraftModuleType::unload() {
    if (!loaded_) return 1;
    AircraftModuleValues& m = aircraftModule();
    ObjectModuleState& s = objectModuleState();
    ImInterface* im = moduleGlobals().im;
    cockpitSounds().bind(nullptr, nullptr);
    gunsightDrawer().bind(nullptr, nullptr);
    seekerTone().releaseSounds();
    // textLoaded limits this to a table that was really loaded. It has to come before TXT is
    // released below.
    if (m.txt != nullptr && m.textLoaded) m.txt->txtUnloadTextFile(typeList_.settings().textFile);
    m.textLoaded = false;
    if (s.gfx != nullptr) {
        if (m.flameBatch != nullptr) s.gfx->gfxReleaseMesh(&m.flameBatch);
        if (m.light != nullptr) s.gfx->gfxReleaseLight(&m.light);
    }
    // Cleared here as well, because the releases above are skipped when there is no graphics
    // interface.
    m.flameBatch = nullptr;
    m.light = nullptr;
    // Follows the batch's release, since the batch's material lies in the type list's settings.
    typeList_.releaseFlightData();
    if (m.ffb != nullptr) imRelease(im, "FFB", &m.ffb);
    if (m.txt != nullptr) imRelease(im, "TXT", &m.txt);
    if (m.flt != nullptr) imRelease(im, "FLT", &m.flt);
    inputModuleUnload();
    // Comes last, as the releases above take their pointers from these values.
    m = AircraftModuleValues{};
    loaded_ = false;
    return 1;
}

// The result is the caller's own pointer, not the list; null in gives null out. The list is stored
// as its base class, so the caller's variable must be an ObjectTypeList pointer.
void* AircraftModuleType::getTypeList(void* value) {
    if (value != nullptr) *static_cast<ObjectTypeList**>(value) = &typeList_;
    return value;
}

GameObject* AircraftModuleType::createObject(const void* params) {
    if (params == nullptr) return nullptr;
    auto* record = static_cast<ObjectCreateParams*>(const_cast<void*>(params));
    // Must precede initObject, which receives the same record with the type filled in. That write
    // is why the const is cast away.
    typeList_.loadType(record);
    auto* aircraft = new Aircraft;
    if (aircraft == nullptr) return nullptr;
    aircraft->initObject(record);
    return aircraft;
}

// Ending the object is left to destroyObject; nothing is deleted here. The caller's pointer is
// cleared so that it can't be used again, and a null one gives 0.
int AircraftModuleType::deleteObject(GameObject** object) {
    if (object == nullptr || *object == nullptr) return 0;
    (*object)->destroyObject();
    *object = nullptr;
    return 1;
}

void AircraftModuleType::preRender() {
    objectModulePreRender();
    AircraftModuleValues& m = aircraftModule();
    ObjectModuleState& s = objectModuleState();
    m.camera = s.camera;
    if (m.camera != nullptr) {
        // Without a camera the position of the last frame that had one is kept; the same goes for
        // the altitude and light level without ENV.
        m.camera->cameraGetPosition(m.cameraPosition);
    }
    if (s.env != nullptr) {
        m.contrailAltitude = s.env->envGetContrailAltitude();
        m.lightLevel = s.env->envGetLightLevel();
    }
    // Falls linearly as the light level rises: level 0 gives 1.0, level 0.4 gives 0.8 and level 1
    // gives 0.5.
    m.lightFactor = 1.0f - 0.5f * m.lightLevel;
    if (m.flameBatch != nullptr) {
        RenderMesh* mesh = nullptr;
        m.flameBatch->meshGetRecord(&mesh);
        // Only the counts are reset, here and in flameDrawn; the texture corners and indices
        // written by load stay valid for the new frame.
        if (mesh != nullptr) mesh->primitiveCount = 0;
    }
    m.flameDrawn = 0;
}

void AircraftModuleType::postRender() {
    AircraftModuleValues& m = aircraftModule();
    // A frame without flames costs no draw call.
    if (m.flameBatch == nullptr || m.flameDrawn < 1) return;
    // The flames' positions change with each frame, so the bounds are renewed before the draw.
    m.flameBatch->meshUpdateBounds();
    m.flameBatch->meshDraw();
}

// Nothing is left for a second pass, as the flame batch is already drawn in postRender.
void AircraftModuleType::postRenderSecond() {}
