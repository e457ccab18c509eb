// The airfield actions' shared steps: the landing queue's placement of each aircraft of a flight.
#include <cmath>

#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/object_state.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/group_members.h"

void AircraftAIClass::waypointLeg(const double a[3], const double b[3], int32_t n) {
    attackPhase = 0;
    void* part = nullptr;
    if (group_ != nullptr && owner_ != nullptr && owner_->object != nullptr &&
        group_->getInterface(kInterfaceFormation, &part) != 0 && part != nullptr)
        attackPhase = static_cast<GroupMembersPart*>(part)->indexOf(owner_->object->getObjectID());
    if (attackPhase < 0 || a == nullptr || b == nullptr) return;
    double u[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // A leg of no length leaves the direction as it is (no point is moved along it).
    if (length > 1e-6)
        for (double& c : u) c /= length;
    u[2] *= 0.2;
    const double back = static_cast<double>(attackPhase + n) * 2000.0;
    for (int i = 0; i < 3; ++i) destination[i] -= u[i] * back;
}
