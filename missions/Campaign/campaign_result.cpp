// The flown mission's evaluation and the campaign's move to its next mission day: the outcome percent,
// the ground battle and its capture, the forces' postures and their units' strategic steps, the end of
// the campaign, the state record's screen and text; then the roster's records, the days to the next
// mission, the day's end in the theatre, the forces' after-mission update, the save and the options.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/campaign_text.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "missions/core/roster/squadron_pilot.h"
#include "missions/core/target_area_model.h"
#include "missions/core/theatre/area_state.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/scoped_interface.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

using campaigncommon::truncDraw;

// A finite, non-negative rate; anything else counts 0 (so that dates never go back).
double saneRate(double x) { return std::isfinite(x) && x > 0.0 ? x : 0.0; }

// The share of the missing strength a replacement pool makes good, at most 100 % (all of it when
// nothing is missing).
int32_t replacementPercent(int32_t pool, int64_t missing) {
    return missing > 0 ? static_cast<int32_t>(std::min<int64_t>(pool * 100LL / missing, 100)) : 100;
}

// The file's bytes through the file manager ("" when it cannot be read).
std::string readWholeFile(const char* path) {
    FmgInterface* fmg = moduleGlobals().fmg;
    std::string out;
    if (fmg == nullptr || path == nullptr || path[0] == 0) return out;
    const int32_t size = fmg->fmgGetFileSize(path);
    if (size <= 0) return out;
    const int32_t file = fmg->fmgOpenFile(path, 0);
    if (file == -1) return out;
    out.resize(static_cast<size_t>(std::min(size, 1 << 20)));
    const int32_t got = fmg->fmgReadFile(file, out.data(), static_cast<int32_t>(out.size()));
    fmg->fmgCloseFile(file);
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
}

}  // namespace

int32_t campaignOutcomePercent(int32_t flightStatus, int32_t flightValue, int32_t outcomeClass,
                               int32_t difficulty) {
    int32_t p = flightValue + 50;
    switch (outcomeClass) {
    case 0: p = std::min(p, 75); break;
    case 1: p = std::min(p, 100); break;
    case 2: p = std::max(p, 100); break;
    case 3: p = std::max(p, 125); break;
    default: break;
    }
    if (difficulty == 0) p += 25;
    if (difficulty == 2 && flightStatus != 1) p -= 10;
    return p;
}

int32_t campaignEndState(int32_t capturedBaseOwnerSide, int32_t playerMemberResult, int32_t maxMissions,
                         int32_t length, int32_t missionsFlown, int32_t playerUnitPresent) {
    if (capturedBaseOwnerSide == 1) return 2;  // a base of the player's side (or a neutral's) taken
    if (capturedBaseOwnerSide == 0) return 1;  // a hostile force's base taken
    if (playerMemberResult == 4) return 5;
    if (playerMemberResult == 3) return 6;
    if (playerMemberResult == 2) return 7;
    int32_t most = maxMissions;
    if (length == kLengthShort) most /= 2;
    if (length == kLengthLong) most *= 2;
    if (most > 0 && missionsFlown + 1 >= most) return 3;
    if (!playerUnitPresent) return 4;
    return 0;
}

double campaignDaysToNext(double rate, double deviationDrawn, int32_t length, double unitRate, int extraDay,
                          double normalRate) {
    double d = saneRate(rate) + saneRate(deviationDrawn);
    d = campaignLengthScaled(d, length) * saneRate(unitRate);
    if (extraDay) d += saneRate(normalRate);
    return saneRate(std::min(d, 3650.0));
}

const PilotResultEntry& CampaignEngine::playerResult() const {
    static const PilotResultEntry none{};
    const int32_t position = missionData.playerPosition;
    return position >= 0 && position < kMissionMembers ? status.pilotResults[position] : none;
}

void CampaignEngine::rebuildDayArrays() {
    const int32_t areas = targetModel.tamGetAreaCount();
    airfieldUnits.assign(areas, 0);
    for (auto& force : forces)
        for (auto& unit : force->airUnits)
            if (unit->active && unit->baseArea >= 0 && unit->baseArea < areas)
                ++airfieldUnits[unit->baseArea];
    if (static_cast<int32_t>(dayAlignments.size()) != areas) {
        dayAlignments.assign(areas, 0);
        for (int32_t a = 0; a < areas; ++a) dayAlignments[a] = targetModel.tamGetAreaAlignment(a);
    }
}

