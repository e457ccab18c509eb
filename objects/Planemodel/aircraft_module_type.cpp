#include "objects/Planemodel/aircraft_module_type.h"

#include "objects/Planemodel/typedata/input_object.h"
#include "objects/module_state.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/game_object.h"

namespace {

AircraftModuleType g_type;
AircraftModuleType* g_current = nullptr;

}  // namespace

AircraftModuleType& aircraftModuleType() { return g_type; }

AircraftModuleType* currentAircraftType() { return g_current; }

int AircraftModuleType::attach() {
    g_current = this;
    return typeList_.readModuleSettings();
}

void AircraftModuleType::detach() {
    typeList_.releaseTypeList();
    g_current = nullptr;
}

int AircraftModuleType::load() {
    inputModuleLoad();
    objectModuleState().systemFactory = CreateSystem;
    typeList_.resetTypesForFlight();
    loaded_ = true;
    return 1;
}

int AircraftModuleType::unload() {
    if (!loaded_) return 1;
    typeList_.releaseFlightData();
    inputModuleUnload();
    loaded_ = false;
    return 1;
}

void* AircraftModuleType::getTypeList(void* value) {
    if (value != nullptr) *static_cast<ObjectTypeList**>(value) = &typeList_;
    return value;
}

GameObject* AircraftModuleType::createObject(const void*) { return nullptr; }

int AircraftModuleType::deleteObject(GameObject** object) {
    if (object == nullptr || *object == nullptr) return 0;
    (*object)->destroyObject();
    *object = nullptr;
    return 1;
}

void AircraftModuleType::preRender() { objectModulePreRender(); }

void AircraftModuleType::postRender() {}

void AircraftModuleType::postRenderSecond() {}
