// objectModuleLoad and objectModuleUnload: the per-flight set-up of the framework's module state;
// objectModulePreRender: the frame's camera.
#include "objects/module_state.h"

#include <cstring>

#include "support/interfaces/env.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/im.h"
#include "support/interfaces/light.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"

namespace {

// Light kind 1, the point light the objects share.
constexpr int kSharedLightKind = 1;

// The type is found by name and gets the address of the list pointer to fill in. Without OBJ the
// pointer keeps its old value.
void typeList(ObjInterface* obj, const char* typeName, void** list) {
    if (obj == nullptr) return;
    obj->objTypeCommand(obj->objFindObjectType(typeName), list);
}

}  // namespace

void objectModuleLoad() {
    // The services are fetched first because the steps below call them, and statusFlagsInit reads
    // OBJ from this same state.
    ObjectModuleState& s = objectModuleState();
    ImInterface* im = moduleGlobals().im;
    imGet(im, "GFX", &s.gfx);
    imGet(im, "PTS", &s.pts);
    imGet(im, "SND", &s.snd);
    imGet(im, "OBJ", &s.obj);
    imGet(im, "WLD", &s.wld);
    imGet(im, "ENV", &s.env);
    imGet(im, "TER", &s.ter);
    imGet(im, "MSN", &s.msn);
    imGet(im, "MSG", &s.msg);
    imGet(im, "NET", &s.net);

    typeList(s.obj, "Roundmodel", &s.bulletTypeList);
    typeList(s.obj, "Rocketmodel", &s.missileTypeList);

    // The state outlives a flight, so the start record and the scratch records are reset here lest
    // a new flight see the last one's contents.
    s.effectStart = EffectStartRecord{};
    s.effectStart.scale = 1.0f;
    std::memset(s.scratchA, 0, sizeof s.scratchA);
    std::memset(s.scratchB, 0, sizeof s.scratchB);
    std::memset(s.scratchC, 0, sizeof s.scratchC);

    // Without OBJ these numbers keep what they had, which is -1 until a first load.
    if (s.obj != nullptr) {
        s.aircraftGroup = s.obj->objFindObjectGroup("AircraftGroup");
        s.landfixtureGroup = s.obj->objFindObjectGroup("LandfixtureGroup");
        s.missileGroup = s.obj->objFindObjectGroup("MissileGroup");
        s.cannonroundType = s.obj->objFindObjectType("Cannonround");
        s.shellGroup = s.obj->objFindObjectGroup("ShellGroup");
    }
    // This is outside the test above on purpose: without OBJ it sets the bits to 0, so that no
    // flags of an earlier flight remain.
    statusFlagsInit();

    s.settings.componentDebris.load();
    s.settings.systemDebris.load();
    s.settings.shrapnelDebris.load();

    if (s.env != nullptr) {
        s.gravity = s.env->envGetGravity();
        float g[3] = {0.0f, 0.0f, 0.0f};
        // The result is read through the returned pointer and not from g, since the two need not
        // be the same. A null leaves gravityVector as it was.
        if (const float* v = s.env->envGetGravityVector(g)) s.gravityVector = Vec3{v[0], v[1], v[2]};
    }

    if (s.gfx != nullptr) {
        s.light = s.gfx->gfxCreateLight(kSharedLightKind);
        // The pointer starts null and is tested after the call, so nothing is written when no
        // record is given.
        LightRecord* record = nullptr;
        if (s.light != nullptr) s.light->lightGetRecord(&record);
        if (record != nullptr) {
            record->specularOn = 0;
            record->unused = 0;
        }
    }
    s.settings.effects.resolve();
}

void objectModuleUnload() {
    ObjectModuleState& s = objectModuleState();
    ImInterface* im = moduleGlobals().im;
    // The light goes back through GFX, so this must happen before GFX itself is released. Clearing
    // the pointer afterwards keeps a second unload from releasing it again.
    if (s.gfx != nullptr && s.light != nullptr) s.gfx->gfxReleaseLight(&s.light);
    s.light = nullptr;
    // The services are released in exactly the reverse order of objectModuleLoad, from NET back to
    // GFX. NET is tested first because it is null without a network module.
    if (s.net != nullptr) imRelease(im, "NET", &s.net);
    imRelease(im, "MSG", &s.msg);
    imRelease(im, "MSN", &s.msn);
    imRelease(im, "TER", &s.ter);
    imRelease(im, "ENV", &s.env);
    imRelease(im, "WLD", &s.wld);
    imRelease(im, "OBJ", &s.obj);
    imRelease(im, "SND", &s.snd);
    imRelease(im, "PTS", &s.pts);
    imRelease(im, "GFX", &s.gfx);
    // The flight's cameras go with it.
    s.camera = nullptr;
}

// The camera is fetched anew for each frame, so a camera changed between frames is picked up here
// and a missing one gives null.
void objectModulePreRender() {
    ObjectModuleState& s = objectModuleState();
    s.camera = s.gfx != nullptr ? s.gfx->gfxGetCamera() : nullptr;
}
