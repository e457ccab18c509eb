// The war between the forces from day to day: each force's posture after the day's mission and its
// units' strategic steps (the air units' losses, upgrades and moves of base; the ground units' losses,
// retreats and advances over the strategic nodes), and the front line moved by a capture.
#include <algorithm>
#include <cmath>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/generation/generation.h"
#include "missions/core/mission_records.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

using campaigncommon::truncDraw;

}  // namespace

void CampaignEngine::moveFrontLine(int32_t area, int32_t attackerAlignment) {
    // The advance: from the captured area toward the average of the midpoints between it and its
    // neighbour nodes still hostile to the attacker; points near the area move by that offset, less
    // the further they are (nothing at twice the distance to the nearest point).
    double centre[2] = {0.0, 0.0};
    if (!targetModel.tamGetAreaPosition(area, centre)) return;
    double sum[2] = {0.0, 0.0};
    int32_t n = 0;
    for (auto& node : nodes) {
        if (node->area() != area) continue;
        for (int32_t i = 0; i < node->neighbourCount(); ++i) {
            const int32_t other = node->neighbour(i)->area();
            if (compareAlignments(areaAlignment(other), attackerAlignment) == 1) continue;
            double p[2] = {0.0, 0.0};
            if (!targetModel.tamGetAreaPosition(other, p)) continue;
            sum[0] += (centre[0] + p[0]) * 0.5;
            sum[1] += (centre[1] + p[1]) * 0.5;
            ++n;
        }
    }
    if (n == 0 || engineFront.empty()) return;
    const double offset[2] = {sum[0] / n - centre[0], sum[1] / n - centre[1]};
    double nearest = -1.0;
    for (const PlanarPoint& p : engineFront) {
        const double d2 = (p.x - centre[0]) * (p.x - centre[0]) + (p.y - centre[1]) * (p.y - centre[1]);
        if (nearest < 0.0 || d2 < nearest) nearest = d2;
    }
    const double r2 = 4.0 * nearest;
    if (!(r2 > 0.0) || !std::isfinite(r2)) return;
    for (PlanarPoint& p : engineFront) {
        const double d2 = (p.x - centre[0]) * (p.x - centre[0]) + (p.y - centre[1]) * (p.y - centre[1]);
        if (d2 >= r2) continue;
        const double k = 1.0 - d2 / r2;
        p.x += offset[0] * k;
        p.y += offset[1] * k;
    }
}

void CampaignEngine::updatePosture(CampaignForce& force, int32_t percent) {
    const ForceDefinition* d = force.definition();
    int32_t q = percent;
    int32_t rate;
    if (offensiveForce != nullptr) {
        const bool holds = &force == offensiveForce;
        rate = holds ? d->offensiveSupplyRate : d->defensiveSupplyRate;
        if (rate < 0 && !holds && q <= 100) q = 200 - q;
    } else {
        rate = d->normalSupplyRate;
        if (rate < 0) q = 200 - q;
    }
    force.supplyChange = rate * q / 100;
    force.moraleChange = campaignNear((q - 100) * 0.5);
    if (offensiveForce == nullptr) force.moraleChange += campaignNear((100 - force.supply) * 0.2);
    const int32_t onOffensive = &force == offensiveForce ? 1 : 0;
    for (auto& unit : force.airUnits) airUnitStrategy(force, *unit, q, onOffensive);
    for (auto& unit : force.groundUnits) {
        const bool fought = unit->inMission && unit->missionIndex >= 0;
        const CampaignFlightOutcome o =
            flightOutcome(fought ? status.firstGroundFlight + unit->missionIndex : -1);
        unit->updateStrategy(fought ? &o : nullptr, offensiveForce != nullptr, q);
    }
    for (auto& unit : force.carriers) unit->updateStrategy(nullptr, offensiveForce != nullptr, q);
}

