// The war between the forces from day to day: each force's posture after the day's mission and its
// units' strategic steps (the air units' losses, upgrades and moves of base; the ground units' losses,
// retreats and advances over the strategic nodes), and the front line moved by a capture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/campaign_save_stream.h"
#include "missions/core/generation/generation.h"
#include "missions/core/lifecycle/core_geometry.h"
#include "missions/core/mission_records.h"
#include "missions/core/target_area_model.h"
#include "missions/core/theatre/routes.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

using campaigncommon::truncDraw;

// Whether p and q lie on the same side of the open polyline: the segment between them crosses it an
// even number of times (touching counts as no crossing).
bool sameSideOfLine(const std::vector<PlanarPoint>& line, const PlanarPoint& p, const PlanarPoint& q) {
    int32_t crossings = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) crossings += segmentsCross(q, p, line[i], line[i + 1]);
    return crossings % 2 == 0;
}

double squaredDistance(const PlanarPoint& a, const double b[2]) {
    return (a.x - b[0]) * (a.x - b[0]) + (a.y - b[1]) * (a.y - b[1]);
}

}  // namespace

std::vector<PlanarPoint> CampaignEngine::theatreFrontLine() {
    std::vector<PlanarPoint> line;
    for (ListNode* n = targetModel.frontLine.first(); n != nullptr; n = n->next)
        line.push_back(*static_cast<const PlanarPoint*>(n->data));
    return line;
}

bool CampaignEngine::insideSidePolygon(const std::vector<PlanarPoint>& line, const CampaignForce& force,
                                       const double point[2]) {
    // The force's side of the front line: where its base lies, and no force hostile to it has its own.
    double base[2] = {0.0, 0.0};
    if (line.size() < 2 || !targetModel.tamGetAreaPosition(force.definition()->baseArea, base)) return false;
    const PlanarPoint p{point[0], point[1]};
    if (!sameSideOfLine(line, p, PlanarPoint{base[0], base[1]})) return false;
    for (auto& other : forces) {
        double theirs[2] = {0.0, 0.0};
        if (other.get() == &force || compareAlignments(other->alignment(), force.alignment()) != 0 ||
            !targetModel.tamGetAreaPosition(other->definition()->baseArea, theirs))
            continue;
        if (sameSideOfLine(line, p, PlanarPoint{theirs[0], theirs[1]})) return false;
    }
    return true;
}

void CampaignEngine::takeSidePolygon(const std::vector<PlanarPoint>& line, const CampaignForce& force) {
    // The areas without an airfield inside the force's polygon become its; then every airfield takes
    // the side of the area it belongs to.
    const int32_t areas =
        std::min<int32_t>(targetModel.tamGetAreaCount(), static_cast<int32_t>(dayAlignments.size()));
    for (int32_t a = 0; a < areas; ++a) {
        double position[2] = {0.0, 0.0};
        if (targetModel.tamGetAreaAirfield(a) != nullptr || !targetModel.tamGetAreaPosition(a, position))
            continue;
        if (insideSidePolygon(line, force, position)) dayAlignments[a] = force.alignment();
    }
    for (int32_t a = 0; a < areas; ++a) {
        const AirfieldRecord* airfield = targetModel.tamGetAreaAirfield(a);
        if (airfield != nullptr && a != result.capturedArea && airfield->parentArea >= 0 &&
            airfield->parentArea < areas && airfield->parentArea != a)
            dayAlignments[a] = dayAlignments[airfield->parentArea];
    }
}

double CampaignEngine::frontDistance(int32_t area) {
    // To the nearest point of the line's segments (its only point for a line of one).
    double position[2] = {0.0, 0.0};
    const std::vector<PlanarPoint> line = theatreFrontLine();
    if (!targetModel.tamGetAreaPosition(area, position) || line.empty()) return 0.0;
    double best = std::sqrt(squaredDistance(line[0], position));
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const double dx = line[i + 1].x - line[i].x, dy = line[i + 1].y - line[i].y;
        const double length2 = dx * dx + dy * dy;
        double t =
            length2 > 0.0 ? ((position[0] - line[i].x) * dx + (position[1] - line[i].y) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(
            best, std::sqrt(squaredDistance(PlanarPoint{line[i].x + t * dx, line[i].y + t * dy}, position)));
    }
    return best;
}

