// PilotCockpitSystem: the pilot's seat. The pilot figure and its seat are drawn in the aircraft; near
// the viewer the pilot's head turns to a look chosen every PilotCheckRate seconds (down into the
// cockpit, at the ground, at the target, at the viewer, to either side, into the turn) and back
// ahead. When the aircraft is lost the pilot ejects, once: the ejection goes into the mission log,
// the canopy is blown off, the cockpit is out of use and the player's aircraft is taken from the
// player, whose view turns to the death view. CrewFigures: the figure and seat of any crew station.
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/aircraft_module_type.h"
#include "objects/Planemodel/cockpit/aircraft_cockpit.h"
#include "objects/Planemodel/crew/crew_systems.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/damage_model.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "objects/vehicle_module.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/vmg.h"
#include "support/module_globals.h"

namespace {

constexpr int32_t kEjectionEvent = 8;
constexpr float kNearViewer = 100.0f;  // m: closer, the pilot turns its head

// The head's looks are only for the eye: they draw from a generator of their own, so that watching
// an aircraft (its pilots choose looks only near the viewer) never changes what the simulation's
// dice decide for the flight.
uint32_t g_lookSeed = 0x2545F491u;
uint32_t lookRandom() {
    g_lookSeed = g_lookSeed * 1664525u + 1013904223u;
    return g_lookSeed >> 8;
}
bool lookChance(int32_t percent) {
    return percent > 0 && (percent >= 100 || static_cast<int32_t>(lookRandom() % 100u) < percent);
}
float lookFraction() { return static_cast<float>(lookRandom() & 0xFFFFu) / 65536.0f; }

// Pitch and yaw of a body-axes direction.
void anglesOf(const Vec3& d, float* pitch, float* yaw) {
    *yaw = std::atan2(d.x, d.y);
    *pitch = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y));
}

// A body-axes point of the aircraft, relative to the camera.
void cameraRelative(const ObjectState* owner, const Vec3& point, float out[3]) {
    Vec3 v;
    owner->body->bodyToWorldVector(v, point);
    out[0] = owner->cameraOffset.x + v.x;
    out[1] = owner->cameraOffset.y + v.y;
    out[2] = owner->cameraOffset.z + v.z;
}

// The player's inside view looks from this seat.
bool viewedFromSeat(ObjectState* owner, int32_t seat) {
    const Aircraft* a = aircraftOf(owner);
    if (a == nullptr || !a->isPlayers() || a->insideView == 0) return false;
    const auto* cockpit = static_cast<const AircraftCockpit*>(const_cast<Aircraft*>(a)->cockpit());
    if (cockpit == nullptr || cockpit->seat == nullptr || cockpit->seats == nullptr) return false;
    for (int32_t i = 0; i < cockpit->seats->count(); ++i)
        if (*cockpit->seats->record(i) == cockpit->seat) return i == seat;
    return false;
}

}  // namespace

// --- CrewFigures

void CrewFigures::create(const PilotSeatData* r) {
    release();
    GfxInterface* gfx = objectModuleState().gfx;
    if (r == nullptr || gfx == nullptr) return;
    if (r->showPilot != 0) {
        if (r->pilotModelIndex >= 0) figure = gfx->gfxCreateModelInstance(r->pilotModelIndex);
        const int32_t fallback = aircraftModuleType().typeList().pilotModel();
        if (figure == nullptr && fallback >= 0) figure = gfx->gfxCreateModelInstance(fallback);
    }
    if (r->seatModelIndex >= 0) seat = gfx->gfxCreateModelInstance(r->seatModelIndex);
}

void CrewFigures::release() {
    GfxInterface* gfx = objectModuleState().gfx;
    if (gfx != nullptr && figure != nullptr) gfx->gfxDeleteModelInstance(&figure);
    if (gfx != nullptr && seat != nullptr) gfx->gfxDeleteModelInstance(&seat);
    figure = seat = nullptr;
}

