// PilotCockpitSystem: the pilot's seat. When the aircraft is lost the pilot ejects, once: the
// ejection goes into the mission log, the cockpit is out of use and the player's aircraft is taken
// from the player, whose view turns to the death view.
#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/crew/crew_systems.h"
#include "objects/damage_model.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "objects/vehicle_module.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/vmg.h"

namespace {

constexpr int32_t kEjectionEvent = 8;

}  // namespace

PilotCockpitSystem::PilotCockpitSystem(SystemData* data, ObjectState* owner) : AircraftSystem(data, owner) {}

void PilotCockpitSystem::stepSystem() {
    FlightState* f = flightOf(owner);
    if (f == nullptr || owner->object == nullptr || ejected != 0) return;
    const ObjectModuleState& s = objectModuleState();
    const bool player = isPlayers(owner);
    const bool remote =
        s.status.remoteObject != 0 && (owner->object->getObjectFlags() & s.status.remoteObject) != 0;
    if (!player && !remote &&
        (owner->damageState >= kDamageDestroyed ||
         (owner->damageState == kDamageDisabled &&
          ((owner->stateBits & kStateBurning) != 0 || f->stallFraction > 0.0f))))
        f->flags |= kFlightEjected;
    if ((f->flags & kFlightEjected) == 0) return;
    if (s.msn != nullptr) {
        MissionEvent e{};
        e.kind = kEjectionEvent;
        e.count = 1;
        e.object = owner->object->getObjectID();
        e.other = -1;
        e.value = -1;
        if (owner->body != nullptr) {
            e.position[0] = owner->body->position.x;
            e.position[1] = owner->body->position.y;
        }
        s.msn->msnLogEvent(&e);
    }
    ejected = 1;
    nearFlag = 0;
    destroySystem(1, 1);
}

void PilotCockpitSystem::destroySystem(int32_t cause, int notify) {
    if (isActive() == 0) return;
    if (FlightState* f = flightOf(owner)) f->flags |= kFlightEjected;
    AircraftSystem::destroySystem(cause, notify);
    nearFlag = 0;
    if ((owner->stateBits & kStatePlayerControl) != 0) {
        if (ObjInterface* obj = objectModuleState().obj) obj->objSetPlayerObject(kNoObject);
        const VehicleModuleState& module = vehicleModuleState();
        if (module.vmg != nullptr) module.vmg->vmgSetView(module.deathView, 0);
    }
}