void CampaignEngine::airUnitStrategy(CampaignForce& force, CampaignAirUnit& unit, int32_t q,
                                     int32_t onOffensive) {
    if (!unit.active) return;
    // 1. Losses.
    unit.losses = 0;
    if (unit.playerFlag && unit.inMission) {
        const CampaignFlightOutcome o = flightOutcome(unit.missionIndex);
        const FlightRecord* f = flightListGetAt(status.flights, unit.missionIndex);
        if (unit.aircraftSupplyLevel == 1 && f != nullptr) {
            for (int32_t m = 0; m < std::min<int32_t>(2, o.members); ++m)
                if (f->memberStates[m] >= 4) ++unit.losses;
        } else if (unit.aircraftSupplyLevel == 0) {
            unit.losses = std::max(o.members - o.survivors, 0);
        }
    } else if (unit.inMission && unit.missionIndex >= 0) {
        const CampaignFlightOutcome o = flightOutcome(unit.missionIndex);
        unit.updateStrategy(&o, offensiveForce != nullptr, q);
    } else {
        int32_t c = static_cast<int32_t>(std::trunc((200 - q) * 0.25));
        if (onOffensive) c *= 2;
        if (chancePercent(c)) {
            const double x =
                campaignLengthScaled((200 - q) * 0.01 * 5.0, start_.length) * unit.strength * 0.01;
            int32_t lost = 0;
            if (x < 1.0)
                lost = chancePercent(static_cast<int>(std::trunc(x * 100.0))) ? 1 : 0;
            else
                lost = truncDraw(static_cast<float>(std::ceil(std::min(x, 1.0e6)))) + 1;
            if (offensiveForce == nullptr)
                lost = std::min(
                    lost, std::max(unit.strength - std::max(4, unit.maxStrength() * unit.supply / 200), 0));
            unit.losses = std::max(lost, 0);
        }
    }
    // 2. Upgrades on fixed dates: the latest one passed gives the pending type.
    const AirUnitDefinition* d = unit.airDefinition();
    if (d->upgradeType == kAvailFixed) {
        int32_t upgrade = -1;
        for (int32_t i = 0; i < std::min(d->upgradeCount, kMaxUpgrades); ++i)
            if (dateLessEqual(d->upgrades[i].date, date)) upgrade = i;
        if (upgrade >= 0 && d->upgrades[upgrade].type >= 0 && d->upgrades[upgrade].type != unit.type)
            unit.pendingType = d->upgrades[upgrade].type;
    }
    // 3. Rebasing.
    if (unit.moveTarget >= 0 || unit.carrierBased) return;
    if (unit.baseArea >= 0 && compareAlignments(areaAlignment(unit.baseArea), unit.alignment()) != 1) {
        unit.pendingType = -1;
        unit.addIntelligence(truncDraw(25.0f) + 10, 1);
        if (unit.baseArea < static_cast<int32_t>(airfieldUnits.size()) && airfieldUnits[unit.baseArea] > 0)
            --airfieldUnits[unit.baseArea];
        // Away from the front, from the base it lost.
        const int32_t to = searchAirfield(unit.alignment(), unit.type, unit.baseArea, 0, unit.playerFlag);
        if (to >= 0)
            unit.setMoveTarget(to);
        else
            unit.present = 0;
        return;
    }
    int32_t rebase = -1;
    for (int32_t i = 0; i < std::min(d->rebaseCount, kMaxRebases); ++i)
        if (dateLessEqual(d->rebases[i].date, date) && d->rebases[i].area >= 0 &&
            compareAlignments(areaAlignment(d->rebases[i].area), unit.alignment()) == 1)
            rebase = i;
    if (rebase >= 0 && d->rebases[rebase].area != unit.baseArea) unit.setMoveTarget(d->rebases[rebase].area);
    (void)force;
}

void CampaignEngine::retreatGroundUnit(CampaignGroundUnit& unit) {
    // A friendly neighbour no unit of the force is already moving to: an empty one weighs 100, an
    // occupied one less the stronger its occupant. Without one the unit stays.
    StrategicNode* from = unit.node;
    if (from == nullptr) return;
    std::vector<StrategicNode*> options;
    std::vector<int32_t> weights;
    int64_t total = 0;
    for (int32_t i = 0; i < from->neighbourCount(); ++i) {
        StrategicNode* n = from->neighbour(i);
        if (compareAlignments(areaAlignment(n->area()), unit.alignment()) != 1) continue;
        bool targeted = false;
        for (auto& force : forces)
            for (auto& other : force->groundUnits)
                if (other.get() != &unit && other->moveTarget == n->area()) targeted = true;
        if (targeted) continue;
        const int32_t w = n->occupant == nullptr
                              ? 100
                              : std::max(100 - n->occupant->strength * n->occupant->supply / 100, 1);
        options.push_back(n);
        weights.push_back(w);
        total += w;
    }
    const bool turned = compareAlignments(areaAlignment(unit.baseArea), unit.alignment()) != 1;
    unit.addIntelligence(turned ? truncDraw(25.0f) + 50 : truncDraw(25.0f), 1);
    unit.supply = std::max(unit.supply - truncDraw(20.0f), 0);
    unit.morale = std::max(unit.morale - truncDraw(20.0f), 0);
    if (total <= 0) return;
    int32_t pick = moduleRandomInt(static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    for (size_t i = 0; i < options.size(); ++i) {
        if (pick < weights[i]) {
            unit.setMoveTarget(options[i]->area());
            return;
        }
        pick -= weights[i];
    }
}

void CampaignEngine::drawRoleTypes(CampaignForce& force, bool again) {
    for (int32_t role = 0; role < 4; ++role) {
        int32_t& type = force.roleTypes[role];
        const AircraftTypeRecord* old = again ? campaignAircraftRecord(type) : nullptr;
        const int32_t least = old != nullptr ? old->missionData.rating - 10 : 0;
        const int32_t drawn = msnPickAircraftType(*this, role, least, 0, date.year, 0, force.nation());
        if (drawn >= 0 || !again) type = drawn;
    }
}
