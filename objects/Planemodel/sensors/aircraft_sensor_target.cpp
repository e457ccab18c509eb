// What other objects' sensors, seekers and gunners read of an aircraft: its visible distances, its
// heat source and infrared signature from the engines, its radar cross-section, its own radar's
// emission and track, and its reaction to being painted by a hostile radar.
#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/module_state.h"
#include "support/interfaces/msn.h"

namespace {

// Radio call of an AI pilot painted by a hostile radar.
constexpr int32_t kCallRadarSpike = 48;

// The heat an engine of the engine slots gives off at a body point, and its exhaust point; 0 for
// anything else (rocket engines take no slot).
float engineHeat(const ObjectSystem* engine, const Vec3& point, Vec3* exhaust) {
    if (const auto* jet = dynamic_cast<const JetEngineSystem*>(engine);
        jet != nullptr && jet->record() != nullptr) {
        *exhaust = jet->record()->exhaustPosition;
        return jet->getHeatSignature(point);
    }
    if (const auto* prop = dynamic_cast<const PropEngineSystem*>(engine);
        prop != nullptr && prop->record() != nullptr) {
        *exhaust = prop->record()->exhaustPosition;
        return prop->getHeatSignature(point);
    }
    return 0.0f;
}

}  // namespace

// The hottest engine's exhaust.
void Aircraft::getHeatSourcePosition(const double observer[3], double out[3]) {
    Vec3 local{};
    body.worldToBodyPoint(local, DVec3{observer[0], observer[1], observer[2]});
    Vec3 hottest{};
    float best = 0.0f;
    for (ObjectSystem* engine : flight_.engines) {
        Vec3 exhaust{};
        const float heat = engineHeat(engine, local, &exhaust);
        if (heat > best) {
            best = heat;
            hottest = exhaust;
        }
    }
    if (!(best > 0.0f)) return;
    DVec3 w{};
    body.bodyToWorldPoint(w, hottest);
    out[0] = w.x;
    out[1] = w.y;
    out[2] = w.z;
}

float Aircraft::getInfraredSignature(const double observer[3]) {
    Vec3 local{};
    body.worldToBodyPoint(local, DVec3{observer[0], observer[1], observer[2]});
    float sum = 1.0f;
    for (ObjectSystem* engine : flight_.engines) {
        Vec3 exhaust{};
        sum += engineHeat(engine, local, &exhaust);
    }
    return sum;
}

float Aircraft::getVisibleDistance() {
    return type_ != nullptr ? type_->detectSystem.maxVisibleDistance : 0.0f;
}

float Aircraft::getCloseVisibleDistance() { return getVisibleDistance() * 0.6f; }

float Aircraft::getRadarCrossSection(const double[3]) {
    const float modifier = type_ != nullptr ? type_->detectSystem.baseRCSModifier : 0.0f;
    return modifier * groundClearance_ * groundClearance_ * 0.04f;
}

float Aircraft::getRadarSignalAt(const double point[3]) {
    return sensor_.hasAirIntercept() ? sensor_.radarGetSignalAt(point) : 0.0f;
}

int32_t Aircraft::getTrackState() { return sensor_.hasAirIntercept() ? sensor_.radarGetTrackState() : 0; }

ObjectHandle Aircraft::getTrackedObjectId() {
    if (!sensor_.hasAirIntercept() || sensor_.contact == nullptr || sensor_.contact->isActive() == 0)
        return kNoObject;
    return sensor_.contact->getObjectID();
}

void Aircraft::notifyRadarIllumination(ObjectHandle emitter, int32_t level) {
    if (isPlayers() || type_ == nullptr || (type_->detectSystem.radarFlags & kRadarWarningReceiver) == 0)
        return;
    MsnInterface* msn = objectModuleState().msn;
    if (level > 1 && msn != nullptr && msn->msnGetObjectIdRelation(emitter, getObjectID()) == 0) {
        pilot_.makeRadioCall(kCallRadarSpike);
        pilot_.offerThreat(emitter);
    }
    // A fitted jammer is switched on.
    if ((flight_.equipment & kEquipmentJammer) != 0) flight_.flags2 |= kFlight2JammerOn;
}
