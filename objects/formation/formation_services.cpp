/*
 * Holds one shared set of interface pointers, flag bits and mission time, which the route and
 * group code read through formationServices(). The acquire step needs moduleGlobals().im to be set
 * and must come before groups are updated.
 */
#include "objects/formation/formation_services.h"

#include "support/interfaces/im.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"

namespace {

FormationServices g_services;

}  // namespace

FormationServices& formationServices() { return g_services; }

void formationServicesAcquire() {
    ImInterface* im = moduleGlobals().im;
    FormationServices& s = g_services;
    // Only pointers that are still null are fetched, so a repeated call does not acquire an
    // interface twice.
    if (s.obj == nullptr) imGet(im, "OBJ", &s.obj);
    if (s.msn == nullptr) imGet(im, "MSN", &s.msn);
    if (s.ter == nullptr) imGet(im, "TER", &s.ter);
    if (s.wld == nullptr) imGet(im, "WLD", &s.wld);
    // The flag lookups go through the object manager; without it the flag bits keep their earlier
    // values.
    if (s.obj == nullptr) return;
    s.detected = s.obj->objGetStatusFlags("DETECTED");
    s.identified = s.obj->objGetStatusFlags("IDENTIFIED");
    s.awake = s.obj->objGetStatusFlags("AWAKE");
    s.asleep = s.obj->objGetStatusFlags("ASLEEP");
    s.targetable = s.obj->objGetStatusFlags("TARGETABLE");
}

void formationServicesRelease() {
    ImInterface* im = moduleGlobals().im;
    FormationServices& s = g_services;
    if (s.wld != nullptr) imRelease(im, "WLD", &s.wld);
    if (s.ter != nullptr) imRelease(im, "TER", &s.ter);
    if (s.msn != nullptr) imRelease(im, "MSN", &s.msn);
    if (s.obj != nullptr) imRelease(im, "OBJ", &s.obj);
    s.missionTime = 0.0f;
}
