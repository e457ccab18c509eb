/*
 * Keeps the module's single input-object record and carries it through settings, load, flight and
 * unload. The settings are read first, because the load step copies the control table's size and
 * state count into the vehicle framework's state. Flight start then binds the controls and looks
 * up the death view, which needs the view manager acquired by the load. Unload takes back what the
 * load handed out, while the table and the view name stay until freeInputObjectData.
 */
#include "objects/Planemodel/typedata/input_object.h"

#include "objects/game_object_data.h"
#include "objects/module_state.h"
#include "objects/vehicle_module.h"
#include "support/ini_file.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/im.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/vmg.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

InputObjectData g_input;
constexpr int32_t kMinControlValues = 14;

// Only the six ids are reset; the next flight start resolves them again.
void forgetEffectIds(GameObjectEffect& e) {
    e.fireEffect = e.fireSound = e.explosionEffect = e.explosionSound = e.detachEffect = e.detachSound = -1;
}

}  // namespace

InputObjectData& inputObjectData() { return g_input; }

ControlTable* moduleControlTable() { return &g_input.controls; }

int32_t moduleStateControlCount() { return g_input.controls.stateControlCount; }

void inputModuleLoad() {
    objectModuleLoad();
    ImInterface* im = moduleGlobals().im;
    imGet(im, "CTL", &g_input.controls.ctl);
    imGet(im, "VMG", &g_input.vmg);
    g_input.targeting = 0;
    OptInterface* opt = nullptr;
    if (imGet(im, "OPT", &opt)) {
        IniFile* options = nullptr;
        // The options file is released only when it was obtained, whereas OPT below is released in
        // either case.
        if (opt->optGetOptions(&options) && options != nullptr) {
            g_input.targeting = options->iniGetInt("GameplayOptions", "Targeting", 0);
            opt->optReleaseOptions(&options);
        }
        imRelease(im, "OPT", &opt);
    }
    g_input.identity = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    g_input.searchTimer = 0.0f;
    VehicleModuleState& v = vehicleModuleState();
    // Clears everything left from an earlier flight, so the assignments to the state must follow
    // it.
    v = VehicleModuleState{};
    v.vmg = g_input.vmg;
    v.controlTable = &g_input.controls;
    v.stateControlCount = g_input.controls.stateControlCount;
    // The whole table's worth, and never fewer than the fourteen values the aircraft's own code
    // writes (the axes, throttles and held switches).
    const int32_t whole = g_input.controls.entries.count();
    // A table of 10 entries gives 14 values, one of 30 gives 30.
    v.controlValueCount = whole > kMinControlValues ? whole : kMinControlValues;
    v.findControl = controlTableFind;
    v.updateControls = controlTableUpdate;
}

void inputModuleUnload() {
    ImInterface* im = moduleGlobals().im;
    // The framework's state is cleared before the releases, so it no longer points to the view
    // manager when that is given up.
    vehicleModuleState() = VehicleModuleState{};
    if (g_input.vmg != nullptr) imRelease(im, "VMG", &g_input.vmg);
    if (g_input.controls.ctl != nullptr) imRelease(im, "CTL", &g_input.controls.ctl);
    g_input.vmg = nullptr;
    g_input.controls.ctl = nullptr;
    objectModuleUnload();
}

void readInputObjectData(IniFile& ini) {
    readGameObjectData(ini);
    readControlTable(&g_input.controls, ini);
    // The old name is freed before its pointer is overwritten, so reading the settings again does
    // not leak it.
    strFree(&g_input.deathView);
    g_input.deathView = ini.iniGetStringDup("InputObjectData", "DeathView");
}

void freeInputObjectData() {
    strFree(&g_input.deathView);
    freeControlTable(&g_input.controls);
    releaseGameObjectData();
}

void inputObjectFlightStart() {
    objectModuleState().settings.effects.resolve();
    bindControlTable(&g_input.controls, objectModuleState().obj);
    // Without a view manager or a name the index is -1, and that value is passed on to the
    // framework as well.
    g_input.deathViewIndex = g_input.vmg != nullptr && g_input.deathView != nullptr
                                 ? g_input.vmg->vmgFindView(g_input.deathView)
                                 : -1;
    vehicleModuleState().deathView = g_input.deathViewIndex;
}

void inputObjectFlightEnd() { forgetEffectIds(objectModuleState().settings.effects); }
