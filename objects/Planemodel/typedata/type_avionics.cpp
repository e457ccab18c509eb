// The avionics module of the player's aircraft type: loaded for one type at a time when an aircraft
// of the type comes under the player's control, freed when another type takes its place and at the
// flight's end, with the type's cockpit models and gunsight images.
#include <cstring>

#include "objects/Planemodel/cockpit/cockpit_resources.h"
#include "objects/Planemodel/typedata/aircraft_type_list.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/input_object.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/im.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kPathSize = 260;

// A module name from a data file names a module of the flight folder, never one elsewhere.
bool plainModuleName(const char* name) {
    if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr ||
        std::strchr(name, ':') != nullptr)
        return false;
    return std::strstr(name, "..") == nullptr;
}

}  // namespace

int32_t AircraftTypeList::loadAvionics(int32_t index, int32_t avionicsOption, FltInterface* flt) {
    AircraftTypeRecord* r = record(index);
    if (index == avionicsTypeIndex_ || r == nullptr || r->cockpit.resourcesLoaded != 0) return -1;
    releaseAvionics(avionicsTypeIndex_);
    char flightFolder[kPathSize] = {};
    if (flt != nullptr) flt->fltGetFlightFolder(flightFolder, sizeof flightFolder);
    const char* data = "";
    char dataPath[kPathSize] = {};
    avionicsModule_[0] = 0;
    // An empty module name is no module file: nothing is loaded.
    if (avionicsOption == 0) {
        if (!strIsEmpty(settings_.simpleAvionicsModule))
            pathMakeFileName(flightFolder, settings_.simpleAvionicsModule, "DLL", avionicsModule_,
                             sizeof avionicsModule_);
        if (!strIsEmpty(settings_.simpleAvionicsData))
            data = pathJoin(flightFolder, settings_.simpleAvionicsData, dataPath, sizeof dataPath);
    } else if (r->hasOwnCockpit != 0 && !strIsEmpty(r->avionicsModule)) {
        if (plainModuleName(r->avionicsModule)) {
            pathJoin(flightFolder, r->avionicsModule, avionicsModule_, sizeof avionicsModule_);
            data = r->avionicsDataFile;
        } else {
            dbgPrint("Unable to load Avionics DLL!");
        }
    }
    // The module (named by its full path) starts in the flight's working folder, as every module of
    // the flight does, so that it finds its own files there; its data file and the files that names
    // are the type's, read in the type folder.
    if (!strIsEmpty(avionicsModule_)) {
        DllInterface* dll = moduleGlobals().dll;
        if (dll == nullptr || !dll->dllLoadLibrary(avionicsModule_)) {
            dbgPrint("Unable to load Avionics DLL!");
            avionicsModule_[0] = 0;
        } else if (imGet(moduleGlobals().im, "AVN", &avn_) && avn_ != nullptr) {
            dirPush();
            pathChangeDirectory(r->folder);
            avn_->avnLoadAvionicsData(data);
            dirPop();
        }
    }
    dirPush();
    pathChangeDirectory(r->folder);
    CockpitResourceOptions options;
    options.reflections = cockpitReflections_;
    options.mirrors = cockpitMirrors_;
    options.avionics = avn_;
    loadCockpitResources(&r->cockpit, r->name, options);
    dirPop();
    r->cockpit.resourcesLoaded = 1;
    avionicsTypeIndex_ = index;
    return -1;
}

void AircraftTypeList::releaseAvionics(int32_t index) {
    AircraftTypeRecord* r = record(index);
    if (r == nullptr) return;
    if (r->cockpit.resourcesLoaded != 0) releaseCockpitResources(&r->cockpit);
    r->cockpit.resourcesLoaded = 0;
    if (index != avionicsTypeIndex_) return;
    if (avn_ != nullptr) {
        avn_->avnReleaseAvionics();
        imRelease(moduleGlobals().im, "AVN", &avn_);
        avn_ = nullptr;
    }
    if (!strIsEmpty(avionicsModule_) && moduleGlobals().dll != nullptr)
        moduleGlobals().dll->dllFreeLibrary(avionicsModule_);
    avionicsModule_[0] = 0;
    avionicsTypeIndex_ = -1;
}

void AircraftTypeList::releaseAllAvionics() {
    for (int32_t i = 0; i < types_.count(); ++i)
        if (record(i)->cockpit.resourcesLoaded != 0) releaseAvionics(i);
    inputObjectFlightEnd();
}
