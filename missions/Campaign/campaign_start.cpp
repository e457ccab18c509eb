// Starting a campaign, the forces and units made from the definitions, and the preparation of a day.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/nation_list.h"
#include "missions/core/theatre/area_state.h"
#include "support/clock_seed.h"
#include "support/ini_file.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "support/pilot_records.h"
#include "support/strings.h"
#include "support/vector_math.h"

// Builds a campaign in an order that matters: the definitions, then the forces made from them,
// then the player's unit found among those, then the days before it enters. It returns 0 and
// leaves no campaign when there is no start record or no air unit for the player; the campaign
// that was running is gone in either case.
int CampaignEngine::cmpStartNewCamapign(const CampaignStartRecord* start) {
    dbgPrint("CampaignEngine::cmpStartNewCamapign");
    freeRunningCampaign();
    if (start == nullptr) return 0;
    start_ = *start;
    // The three names are used as C strings from here on, so each is ended within its array
    // whatever the caller passed.
    start_.campaignName[sizeof start_.campaignName - 1] = 0;
    start_.service[sizeof start_.service - 1] = 0;
    start_.unitName[sizeof start_.unitName - 1] = 0;
    loadCampaignData(start_.campaignName);

    // 1, 2. The date, the counters and the theatre as it stands in the start year.
    if (RndInterface* rnd = moduleGlobals().rnd; rnd != nullptr && !seedFixed) rnd->rndSetSeed(clockSeed());
    date = definitions.settings.startDate;
    missionsFlown = 0;
    lastMissionType = -1;
    tamResetForYear(targetModel, date.year);

    // 3. Forces, units and nodes; the force with the initiative attacks.
    createForces();

    // 4. Each force's side at its air-defence level, then the model kept as the campaign's own.
    for (auto& force : forces)
        tamSetAirDefences(targetModel, force->definition()->startAirDefenseLevel, force->alignment(),
                          date.year);
    // Copied only after the air defences are set, so the campaign's own model includes them.
    targetModel.tamCreateCopy(&campaignModel);

    // 5. The player's nation and unit.
    const std::string section = playerUnitSection(start_.service, start_.unitName);
    int32_t forceIndex = -1;
    int32_t unitIndex = -1;
    if (!section.empty()) {
        // The file counts forces and units from 1 and the lists from 0: ForceID 2 becomes index 1.
        // A missing key reads as 0 and becomes -1, which matches no force.
        forceIndex = campaignIni->iniGetInt(section.c_str(), "ForceID", 0) - 1;
        unitIndex = campaignIni->iniGetInt(section.c_str(), "UnitID", 0) - 1;
    }
    CampaignForce* force = forceIndex >= 0 && forceIndex < static_cast<int32_t>(forces.size())
                               ? forces[forceIndex].get()
                               : nullptr;
    playerUnit = force != nullptr ? force->airUnit(unitIndex) : nullptr;
    // When the chosen unit is not found, the player gets the first air unit of the first force.
    if (playerUnit == nullptr && !forces.empty()) {
        force = forces[0].get();
        playerUnit = force->airUnit(0);
    }
    if (playerUnit == nullptr) {
        dbgPrint("Campaign: %s has no air unit for the player, the campaign cannot start",
                 start_.campaignName);
        // The forces and the campaign's model already exist at this point, so they have to be
        // released before giving up.
        freeRunningCampaign();
        return 0;
    }
    playerForce = force;
    playerUnit->playerFlag = 1;
    playerNation = nations.nationListGetById(playerUnit->definition()->nation);
    playerAlignment = playerUnit->alignment();

    // 6. The squadron roster and the unit's aircraft supply.
    rosterGenerate(*this, std::max(playerUnit->pilots - 1, 0));
    squadronRoster.rosterCopy(&roster);
    // The supply comes from the start record, so the player's choice replaces what the unit was
    // made with.
    playerUnit->aircraftSupplyLevel = start_.aircraftSupply;
    // Each force's role types (drawn once the squadron is made, which draws its pilots first).
    for (auto& f : forces) drawRoleTypes(*f, false);

    // 7. The days before the player's unit enters run without it.
    CalendarDate entry = playerUnit->definition()->startDate;
    // Works on a copy of the date, so the definition keeps its own start date.
    entry.datePlusDays(playerUnit->definition()->startDateDeviation);
    runDaysBefore(entry);
    // Moves the date by a random number of days once the earlier days have run. The draw is cut to
    // whole days towards zero, so 2.7 gives 2.
    date.datePlusDays(static_cast<int32_t>(
        std::trunc(randomFloat(static_cast<float>(definitions.settings.startDateDeviation)))));

    // 8. The player's unit enters; the first mission comes next.
    prepareDay();
    // prepareDay has just updated each unit for the date; the player's unit is then activated in
    // any case, since the first mission needs it.
    playerUnit->activate();
    firstMission = 1;
    savedWeather = 0;

    // 9. The pilot has started one more campaign.
    campaignRaisePilotCounter(&PilotStatistics::campaignsStarted);

    // 10. The screens of the start: the unit's own, else the campaign's.
    if (!section.empty()) readCampaignScreens(*campaignIni, section.c_str(), unitScreens);
    const CampaignScreens& all = definitions.settings.screens;
    std::memset(&state, 0, sizeof state);
    state.folder = campaignFolder;
    // The unit's start screen decides for the movie as well, so the two come from the same source:
    // a unit with a screen but no movie does not get the campaign's movie. The text below is
    // chosen by itself.
    strCopy(state.movie, unitScreens.startScreen[0] != 0 ? unitScreens.startMovie : all.startMovie,
            sizeof state.movie);
    strCopy(state.screen, unitScreens.startScreen[0] != 0 ? unitScreens.startScreen : all.startScreen,
            sizeof state.screen);
    buildStateText(unitScreens.startText[0] != 0 ? unitScreens.startText : all.startText, date);
    // Fills only the texts the unit left empty. The result stays in unitScreens, which writeSave
    // stores, so a loaded campaign has its pages without asking the campaign's settings again.
    auto fill = [](char* own, const char* campaign) {
        if (own[0] == 0) strCopy(own, campaign, 260);
    };
    fill(unitScreens.airfieldPage, all.airfieldPage);
    for (int e = 0; e < 3; ++e) {
        fill(unitScreens.endMovie[e], all.endMovie[e]);
        fill(unitScreens.endScreen[e], all.endScreen[e]);
        fill(unitScreens.endText[e], all.endText[e]);
    }
    campaignExists = true;
    dbgPrint("Campaign: started %s on %04d-%02d-%02d, player's unit %s", start_.campaignName, date.year,
             date.month, date.day, playerUnit->definition()->unitName);
    return 1;
}

