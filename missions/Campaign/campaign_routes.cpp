// The routes and times of the next campaign mission: the day's callsign set, every flight's generated
// route, start, callsign, aircraft and rating through the core's builders, the routes moved onto their
// targets, escorts and intercepts joined to the flights they serve, the start times by mission type
// around the player's flight, and the placement of the flights around it.
#include <cmath>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/generation/generation.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_records.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/placement/waypoint_timing.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

float CampaignEngine::flightStartTime(const AircraftMissionRecord& m, int32_t index,
                                      const AircraftMissionRecord& player, int sameSide, int sweepDraw,
                                      const FlightTiming& timing, int32_t& ownCounter,
                                      int32_t& otherCounter) {
    const float t0 = timing.t0;
    // Only these types name a flight as their objective (the others a target, a ground mission or an
    // area).
    const bool playerAimsAtFlight = player.missionType == kCmpSweep || player.missionType == kCmpCap ||
                                    player.missionType == kCmpIntercept || player.missionType == kCmpEscort;
    if (player.missionType == kCmpEscort && player.objectiveId == index) return t0 - timing.escortLead;
    switch (m.missionType) {
    case kCmpSweep:
        return sweepDraw != 0 && !(playerAimsAtFlight && player.objectiveId == index) ? t0 - timing.spacing
                                                                                      : t0;
    case kCmpCap:
    case kCmpIntercept:
        return sameSide ? t0 + static_cast<float>(ownCounter++) * timing.spacing
                        : t0 + static_cast<float>(otherCounter++) * timing.spacing;
    case kCmpEscort: return t0 + timing.escortLead;
    case kCmpSead:
    case kCmpFac:
    case kCmpTransport: return t0 - timing.spacing;
    default: return t0;
    }
}

void CampaignEngine::routeAndTimeFlights() {
    List& flights = missionData.aircraftMissions;

    // 12. One callsign set for the day's flights.
    msnPickRandomCallsignSet(*this);

    // 13. Each flight's route, start, callsign, aircraft and rating.
    for (ListNode* n = flights.first(); n != nullptr; n = n->next) {
        auto& r = *static_cast<AircraftMissionRecord*>(n->data);
        aircraftMissionPickAltitude(*this, r);
        aircraftMissionBuildWaypoints(*this, r);
        aircraftMissionSetupStart(*this, r);
        aircraftMissionAssignCallsign(*this, r);
        aircraftMissionSetupAircraft(r);
        aircraftMissionSetRatingForSuccess(r);
    }

    // 14. Routes onto their targets: a strike onto its target, ground attacks and FAC onto the ground
    // mission they serve; a reconnaissance flies from its first objective waypoint. Then escorts take
    // their partner's route and intercepts meet the flight they intercept.
    const int32_t count = flights.count();
    for (int32_t i = 0; i < count; ++i) {
        AircraftMissionRecord* r = msnGetAircraftMission(i);
        if (r == nullptr) continue;
        double p[3] = {0.0, 0.0, 0.0};
        if (r->missionType == kCmpStrike) {
            if (r->objectiveId >= 0 && targetModel.tamGetTargetPosition(r->objectiveId, p))
                aircraftMissionOffsetWaypoints(*this, i, p);
        } else if (r->missionType == kCmpAntiShip || r->missionType == kCmpCas || r->missionType == kCmpFac) {
            ListNode* g = r->objectiveId >= 0 ? missionData.groundMissions.first() : nullptr;
            for (int32_t k = 0; g != nullptr && k < r->objectiveId; ++k) g = g->next;
            if (g != nullptr)
                aircraftMissionOffsetWaypoints(*this, i,
                                               static_cast<GroundMissionRecord*>(g->data)->position);
        } else if (r->missionType == kCmpRecon) {
            aircraftMissionSetFirstWaypoint(*this, i);
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const AircraftMissionRecord* r = msnGetAircraftMission(i);
        if (r != nullptr && r->missionType == kCmpEscort) aircraftMissionBuildRouteA(*this, i);
    }
    for (int32_t i = 0; i < count; ++i) {
        const AircraftMissionRecord* r = msnGetAircraftMission(i);
        if (r != nullptr && r->missionType == kCmpIntercept) aircraftMissionAlignWithMission(*this, i);
    }

    // 15. Start times around the player's: t0 is when the player's flight, timed from its start,
    // reaches its first objective waypoint.
    const int32_t playerIndex = missionData.playerMissionIndex;
    const AircraftMissionRecord* player = msnGetAircraftMission(playerIndex);
    if (player != nullptr) {
        aircraftMissionComputeTimes(*this, playerIndex);
        const FlightTiming timing{aircraftMissionGetFirstWaypointTime(*this, playerIndex),
                                  waypoints.escortTimeDiff, waypoints.arrivalTimeDiff};
        lastMissionType = player->missionType;
        int32_t other = static_cast<int32_t>(std::trunc(randomFloat(2.0f)));
        int32_t own = 0;
        for (int32_t i = 0; i < count; ++i) {
            const AircraftMissionRecord* r = msnGetAircraftMission(i);
            if (r == nullptr || i == playerIndex) continue;
            const int sweepDraw =
                r->missionType == kCmpSweep ? static_cast<int>(std::trunc(randomFloat(50.0f))) : 0;
            const int sameSide = msnCompareAlignments(r->alignment, player->alignment) == 1;
            aircraftMissionSetStartTime(
                *this, i, flightStartTime(*r, i, *player, sameSide, sweepDraw, timing, own, other));
        }
    }

    // 16. The player's flight placed, the others around it.
    msnPlacePlayerFlight(*this);
    msnPlaceFlightsAroundPlayer(*this);
}