bool CrewFigures::draw(ObjectState* owner, const PilotSeatData& r) {
    if (figure == nullptr || owner == nullptr || owner->body == nullptr) return false;
    if (viewedFromSeat(owner, r.seatId)) return false;
    if (figure->modelIsWithinVisibleDistance(owner->cameraDistanceSquared) == 0) return false;
    const float* orientation = &owner->body->orientation.right.x;
    float at[3];
    cameraRelative(owner, r.cockpitPosition, at);
    figure->modelDrawAt(at, orientation);
    if (seat != nullptr) {
        cameraRelative(owner, r.seatPosition, at);
        seat->modelDrawAt(at, orientation);
    }
    return true;
}

// --- PilotCockpitSystem

PilotCockpitSystem::PilotCockpitSystem(SystemData* data, ObjectState* owner) : AircraftSystem(data, owner) {
    figures.create(record());
    lookTimer = lookFraction() * aircraftSettings().headMovement.checkRate;
}

void PilotCockpitSystem::updateSystem() {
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
    if ((f->flags & kFlightEjected) != 0) {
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
            dbgPrint("Planemodel: the crew of aircraft %d ejected at %.0f %.0f", static_cast<int>(e.object),
                     e.position[0], e.position[1]);
            s.msn->msnLogEvent(&e);
        }
        ejected = 1;
        nearFlag = 0;
        destroySystem(1, 1);
        return;
    }
    // The looks, only while the head is seen turning.
    const PilotHeadMovement& h = aircraftSettings().headMovement;
    const float dt = owner->stepTime;
    const PilotSeatData* r = record();
    if (nearFlag != 0 && r != nullptr && r->showPilot != 0 && figures.figure != nullptr) {
        lookTimer += dt;
        if (lookTimer > h.checkRate) {
            lookTimer -= h.checkRate;
            chooseLook();
        }
    }
    pitchAllowance += h.panPitchRate * dt;
    yawAllowance += h.panYawRate * dt;
}

void PilotCockpitSystem::chooseLook() {
    const PilotHeadMovement& h = aircraftSettings().headMovement;
    // Every look is held one period and followed by at least one period ahead.
    if (lookMode != kLookAhead) {
        previousLook = lookMode;
        lookMode = kLookAhead;
        return;
    }
    Aircraft* a = aircraftOf(owner);
    const FlightState* f = flightOf(owner);
    if (a != nullptr && a->pilot().getTargetID() != kNoObject && lookChance(h.lookTargetChance) != 0)
        lookMode = a->sensor().visualContact == 1 ? kLookTarget : kLookDown;
    else if (f->heightAboveGround < h.lookGroundMinAlt && lookChance(h.lookGroundChance) != 0)
        lookMode = kLookGround;
    else if (f->loadFactor > h.lookTurnMinG && lookChance(h.lookTurnChance) != 0)
        lookMode = kLookTurn;
    else if (lookChance(h.lookScanChance) != 0)
        lookMode = previousLook == kLookRight  ? kLookLeft
                   : previousLook == kLookLeft ? kLookRight
                   : (lookRandom() & 1u) == 0  ? kLookLeft
                                               : kLookRight;
    else if (previousLook != kLookDown && lookChance(h.lookDownChance) != 0)
        lookMode = kLookDown;
    else if (previousLook != kLookCamera && lookChance(h.lookCameraChance) != 0)
        lookMode = kLookCamera;
    else
        lookMode = kLookAhead;
}