// The member pointer says which statistic to raise, so one function serves all the 16-bit
// counters. Without a current pilot nothing happens, and a failed write is only logged.
void campaignRaisePilotCounter(int16_t PilotStatistics::*counter) {
    PilotProfile profile{};
    if (!pilotLoadCurrent(&profile)) return;
    int16_t& value = profile.statistics.*counter;
    // The sum is made in 32 bits and then limited, so a counter at 32767 stays there instead of
    // wrapping to a negative number.
    value = static_cast<int16_t>(std::clamp<int32_t>(value + 1, 0, INT16_MAX));
    if (!pilotSaveCurrent(&profile)) dbgPrint("Campaign: the pilot's record could not be written");
}

// Used by a new campaign and by readSave alike. It only appends, so the lists must be empty
// beforehand. The order of the definitions becomes the order of the units, and a save relies on it
// because it stores them by position.
void CampaignEngine::createForces() {
    missionData.header.startDate = date;
    for (const ForceDefinition& def : definitions.forces)
        forces.push_back(std::make_unique<CampaignForce>(&def, date));
    const int32_t initiative = definitions.settings.forceWithInitiative;
    // An index outside the list marks no force; prepareDay then picks the holder of the offensive
    // by supply.
    if (initiative >= 0 && initiative < static_cast<int32_t>(forces.size()))
        forces[initiative]->offensive = 1;
    const int32_t forceCount = static_cast<int32_t>(forces.size());
    // Ties a unit definition to its force and gives null when the force number is out of range, in
    // which case no unit is made. The side, and the nation if it is -1, are written into the
    // definition before the unit is built from it.
    auto adopt = [&](UnitDefinition& def) -> CampaignForce* {
        if (def.forceId < 0 || def.forceId >= forceCount) return nullptr;
        CampaignForce* force = forces[def.forceId].get();
        def.alignment = force->alignment();
        // The force's nation is limited to what 16 bits can hold before it is narrowed, so 40000
        // would become 32767.
        if (def.nation == -1) def.nation = static_cast<int16_t>(std::clamp(force->nation(), -1, 32767));
        return force;
    };
    for (AirUnitDefinition& def : definitions.airUnits)
        if (CampaignForce* force = adopt(def))
            force->airUnits.push_back(std::make_unique<CampaignAirUnit>(&def, this, force));
    // Ground units are given the address of the node list, which is filled only further down, so
    // they cannot count on finding nodes in it while they are being made.
    for (GroundUnitDefinition& def : definitions.groundUnits)
        if (CampaignForce* force = adopt(def))
            force->groundUnits.push_back(std::make_unique<CampaignGroundUnit>(&def, this, &nodes));
    for (CarrierUnitDefinition& def : definitions.carriers)
        if (CampaignForce* force = adopt(def))
            force->carriers.push_back(std::make_unique<CampaignCarrierUnit>(&def, this));
    for (const StrategicNodeDefinition& def : definitions.nodes)
        nodes.push_back(std::make_unique<StrategicNode>(&def));
    // Runs in a loop of its own because a node can be linked only to neighbours that already
    // exist.
    for (auto& node : nodes) node->buildNeighbours(nodes);
}