CampaignFlightOutcome CampaignEngine::flightOutcome(int32_t missionIndex) {
    CampaignFlightOutcome o{0, 0, 0};
    const FlightRecord* f = flightListGetAt(status.flights, missionIndex);
    if (f == nullptr) return o;
    o.members = std::clamp<int32_t>(f->size, 0, kMissionMembers);
    for (int32_t m = 0; m < o.members; ++m)
        if (f->memberStates[m] < 4) ++o.survivors;
    o.achieved = f->status == 1 ? 1 : 0;
    return o;
}

void campaignMercenaryBalance(int32_t earned, float costs, float funds, int32_t& before, int32_t& after) {
    const double c = std::isfinite(costs) ? costs : 0.0;
    const double f = std::isfinite(funds) ? funds : 0.0;
    before = static_cast<int32_t>(std::clamp<double>(earned - c, -2.0e9, 2.0e9));
    after = static_cast<int32_t>(std::clamp<double>(f - c + earned, -2.0e9, 2.0e9));
}

void CampaignEngine::cmpGetCampaignResult(CampaignResult** out) {
    if (out == nullptr) return;
    if (!campaignExists) {
        dbgPrint("CampaignEngine::cmpGetCampaignResult: no campaign");
        *out = nullptr;
        return;
    }
    evaluateMission(-1);
    *out = &result;
}

void CampaignEngine::evaluateMission(int32_t simulatedPercent) {
    // 1. The result reset; the outcome of the player's flight.
    result = CampaignResult{0, -1, -1, -1, -1, 0, 0, 0, 0, 0};
    engineFront.clear();
    for (ListNode* n = targetModel.frontLine.first(); n != nullptr; n = n->next)
        engineFront.push_back(*static_cast<const PlanarPoint*>(n->data));
    int32_t p = simulatedPercent;
    int32_t s = 0;
    if (simulatedPercent < 0) {
        const FlightRecord* f = flightListGetAt(status.flights, missionData.playerMissionIndex);
        s = f != nullptr ? f->status : 0;
        p = campaignOutcomePercent(s, f != nullptr ? f->resultValue : 0, status.result, start_.difficulty);
    }

    // 2.
    rebuildDayArrays();

    // 3. The ground battle.
    int32_t captured = 0;
    CampaignGroundUnit* attacker =
        offensiveForce != nullptr ? offensiveForce->groundUnit(offensiveForce->offensiveUnit) : nullptr;
    if (attacker != nullptr && attacker->targetNodeArea >= 0 && currentTargetArea >= 0) {
        const int32_t area = attacker->targetNodeArea;
        result.playerAttacked = compareAlignments(attacker->alignment(), playerAlignment) == 1 ? 1 : 0;
        const FlightRecord* battle =
            attacker->inMission
                ? flightListGetAt(status.flights, status.firstGroundFlight + attacker->missionIndex)
                : nullptr;
        if (simulatedPercent < 0 && s == 1) {
            captured = result.playerAttacked;
        } else if (battle != nullptr && battle->decided) {
            captured = battle->status == 1 ? 1 : 0;
        } else {
            CampaignGroundUnit* defender = nullptr;
            for (auto& node : nodes)
                if (node->area() == area) defender = node->occupant;
            if (defender == nullptr)
                captured = 1;
            else
                captured = result.playerAttacked ? chancePercent(p) : !chancePercent(p);
        }
        if (captured) {
            // The area is the attacker's from now on, before the line moves and the airfields belonging
            // to it follow.
            result.capturedArea = area;
            if (area < static_cast<int32_t>(dayAlignments.size()))
                dayAlignments[area] = attacker->alignment();
            moveFrontLine(area, *offensiveForce);
            for (auto& node : nodes)
                if (node->area() == area && node->occupant != nullptr && node->occupant != attacker)
                    retreatGroundUnit(*node->occupant);
            attacker->setMoveTarget(area);
        } else {
            result.heldArea = area;
        }
        offensiveForce->dayFlag = captured ? 0 : 1;
    }

    // 4. The postures: the player's side at p, the other side at 200 - p; on a day without the player
    // every force at the day's drawn percent.
    for (auto& force : forces) {
        const bool mirrored =
            simulatedPercent < 0 && compareAlignments(force->alignment(), playerAlignment) == 0;
        updatePosture(*force, mirrored ? 200 - p : p);
    }

    // 5. The end state. A force's base is lost when captured, and also when it went over to the other
    // side with an area it belongs to (an airfield follows its area) or with the front line.
    int32_t baseOwner = -1;
    for (auto& force : forces) {
        const int32_t base = force->definition()->baseArea;
        const bool lost = base >= 0 && (base == result.capturedArea ||
                                        compareAlignments(areaAlignment(base), force->alignment()) == 0);
        if (lost) baseOwner = compareAlignments(force->alignment(), playerAlignment) == 0 ? 0 : 1;
    }
    const int32_t member = simulatedPercent < 0 ? playerResult().fate : 0;
    result.endState = campaignEndState(baseOwner, member, definitions.settings.maxMissions, start_.length,
                                       missionsFlown, playerUnit != nullptr && playerUnit->present);
    if (simulatedPercent >= 0) return;

    // 6. The state record.
    std::memset(&state, 0, sizeof state);
    state.folder = campaignFolder;
    const int32_t e = result.endState;
    if (e == 0) {
        result.pendingType = playerUnit->pendingType;
        result.moveTarget = playerUnit->moveTarget;
        if (playerUnit->airDefinition()->mercenary) {
            result.fundsFlag = 1;
            result.fundsEarned = status.score * 10;
            // The stores and aircraft bought on the loadout screen are paid from the earnings.
            campaignMercenaryBalance(result.fundsEarned, loadoutCosts, playerUnit->funds,
                                     result.balanceBefore, result.balanceAfter);
        }
        strCopy(state.screen, unitScreens.airfieldPage, sizeof state.screen);
        return;
    }
    const int which = e == 1 ? 0 : (e == 3 || e == 4 ? 2 : 1);
    strCopy(state.screen, unitScreens.endScreen[which], sizeof state.screen);
    strCopy(state.movie, unitScreens.endMovie[which], sizeof state.movie);
    CalendarDate textDate = date;
    if (which == 1 && e != 2)
        textDate.datePlusDays(static_cast<int32_t>(std::trunc(saneRate(
            definitions.settings.normalMissionRate + definitions.settings.normalMissionRateDeviation))));
    buildStateText(unitScreens.endText[which], textDate);
}