void CampaignEngine::moveFrontLine(int32_t area, const CampaignForce& attacker) {
    // The advance: from the captured area toward the average of the midpoints between it and its
    // neighbour nodes still hostile to the attacker; points near the area move by that offset, less
    // the further they are (nothing at twice the distance to the nearest point), but never back into
    // the attacker's side of the line as it stood. Then the attacker's side takes its areas.
    double centre[2] = {0.0, 0.0};
    if (!targetModel.tamGetAreaPosition(area, centre)) return;
    double sum[2] = {0.0, 0.0};
    int32_t n = 0;
    for (auto& node : nodes) {
        if (node->area() != area) continue;
        for (int32_t i = 0; i < node->neighbourCount(); ++i) {
            const int32_t other = node->neighbour(i)->area();
            if (compareAlignments(areaAlignment(other), attacker.alignment()) == 1) continue;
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
    for (const PlanarPoint& p : engineFront)
        if (nearest < 0.0 || squaredDistance(p, centre) < nearest) nearest = squaredDistance(p, centre);
    const double r2 = 4.0 * nearest;
    if (!(r2 > 0.0) || !std::isfinite(r2)) return;
    const std::vector<PlanarPoint> before = engineFront;
    for (PlanarPoint& p : engineFront) {
        const double d2 = squaredDistance(p, centre);
        if (d2 >= r2) continue;
        const double k = 1.0 - d2 / r2;
        const double moved[2] = {p.x + offset[0] * k, p.y + offset[1] * k};
        if (insideSidePolygon(before, attacker, moved)) continue;
        p.x = moved[0];
        p.y = moved[1];
    }
    takeSidePolygon(engineFront, attacker);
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
    for (auto& unit : force.groundUnits) groundUnitStrategy(*unit, q);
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
    if (unit.losses > 0 && unit.losses >= unit.strength) unit.destroyed = 1;
    // 2. Upgrades.
    const AirUnitDefinition* d = unit.airDefinition();
    if (d->upgradeType == kAvailFixed) {
        unit.takeFixedUpgrade(date);
    } else if (d->upgradeType == kAvailPrimary ||
               (d->upgradeType == kAvailAny &&
                (offensiveForce == nullptr || (chancePercent(unit.supply) && chancePercent(q - 25))))) {
        drawUpgrade(force, unit);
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
    if (rebase >= 0) {
        if (d->rebases[rebase].area != unit.baseArea) unit.setMoveTarget(d->rebases[rebase].area);
        return;
    }
    if (unit.baseArea >= 0 && chancePercent(d->baseMoveChance)) moveBase(unit);
}

void CampaignEngine::drawUpgrade(CampaignForce& force, CampaignAirUnit& unit) {
    // PRIMARY: a type of the unit's role that came into service after its own; ANY: the force's type of
    // the role. It becomes pending by its rating over the old one's, the years between them and the age
    // (in decades) of the old one.
    const AircraftTypeRecord* old = campaignAircraftRecord(unit.type);
    if (old == nullptr) return;
    const AircraftMissionData& was = old->missionData;
    const int32_t drawn = unit.airDefinition()->upgradeType == kAvailPrimary
                              ? msnPickAircraftType(*this, was.role, 0, was.serviceStartYear + 1, date.year,
                                                    0, unit.definition()->nation)
                              : (was.role >= 0 && was.role < 4 ? force.roleTypes[was.role] : -1);
    const AircraftTypeRecord* fresh = campaignAircraftRecord(drawn);
    if (fresh == nullptr || drawn == unit.type) return;
    const int32_t era = std::max(date.year - was.serviceStartYear, 0) / 10;
    const int32_t chance = fresh->missionData.rating - was.rating +
                           20 * (fresh->missionData.serviceStartYear - was.serviceStartYear) +
                           (5 * era - 10) * 2;
    if (chancePercent(chance)) unit.pendingType = drawn;
}

void CampaignEngine::moveBase(CampaignAirUnit& unit) {
    // A strong unit (more than half its aircraft left after the day) far from the front moves toward
    // it, the further the likelier, when its supply and morale allow; a weak one (below a quarter of its
    // aircraft or pilots) moves away from it. The airfields count the move.
    const AircraftTypeRecord* record = campaignAircraftRecord(unit.type);
    const double reach = record != nullptr ? record->missionData.maxMissionRadius * 0.25 : 0.0;
    // Measured as the airfield search measures (whole kilometres from the theatre's front line).
    const double distance = tamGetAreaFrontDistanceKm(targetModel, unit.baseArea);
    const int32_t left = unit.strength - unit.losses;
    const int32_t maxPilots = unit.airDefinition()->maxPilots;
    int32_t to = -1;
    if (left * 2 > unit.maxStrength() && reach > 0.0 && distance > reach && chancePercent(unit.supply) &&
        chancePercent(unit.morale) &&
        chancePercent(static_cast<int32_t>(std::min((distance - reach) * 100.0 / reach, 100.0))))
        to = searchAirfield(unit.alignment(), unit.type, unit.baseArea, 1, 0);
    else if (unit.strength * 4 < unit.maxStrength() || unit.pilots * 4 < maxPilots)
        to = searchAirfield(unit.alignment(), unit.type, unit.baseArea, 0, 0);
    if (to < 0) return;
    if (unit.baseArea < static_cast<int32_t>(airfieldUnits.size()) && airfieldUnits[unit.baseArea] > 0)
        --airfieldUnits[unit.baseArea];
    unit.setMoveTarget(to);
}

void CampaignEngine::groundUnitStrategy(CampaignGroundUnit& unit, int32_t q) {
    // The day's losses; a FIXED unit's upgrade from its date (the unit re-equips with the force's next
    // replacements); then a unit whose area turned hostile falls back, and one in good heart may move up
    // to a friendly node nearer the front.
    const bool fought = unit.inMission && unit.missionIndex >= 0;
    const CampaignFlightOutcome o = flightOutcome(fought ? status.firstGroundFlight + unit.missionIndex : -1);
    unit.updateStrategy(fought ? &o : nullptr, offensiveForce != nullptr, q);
    if (!unit.active) return;
    if (unit.losses > 0 && unit.losses >= unit.strength) {
        unit.destroyed = 1;
        return;
    }
    unit.takeFixedUpgrade(date);
    if (unit.moveTarget >= 0) return;
    if (unit.baseArea >= 0 && compareAlignments(areaAlignment(unit.baseArea), unit.alignment()) != 1) {
        retreatGroundUnit(unit);
        return;
    }
    StrategicNode* from = unit.node;
    if (from == nullptr || !chancePercent(unit.supply) || !chancePercent(unit.morale)) return;
    const double here = frontDistance(unit.baseArea);
    std::vector<StrategicNode*> options;
    std::vector<int32_t> weights;
    for (int32_t i = 0; i < from->neighbourCount(); ++i) {
        StrategicNode* n = from->neighbour(i);
        if (compareAlignments(areaAlignment(n->area()), unit.alignment()) != 1 ||
            frontDistance(n->area()) >= here)
            continue;
        if (n->occupant != nullptr && n->occupant->moveTarget >= 0) continue;
        if (groundUnitMovingTo(n->area(), &unit)) continue;
        const int32_t w = n->occupant == nullptr
                              ? unit.effectiveStrength()
                              : unit.effectiveStrength() - n->occupant->effectiveStrength();
        if (w <= 0) continue;
        options.push_back(n);
        weights.push_back(w);
    }
    const int32_t pick = campaignDrawWeighted(weights);
    if (pick < 0 || !chancePercent(weights[pick])) return;
    StrategicNode* to = options[pick];
    if (to->occupant != nullptr) to->occupant->setMoveTarget(unit.baseArea);
    unit.setMoveTarget(to->area());
}

bool CampaignEngine::groundUnitMovingTo(int32_t area, const CampaignGroundUnit* except) {
    for (auto& force : forces)
        for (auto& other : force->groundUnits)
            if (other.get() != except && other->moveTarget == area) return true;
    return false;
}

void CampaignEngine::retreatGroundUnit(CampaignGroundUnit& unit) {
    // A friendly neighbour no unit is already moving to: an empty one weighs 100, an occupied one less
    // the stronger its occupant, who is told to move on in turn. Without one the unit stays.
    StrategicNode* from = unit.node;
    if (from == nullptr) return;
    std::vector<StrategicNode*> options;
    std::vector<int32_t> weights;
    for (int32_t i = 0; i < from->neighbourCount(); ++i) {
        StrategicNode* n = from->neighbour(i);
        if (compareAlignments(areaAlignment(n->area()), unit.alignment()) != 1) continue;
        if (groundUnitMovingTo(n->area(), &unit)) continue;
        const int32_t w = n->occupant == nullptr
                              ? 100
                              : std::max(100 - n->occupant->strength * n->occupant->supply / 100, 1);
        options.push_back(n);
        weights.push_back(w);
    }
    const bool turned = compareAlignments(areaAlignment(unit.baseArea), unit.alignment()) != 1;
    unit.addIntelligence(turned ? truncDraw(25.0f) + 50 : truncDraw(25.0f), 1);
    unit.supply = std::max(unit.supply - truncDraw(20.0f), 0);
    unit.morale = std::max(unit.morale - truncDraw(20.0f), 0);
    // A node whose occupant cannot move on in turn is no way out: the draw goes on among the others.
    for (int32_t pick = campaignDrawWeighted(weights); pick >= 0; pick = campaignDrawWeighted(weights)) {
        StrategicNode* to = options[pick];
        unit.setMoveTarget(to->area());
        CampaignGroundUnit* occupant = to->occupant;
        if (occupant == nullptr || occupant == &unit || occupant->moveTarget >= 0) return;
        retreatGroundUnit(*occupant);
        if (occupant->moveTarget >= 0) return;
        unit.setMoveTarget(-1);
        weights[pick] = 0;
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

void CampaignEngine::reconIntelligence(int32_t area, int32_t outcomeClass) {
    static constexpr int32_t kGain[4] = {0, 10, 40, 60};
    if (area < 0 || outcomeClass < 1 || outcomeClass > 3 || playerForce == nullptr) return;
    for (auto& force : forces) {
        if (compareAlignments(force->alignment(), playerForce->alignment()) != 0) continue;
        auto learn = [&](CampaignUnit& unit) {
            if (unit.baseArea == area) unit.addIntelligence(kGain[outcomeClass], 0);
        };
        for (auto& unit : force->airUnits) learn(*unit);
        for (auto& unit : force->groundUnits) learn(*unit);
        for (auto& unit : force->carriers) learn(*unit);
    }
}

std::vector<CampaignEngine::UnitBefore> CampaignEngine::unitsBefore(CampaignForce& force) {
    std::vector<UnitBefore> out;
    auto add = [&](CampaignUnit& u, int32_t kind) {
        out.push_back(UnitBefore{&u, kind, u.strength, u.losses, u.type, u.baseArea, u.active});
    };
    for (auto& u : force.airUnits) add(*u, CampaignSaveNames::kAircraft);
    for (auto& u : force.groundUnits) add(*u, CampaignSaveNames::kGround);
    return out;
}

void CampaignEngine::logUnitChanges(const std::vector<UnitBefore>& before) {
    auto areaName = [&](int32_t area) {
        const char* name = area >= 0 ? targetModel.tamGetAreaName(area, 1) : nullptr;
        return name != nullptr && name[0] != 0 ? name : "none";
    };
    for (const UnitBefore& b : before) {
        const CampaignUnit& u = *b.unit;
        const char* name = u.definition()->unitName;
        if (!b.active) continue;
        const int32_t received = u.strength - (b.strength - b.losses);
        if (u.type != b.type)
            dbgPrint("Campaign: %s re-equips with %s, strength %d", name, campaignTypeName(b.kind, u.type),
                     u.strength);
        else if (b.losses > 0 || received != 0)
            dbgPrint("Campaign: %s lost %d, received %d, strength %d", name, b.losses, std::max(received, 0),
                     u.strength);
        if (u.baseArea != b.base && u.baseArea >= 0)
            dbgPrint("Campaign: %s moves from %s to %s", name, areaName(b.base), areaName(u.baseArea));
        if (!u.active) dbgPrint("Campaign: %s leaves the campaign", name);
    }
}

void CampaignEngine::logStock(const char* why) {
    if (playerUnit == nullptr) return;
    std::string text;
    for (const WeaponStock& s : playerUnit->stocks) {
        char item[96];
        std::snprintf(item, sizeof item, "%s%s %d", text.empty() ? "" : ", ",
                      campaignTypeName(CampaignSaveNames::kWeapon, s.weapon), s.quantity);
        text += item;
    }
    dbgPrint("Campaign: %s's weapons %s: %s", playerUnit->definition()->unitName, why,
             text.empty() ? "none" : text.c_str());
}