// Resets what belongs to a single day and settles who takes part in it. Units are updated first,
// then air units are joined to carriers, then the offensive is given out, and last the empty front
// nodes are filled; the later steps depend on which units are active and on the sides of the
// areas.
void CampaignEngine::prepareDay() {
    if (playerUnit != nullptr) {
        playerNation = nations.nationListGetById(playerUnit->definition()->nation);
        playerAlignment = playerUnit->alignment();
    }
    missionData.header.startDate = date;
    mainTargetArea = -1;
    currentTargetArea = -1;
    currentTargetMask = 0;
    offensiveForce = nullptr;

    // The per-day arrays: each area's side at the start of the day, the air units at each airfield.
    const int32_t areas = targetModel.tamGetAreaCount();
    // A copy of each area's side, so the start of the day can still be told after areas change
    // hands.
    dayAlignments.assign(areas, 0);
    for (int32_t a = 0; a < areas; ++a) dayAlignments[a] = targetModel.tamGetAreaAlignment(a);
    airfieldUnits.assign(areas, 0);
    for (auto& force : forces)
        for (auto& unit : force->airUnits)
            if (unit->active && unit->baseArea >= 0 && unit->baseArea < areas)
                ++airfieldUnits[unit->baseArea];

    // Units that enter or leave the campaign today are told in the log.
    auto updateDay = [&](CampaignUnit& unit) {
        // The state before the update is kept for comparison, so only a real change reaches the
        // log.
        const int32_t was = unit.active;
        unit.updateDay(date);
        if (was != unit.active)
            dbgPrint("Campaign: %s %s the campaign", unit.definition()->unitName,
                     unit.active ? "enters" : "leaves");
    };
    for (auto& force : forces) {
        for (auto& unit : force->carriers) {
            updateDay(*unit);
            unit->inMission = 0;
            unit->missionIndex = -1;
        }
        for (auto& unit : force->airUnits) {
            updateDay(*unit);
            unit->inMission = 0;
            unit->missionIndex = -1;
        }
        for (auto& unit : force->groundUnits) {
            updateDay(*unit);
            unit->inMission = 0;
            unit->missionIndex = -1;
        }
        force->dayFlag = 1;
        force->transportMission = -1;
        // Carrier-based air units join the carrier of their number and take its base.
        for (auto& carrier : force->carriers) carrier->airUnits.clear();
        for (auto& unit : force->airUnits) {
            // The link is made anew each day, and the carriers' lists were emptied just before, so
            // no unit is listed twice. The first carrier of the same force with the right number
            // wins; without one the unit keeps its base and has no carrier.
            unit->carrier = nullptr;
            if (!unit->carrierBased) continue;
            for (auto& carrier : force->carriers) {
                if (carrier->carrierDefinition()->carrierNumber != unit->carrierNumber) continue;
                unit->carrier = carrier.get();
                unit->baseArea = carrier->baseArea;
                carrier->airUnits.push_back(unit.get());
                break;
            }
        }
    }

    // The force holding the offensive: the first with the flag, else the first with supply enough.
    for (auto& force : forces)
        if (force->offensive) {
            offensiveForce = force.get();
            break;
        }
    // Reached only when no force carries the flag. Setting it lets the first loop find the same
    // force on later days, as long as it stays set. If no force has enough supply, offensiveForce
    // stays null.
    if (offensiveForce == nullptr)
        for (auto& force : forces)
            if (force->supply >= force->definition()->supplyForOffensive) {
                force->offensive = 1;
                offensiveForce = force.get();
                break;
            }

    // The nodes: occupants that left are dropped; an empty frontline node is taken by a ground unit of
    // the force on its side (a draw weighted by strength and nearness).
    for (auto& node : nodes) node->checkOccupant();
    for (auto& node : nodes) {
        if (node->occupant != nullptr) continue;
        const int32_t side = areaAlignment(node->area());
        bool front = false;
        // A node is on the front when at least one neighbour is not on its side; a result other
        // than 1 from compareAlignments is taken as a different side.
        for (int32_t i = 0; i < node->neighbourCount(); ++i)
            if (compareAlignments(areaAlignment(node->neighbour(i)->area()), side) != 1) front = true;
        if (!front) continue;
        for (auto& force : forces) {
            // Only the first force on the node's side gets to fill it: the loop ends after that
            // force, even if it had no unit to send.
            if (compareAlignments(force->alignment(), side) != 1) continue;
            std::vector<std::pair<CampaignGroundUnit*, int32_t>> candidates;
            int32_t total = 0;
            for (auto& unit : force->groundUnits) {
                // A unit that already has a move target is on its way elsewhere and is left out of
                // the draw.
                if (!unit->active || unit->moveTarget >= 0) continue;
                if (unit->node != nullptr) {
                    // A unit whose own node touches another side stays there, so filling one gap
                    // does not open another. Units behind the front and units without a node can
                    // be sent.
                    bool holdsFront = false;
                    for (int32_t i = 0; i < unit->node->neighbourCount(); ++i)
                        if (compareAlignments(areaAlignment(unit->node->neighbour(i)->area()), side) != 1)
                            holdsFront = true;
                    if (holdsFront) continue;
                }
                const int32_t hops = unit->node != nullptr ? unit->node->hopDistance(node.get()) : 2;
                // Strength 80 and supply 50 give 40; one hop away adds 25, so the weight is 65,
                // while four hops take off 50 and the result of -10 is raised to 1. The lower
                // limit keeps each candidate in the draw, and total is above 0 whenever there is
                // one.
                const int32_t w = std::max(
                    1, std::min(100, unit->strength * unit->supply / 100 + (2 - std::max(hops, 0)) * 25));
                candidates.emplace_back(unit.get(), w);
                total += w;
            }
            if (total <= 0) break;
            int32_t pick = moduleRandomInt(total);
            // Walks the weights until the drawn number falls inside one. With weights 65, 1 and 34
            // a draw of 70 becomes 5 after the first and 4 after the second, which is below 34, so
            // the third unit goes.
            for (auto& [unit, w] : candidates) {
                if (pick < w) {
                    unit->setMoveTarget(node->area());
                    break;
                }
                pick -= w;
            }
            break;
        }
    }
}