void CampaignEngine::buildStateText(const char* fileName, const CalendarDate& textDate) {
    state.text[0] = 0;
    if (fileName == nullptr || fileName[0] == 0 || playerUnit == nullptr) return;
    ScopedInterface<MmgInterface> mmg("MMG");
    char directory[260] = "";
    if (mmg) mmg->mmgGetCampaignDirectory(directory, sizeof directory);
    char folder[260];
    char path[260];
    pathJoinPlain(directory, campaignFolder, folder, sizeof folder);
    pathJoinPlain(folder, fileName, path, sizeof path);
    std::string source = readWholeFile(path);
    if (source.empty()) {
        pathJoinPlain(directory, fileName, path, sizeof path);
        source = readWholeFile(path);
    }
    if (source.empty()) return;
    CampaignTextValues v;
    if (ObjectTypeList* types = missionModule().aircraftTypes;
        types != nullptr && playerUnit->type >= 0 && playerUnit->type < types->getTypeCount())
        if (const char* full = types->getTypeFullName(playerUnit->type)) v.aircraft = full;
    // A carrier-based unit's base is its carrier's.
    const int32_t base = playerUnit->baseArea >= 0 || playerUnit->carrier == nullptr
                             ? playerUnit->baseArea
                             : playerUnit->carrier->baseArea;
    if (base >= 0) {
        char area[260] = "";
        char nationName[260] = "";
        msnGetTargetAreaName(base, area, sizeof area, 1);
        msnGetTargetAreaNationName(base, nationName, sizeof nationName);
        v.base = std::string(area) + ", " + nationName;
    }
    if (ScopedInterface<TxtInterface> txt("TXT"); txt) {
        char text[128] = "";
        txt->txtFormatDate(&textDate, text, sizeof text, 6);
        v.date = text;
    }
    // Without the text service's date table the date is written plainly.
    if (v.date.empty()) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", textDate.year, textDate.month, textDate.day);
        v.date = text;
    }
    if (const NationRecord* n = nations.nationListGetById(playerUnit->definition()->nation);
        n != nullptr && n->displayName != nullptr)
        v.service = n->displayName;
    v.unit = playerUnit->definition()->unitName;
    const std::string text = campaignBuildText(source.data(), source.size(), v, sizeof state.text - 1);
    strCopy(state.text, text.c_str(), sizeof state.text);
}

