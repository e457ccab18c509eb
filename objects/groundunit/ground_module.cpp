/*
 * Holds one set of values that the ground-unit code shares through groundModule(), filled at three
 * different rates. The aim tables come with the module file, the type list, wreck ids and options
 * with each flight, and the camera and light with each drawn frame. Gun flashes and sight ranges
 * therefore use the light of the last frame prepared.
 */
#include "objects/groundunit/ground_module.h"

#include <cmath>
#include <cstdio>

#include "objects/game_object_data.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/env.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/opt.h"
#include "support/module_globals.h"

namespace {

GroundModuleValues g_values;

}  // namespace

GroundModuleValues& groundModule() { return g_values; }

void readWeaponAITables(IniFile& ini) {
    readGameObjectData(ini);
    char key[32];
    for (int i = 1; i <= kAimQualitySteps; ++i) {
        // Keys count from 01 while the arrays count from 0: "LeadAmount[01]" goes to index 0 and
        // "[10]" to index 9.
        std::snprintf(key, sizeof key, "LeadAmount[%02d]", i);
        const float lead = ini.iniGetFloat("WeaponAI", key, 0.0f);
        std::snprintf(key, sizeof key, "AimOffset[%02d]", i);
        const float offset = ini.iniGetFloat("WeaponAI", key, 0.0f);
        g_values.leadAmount[i - 1] = std::isfinite(lead) ? lead : 0.0f;
        g_values.aimOffset[i - 1] = std::isfinite(offset) ? offset : 0.0f;
    }
}

void groundModuleLoad() {
    objectModuleLoad();
    ObjectModuleState& s = objectModuleState();
    // Reset first, so that a load without an object manager does not keep the previous flight's
    // list.
    g_values.typeList = nullptr;
    g_values.wreckType = -1;
    g_values.wreckGroup = -1;
    if (s.obj != nullptr) {
        s.obj->objTypeCommand(s.obj->objFindObjectType("Landfixture"), &g_values.typeList);
        g_values.wreckType = s.obj->objFindObjectType("Hulkmodel");
        g_values.wreckGroup = s.obj->objFindObjectGroup("WreckGroup");
    }
    g_values.shadow = 0;
    g_values.effectsDetail = 0;
    OptInterface* opt = nullptr;
    imGet(moduleGlobals().im, "OPT", &opt);
    if (opt != nullptr) {
        IniFile* options = nullptr;
        opt->optGetOptions(&options);
        if (options != nullptr) {
            g_values.shadow = options->iniGetInt("GraphicsOptions", "Shadow", 0);
            g_values.effectsDetail = options->iniGetInt("GraphicsOptions", "EffectsDetail", 0);
            opt->optReleaseOptions(&options);
        }
        imRelease(moduleGlobals().im, "OPT", &opt);
    }
    // The framework's effect and sound names were resolved by its own load.
}

void groundPreRender() {
    ObjectModuleState& s = objectModuleState();
    g_values.camera = s.gfx != nullptr ? s.gfx->gfxGetCamera() : nullptr;
    s.camera = g_values.camera;
    if (g_values.camera != nullptr) g_values.camera->cameraGetPosition(g_values.cameraPosition);
    float light = s.env != nullptr ? s.env->envGetLightLevel() : 1.0f;
    // A light level that is not finite counts as full daylight.
    if (!std::isfinite(light)) light = 1.0f;
    g_values.lightLevel = light;
    // At light 0.2 sight drops to 0.6 of its range, while flashes below rise to 0.9.
    g_values.visualFactor = (light + 1.0f) * 0.5f;
    g_values.flashFactor = 1.0f - light * 0.5f;
}