bool PilotCockpitSystem::wantedHead(float* pitch, float* yaw) const {
    const PilotHeadMovement& h = aircraftSettings().headMovement;
    const RigidBody& body = *owner->body;
    // Unless a look aims the head somewhere (down, at the ground, the target or the viewer), the head
    // is held up by the turn angle for each g of the load: ahead, into the turn and to the sides.
    *pitch = h.lookTurnAngle * flightOf(owner)->loadFactor;
    *yaw = 0.0f;
    Vec3 d;
    switch (lookMode) {
    case kLookDown: *pitch = h.pitchDownLimit; return false;
    case kLookGround:
        body.worldToBodyVector(d, Vec3{0.0f, 0.0f, -1.0f});
        anglesOf(d, pitch, yaw);
        return false;
    case kLookTarget: {
        Aircraft* a = aircraftOf(owner);
        GameObject* target = a != nullptr ? a->pilot().targetObject() : nullptr;
        auto* motion = partOf<MotionState>(target, kInterfaceMotionState);
        if (motion == nullptr) return true;  // nothing to look at: as ahead, and the look ends
        DVec3 p;
        motion->getPosition(&p);
        body.worldToBodyVector(d, Vec3{static_cast<float>(p.x - body.position.x),
                                       static_cast<float>(p.y - body.position.y),
                                       static_cast<float>(p.z - body.position.z)});
        anglesOf(d, pitch, yaw);
        return false;
    }
    case kLookCamera: {
        float view[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (CameraObject* camera = aircraftModule().camera) camera->cameraGetOrientation(view);
        body.worldToBodyVector(d, Vec3{-view[3], -view[4], -view[5]});
        anglesOf(d, pitch, yaw);
        return false;
    }
    case kLookLeft: *yaw = -h.yawLimit; return true;
    case kLookRight: *yaw = h.yawLimit; return true;
    default: return false;
    }
}

void PilotCockpitSystem::renderSystem() {
    const PilotSeatData* r = record();
    if (r == nullptr || r->showPilot == 0 || figures.figure == nullptr || owner->body == nullptr) return;
    nearFlag = ejected == 0 && owner->cameraDistanceSquared < kNearViewer * kNearViewer ? 1 : 0;
    if (!figures.draw(owner, *r)) return;
    if (nearFlag != 0 && owner->stepTime > 0.0f) {
        const PilotHeadMovement& h = aircraftSettings().headMovement;
        float pitch = 0.0f, yaw = 0.0f;
        const bool endsOnArrival = wantedHead(&pitch, &yaw);
        const bool pitchDone =
            aimStepPitch(head.pitch, pitch, pitchAllowance, h.pitchDownLimit, h.pitchUpLimit);
        const bool yawDone = aimStepYawCentred(head.yaw, yaw, yawAllowance, 0.0f, -h.yawLimit, h.yawLimit);
        if (pitchDone && yawDone && endsOnArrival && lookMode != kLookAhead) {
            previousLook = lookMode;
            lookMode = kLookAhead;
            lookTimer = 0.0f;
        }
    }
    pitchAllowance = yawAllowance = 0.0f;
    if (r->pilotHeadNodeIndex >= 0) {
        Matrix3 m;
        matFromAngles(m, head.yaw, head.pitch, head.roll);
        figures.figure->modelRotateNode(r->pilotHeadNodeIndex, &m.right.x);
    }
}

void PilotCockpitSystem::destroySystem(int32_t cause, int notify) {
    if (isActive() == 0) return;
    if (FlightState* f = flightOf(owner)) f->flags |= kFlightEjected;
    // The canopy goes: thrown off where the aircraft is seen, else simply gone.
    const PilotSeatData* r = record();
    if (cause != 0 && r != nullptr && r->canopyNodeIndex >= 0) breakOffNode(owner, r->canopyNodeIndex, true);
    AircraftSystem::destroySystem(cause, notify);
    nearFlag = 0;
    if ((owner->stateBits & kStatePlayerControl) != 0) {
        if (ObjInterface* obj = objectModuleState().obj) obj->objSetPlayerObject(kNoObject);
        const VehicleModuleState& module = vehicleModuleState();
        if (module.vmg != nullptr) module.vmg->vmgSetView(module.deathView, 0);
    }
}