void CampaignEngine::cmpUpdateCampaign() {
    dbgPrint("CampaignEngine::cmpUpdateCampaign");
    if (!campaignExists) return;
    advanceCampaign(true);
}

void CampaignEngine::advanceCampaign(bool playerCampaign) {
    // 2. The campaign's end.
    if (playerCampaign && result.endState != 0) {
        if (result.endState == 1 || result.endState == 3)
            campaignRaisePilotCounter(&PilotStatistics::campaignsCompleted);
        char path[260];
        char local[260];
        if (campaignSavePath(saveName, path, sizeof path) && campaignLocalPath(path, local, sizeof local))
            fileDelete(local);
        writeCampaignOptions(false);
        return;
    }

    // 3. The second mission's phase: the next entry of the force's air offensive, never past its last.
    if (secondMission && playerForce != nullptr) {
        const int32_t last = static_cast<int32_t>(playerForce->definition()->airOffensive.size()) - 1;
        playerForce->phase = std::clamp<int32_t>(playerForce->phase + 1, 0, std::max<int32_t>(last, 0));
        secondMission = 0;
    }

    // 4. The player's flight: the roster's records and the counter.
    const bool flew = playerCampaign && playerUnit != nullptr && playerUnit->inMission &&
                      missionData.playerMissionIndex >= 0;
    int extraDay = 0;
    if (flew) {
        const FlightRecord* f = flightListGetAt(status.flights, missionData.playerMissionIndex);
        const int32_t members = f != nullptr ? std::clamp<int32_t>(f->size, 0, kMissionMembers) : 0;
        for (SquadronPilot* pilot : roster.pilots) {
            if (pilot == nullptr || pilot->memberSlot < 0 || pilot->memberSlot >= members) continue;
            const PilotResultEntry& r = status.pilotResults[pilot->memberSlot];
            SquadronPilotRecord& rec = pilot->record;
            rec.missionsFlown = static_cast<int16_t>(std::min(rec.missionsFlown + 1, 32767));
            rec.airKills = static_cast<int16_t>(std::clamp(rec.airKills + r.airKills, 0, 32767));
            rec.groundKills = static_cast<int16_t>(std::clamp(rec.groundKills + r.groundKills, 0, 32767));
            rec.status = r.fate;
        }
        squadronRoster.rosterCopy(&roster);
        // The mission's building counted it; a player hurt or lost counts one more and a day more.
        if (playerResult().fate != 0) {
            ++missionsFlown;
            extraDay = 1;
        }
        // The squadron's weapons after the flight; what a reconnaissance found out.
        settleFlightStock();
        logStock("after the flight");
        if (const AircraftMissionRecord* mine = msnGetAircraftMission(missionData.playerMissionIndex);
            mine != nullptr && mine->missionType == kCmpRecon)
            reconIntelligence(mine->targetArea, status.result);
    }

    // 5. The days to the next mission.
    const CampaignSettings& c = definitions.settings;
    const bool offensive = offensiveForce != nullptr;
    if (offensive) {
        if (CampaignGroundUnit* u = offensiveForce->groundUnit(offensiveForce->offensiveUnit))
            u->addIntelligence(truncDraw(25.0f) + 10, 1);
    }
    const double deviation =
        saneRate(offensive ? c.offensiveMissionRateDeviation : c.normalMissionRateDeviation);
    const double d = campaignDaysToNext(
        offensive ? c.offensiveMissionRate : c.normalMissionRate,
        randomFloat(static_cast<float>(std::min(deviation, 3650.0))), start_.length,
        playerUnit != nullptr ? playerUnit->missionRate() : 1.0, extraDay, c.normalMissionRate);
    advanceDate(d);
    // The days that passed: whole days when the date moved on, else the part of a day.
    const double days = d >= 2.0 ? std::trunc(d) : d;

    // 6. A new type's stock, made for the squadron it re-equips to.
    const bool rebuilt = playerUnit != nullptr && playerUnit->pendingType >= 0;
    if (rebuilt) {
        topUpStock(playerUnit->pendingType, std::min(playerUnit->maxStrength(), kMaxUnitAircraft), true);
        logStock("made for its new type");
    }

    // 7. The day's end in the theatre.
    endDay(days);

    // 8. The forces' after-mission update.
    for (auto& force : forces) forceAfterMission(*force);

    // 9. The resupply of the player's stock.
    if (!rebuilt && playerUnit != nullptr && playerForce != nullptr && playerUnit->active &&
        (playerForce->weaponResupply || start_.weaponSupply == 2)) {
        topUpStock(playerUnit->type, playerUnit->strength, false);
        logStock("resupplied");
    }

    // 10. A mercenary unit's funds.
    if (playerCampaign && playerUnit != nullptr && playerUnit->airDefinition()->mercenary && result.fundsFlag)
        playerUnit->setFunds(static_cast<float>(result.balanceAfter));

    // 11, 12. The save, then the options.
    if (!playerCampaign) return;
    if (missionsFlown > 0 && flew) cmpSaveCampaign(saveName);
    writeCampaignOptions(true);
}

void CampaignEngine::advanceDate(double d) {
    if (d >= 2.0) {
        date.datePlusDays(static_cast<int32_t>(std::trunc(d)));
        savedWeather = 0;
        firstMission = 1;
        return;
    }
    const int32_t carry = savedTime.timeAddSeconds(static_cast<int32_t>(std::trunc(d * 86400.0)));
    if (carry > 0) date.datePlusDays(carry);
    savedTime.days = 0;
    if (chancePercent(static_cast<int>(std::trunc(d * 50.0)))) savedWeather = 0;
    firstMission = 0;
}

void CampaignEngine::endDay(double days) {
    // The moved front line goes into the theatre when it kept its points; the offensive force's side of
    // the line holds the areas in it; the day's sides become the areas' own.
    if (!engineFront.empty() && static_cast<int32_t>(engineFront.size()) == targetModel.frontLine.count()) {
        const std::vector<PlanarPoint> was = theatreFrontLine();
        int32_t moved = 0;
        for (size_t i = 0; i < was.size(); ++i)
            if (was[i].x != engineFront[i].x || was[i].y != engineFront[i].y) ++moved;
        setFrontLine(engineFront);
        if (moved > 0)
            dbgPrint("Campaign: the front line moves (%d of its %d points)", moved,
                     static_cast<int32_t>(was.size()));
    }
    engineFront.clear();
    if (offensiveForce != nullptr) takeSidePolygon(theatreFrontLine(), *offensiveForce);
    const int32_t areas =
        std::min<int32_t>(targetModel.tamGetAreaCount(), static_cast<int32_t>(dayAlignments.size()));
    for (int32_t a = 0; a < areas; ++a) {
        if (dayAlignments[a] == 0 || dayAlignments[a] == targetModel.tamGetAreaAlignment(a)) continue;
        targetModel.tamSetAreaAlignment(a, dayAlignments[a]);
        const char* side = "another side";
        for (auto& force : forces)
            if (force->alignment() == dayAlignments[a])
                if (const NationRecord* n = nations.nationListGetById(force->nation());
                    n != nullptr && n->name)
                    side = n->name;
        dbgPrint("Campaign: %s goes to %s", targetModel.tamGetAreaName(a, 1), side);
    }
    auto destroyed = [&] {
        int32_t n = 0;
        for (int32_t i = 0; i < targetModel.pool.count(); ++i)
            if (targetModel.pool.record(i)->damage >= 100) ++n;
        return n;
    };
    const int32_t destroyedBefore = destroyed();
    tamAdvanceDays(targetModel, static_cast<float>(days), date.year);
    if (const int32_t repaired = destroyedBefore - destroyed(); repaired > 0)
        dbgPrint("Campaign: %d of the theatre's %d destroyed targets repaired", repaired, destroyedBefore);
    targetModel.tamCreateCopy(&campaignModel);
}

void CampaignEngine::forceAfterMission(CampaignForce& force) {
    const ForceDefinition* d = force.definition();
    force.supply += campaignNear(campaignLengthScaled(force.supplyChange, start_.length));
    force.morale += campaignNear(campaignLengthScaled(force.moraleChange, start_.length));
    if (force.offensive && force.dayFlag && &force == offensiveForce) {
        force.offensive = 0;
        force.offensiveRunning = 0;
        force.supply = std::min(d->supplyForOffensive - 1, force.supply - 10);
    }
    force.supply = std::clamp(force.supply, 0, 100);
    force.morale = std::clamp(force.morale, 0, 100);
    if (force.offensive &&
        (force.supply == 0 || (!chancePercent(force.supply) && !chancePercent(force.morale)))) {
        force.offensive = 0;
        force.offensiveRunning = 0;
    }
    // Replacements when due: a pool shared in proportion to what the units miss; with nothing missing
    // it stays whole (at 100 %) for the units that re-equip.
    auto due = [&](CalendarDate& last, int32_t days) {
        if (days <= 0) return false;
        CalendarDate next = last;
        next.datePlusDays(days);
        if (dateGreater(next, date)) return false;
        last = date;
        return true;
    };
    int32_t airPool = 0;
    int32_t airPercent = 0;
    if (due(force.lastAircraftReplacement, d->aircraftReplacementTime)) {
        // New aircraft come with the day's types of each role.
        drawRoleTypes(force, true);
        int64_t missing = 0;
        for (auto& u : force.airUnits)
            if (u->active) missing += u->missing();
        airPool = std::max(d->aircraftReplacement, 0);
        airPercent = replacementPercent(airPool, missing);
    }
    int32_t groundPool = 0;
    int32_t groundPercent = 0;
    if (due(force.lastGroundReplacement, d->groundUnitReplacementTime)) {
        int64_t missing = 0;
        for (auto& u : force.groundUnits)
            if (u->active) missing += u->missing();
        groundPool = std::max(d->groundUnitReplacement, 0);
        groundPercent = replacementPercent(groundPool, missing);
    }
    force.weaponResupply = due(force.lastWeaponResupply, d->weaponResupplyTime) ? 1 : 0;
    const std::vector<UnitBefore> before = unitsBefore(force);
    for (auto& u : force.airUnits) u->updateAfterMission(&airPool, airPercent, force.supply, force.morale);
    for (auto& u : force.groundUnits)
        u->updateAfterMission(&groundPool, groundPercent, force.supply, force.morale);
    for (auto& u : force.carriers) u->updateAfterMission(nullptr, 0, force.supply, force.morale);
    // The air units' aircraft: those of a flight flown come back from it.
    for (auto& u : force.airUnits) {
        if (u->reequipped) continue;
        const FlightRecord* flight =
            u->inMission && u->missionIndex >= 0 ? flightListGetAt(status.flights, u->missionIndex) : nullptr;
        const AircraftMissionRecord* flown =
            flight != nullptr ? msnGetAircraftMission(u->missionIndex) : nullptr;
        if (flown == nullptr)
            u->takeAircraftBack(nullptr, nullptr, 0, date);
        else
            u->takeAircraftBack(flown->members, flight->memberStates,
                                std::min<int32_t>(flight->size, flown->size), date);
    }
    logUnitChanges(before);
}

void CampaignEngine::writeCampaignOptions(bool goesOn) {
    ScopedInterface<OptInterface> opt("OPT");
    if (!opt) return;
    IniFile* options = nullptr;
    if (!opt->optGetOptions(&options) || options == nullptr) return;
    options->iniSetString("Campaign", "LoadCampaign", goesOn ? "TRUE" : "FALSE");
    if (goesOn) options->iniSetString("Campaign", "CampaignSavename", saveName);
    if (!opt->optReleaseAndSaveOptions(&options)) dbgPrint("Campaign: the options could not be written");
}

void CampaignEngine::runDaysBefore(const CalendarDate& until) {
    // Each day: its preparation, the ground offensive decided by chance, the postures at 75..124 %,
    // the day's sides, and the move to the next day; a day that does not move the date ends the run.
    for (int guard = 0; guard < 36500 && dateLess(date, until); ++guard) {
        const CalendarDate before = date;
        prepareDay();
        engineFront.clear();
        rebuildDayArrays();
        if (offensiveForce != nullptr) chooseGroundOffensive(offensiveForce);
        evaluateMission(truncDraw(50.0f) + 75);
        advanceCampaign(false);
        if (!dateGreater(date, before)) break;
    }
}
