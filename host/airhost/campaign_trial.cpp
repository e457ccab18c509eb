/*
 * Runs a campaign from the command line's options through the campaign module that the mission
 * manager loads. runCampaignTrial takes the interfaces, hands them to runCampaign and gives them
 * back before the module is unloaded. runCampaign loads or starts a campaign, saves it if asked,
 * and then either advances a number of unflown days or builds one mission and perhaps flies it.
 * Both ways of passing a day end in recordResult, which reads the result, updates the campaign and
 * reports the day. Exit codes travel back up as return values, with one private value for a
 * campaign that ended while advancing.
 */
#include "host/airhost/campaign_trial.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/airhost/command_line.h"
#include "host/airhost/host_flight.h"
#include "host/airhost/host_program.h"
#include "host/core/debug_log.h"
#include "support/interfaces/cpe.h"
#include "support/interfaces/im.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/msn.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/strings.h"

namespace {

// Copies the names out and then empties the buffer, so the caller can pass the same buffer to the
// next query without old names mixing with new ones.
std::vector<std::string> listed(PackedStringBuffer& list) {
    std::vector<std::string> out;
    for (list.strbufRewind(); list.strbufHasMore(); list.strbufNext()) out.emplace_back(list.strbufCurrent());
    list.strbufReset();
    return out;
}

// Writes *out only on success. A caller that starts with a null pointer can therefore tell from
// the pointer alone whether there is something to release.
template <typename T>
bool acquire(ImInterface* im, const char* code, T** out) {
    void* p = nullptr;
    if (!im->imGetInterface(code, &p) || p == nullptr) return false;
    *out = static_cast<T*>(p);
    return true;
}

template <typename T>
void release(ImInterface* im, const char* code, T** p) {
    // The interface manager wants a void**, which a T** does not convert to, so the pointer goes
    // through a local. The caller's pointer is set to null afterwards, which is what lets
    // runCampaignTrial test it again in its final cleanup.
    void* v = *p;
    im->imReleaseInterface(code, &v);
    *p = nullptr;
}

// The campaign of --campaign started; 0 or 1 as runCampaignTrial.
int startCampaign(CpeInterface* cpe, MsnInterface* msn, const HostOptions& options) {
    PackedStringBuffer list;
    list.strbufAllocate(16384);
    const int count = cpe->cmpGetCampaignList();
    cpe->cmpCopyCampaignNames(&list);
    const std::vector<std::string> campaigns = listed(list);
    std::string joined;
    // Two names A and B become "A, B": the separator is added only when something is already
    // there.
    for (const std::string& name : campaigns) joined += (joined.empty() ? "" : ", ") + name;
    dbgPrint("Campaign: %d campaigns: %s", count, joined.c_str());
    std::string campaign;
    for (const std::string& name : campaigns)
        if (strEqual(name.c_str(), options.campaign.c_str(), 0)) campaign = name;
    // The name taken is the list's own entry, not the option's text, and the calls below use that
    // entry. An empty string here means that nothing matched.
    if (campaign.empty()) {
        sayOnError("Airhost: no campaign is named %s (the campaigns: %s)", options.campaign.c_str(),
                   joined.empty() ? "none" : joined.c_str());
        return 1;
    }
    cpe->cmpSelectCampaign(campaign.c_str());
    cpe->cmpGetServiceNames(&list);
    const std::vector<std::string> services = listed(list);
    std::string service, unit;
    for (const std::string& s : services) {
        // The service and unit names share one buffer; this is possible because listed has already
        // copied the services out.
        cpe->cmpGetUnitNames(msn->msnGetNationID(s.c_str()), &list);
        for (const std::string& u : listed(list)) {
            // Without --campaign-unit the first unit met is wanted, otherwise only one whose name
            // matches. If the first service has no units and the second has U1 and U2, the default
            // is U1 of the second. The test on unit.empty() below keeps the first match when
            // several services have a unit of the same name.
            const bool wanted = options.campaignUnit.empty()
                                    ? unit.empty()
                                    : strEqual(u.c_str(), options.campaignUnit.c_str(), 0);
            if (wanted && unit.empty()) {
                service = s;
                unit = u;
            }
        }
    }
    if (unit.empty()) {
        sayOnError("Airhost: the campaign %s has no unit %s", campaign.c_str(),
                   options.campaignUnit.empty() ? "for the player" : options.campaignUnit.c_str());
        return 1;
    }
    CampaignStartRecord start{};
    // Each copy is given the size of its field, as the record holds fixed arrays and the names
    // come in any length.
    strCopy(start.campaignName, campaign.c_str(), sizeof start.campaignName);
    strCopy(start.service, service.c_str(), sizeof start.service);
    strCopy(start.unitName, unit.c_str(), sizeof start.unitName);
    start.difficulty = 1;
    start.length = 1;
    start.aircraftSupply = 1;
    start.weaponSupply = 1;
    if (!cpe->cmpStartNewCamapign(&start)) {
        sayOnError("Airhost: the campaign %s cannot start with the unit %s", campaign.c_str(), unit.c_str());
        return 1;
    }
    dbgPrint("Campaign: started %s, %s of %s", campaign.c_str(), unit.c_str(), service.c_str());
    // Flights are saved under the campaign's name unless a save name is given.
    cpe->cmpSetCampaignName(options.campaignSave.empty() ? campaign.c_str() : options.campaignSave.c_str());
    return 0;
}

// The next mission built and logged; 0, or 1 when the mission control holds no mission.
int buildNextMission(CpeInterface* cpe, MsnInterface* msn) {
    // The mission has to be created before its data is asked for, as the data read below is that
    // of the mission just built.
    cpe->cmpCreateNextMission();
    void* data = nullptr;
    msn->msnGetMissionData(&data);
    const auto* mission = static_cast<const MissionData*>(data);
    if (mission == nullptr) return 1;
    const MissionParams& h = mission->header;
    char area[260] = "none";
    // The list has no access by index, so the walk counts along until it reaches the player's
    // mission. If the index matches no entry, the area stays "none".
    int32_t index = 0;
    for (ListNode* n = mission->aircraftMissions.first(); n != nullptr; n = n->next, ++index)
        if (index == mission->playerMissionIndex)
            msn->msnGetTargetAreaName(static_cast<const AircraftMissionRecord*>(n->data)->targetArea, area,
                                      sizeof area, 1);
    dbgPrint(
        "Campaign: next mission %04d-%02d-%02d %02d:%02d, player %s at %s, %d aircraft missions, %d ground "
        "missions",
        h.startDate.year, h.startDate.month, h.startDate.day, h.startTime.hours, h.startTime.minutes,
        h.aircraftTypeName, area[0] != 0 ? area : "none", mission->aircraftMissions.count(),
        mission->groundMissions.count());
    return 0;
}

// runCampaign's answer when the campaign ended during --campaign-advance: nothing more is built, and
// the run ends with 0.
constexpr int kCampaignEnded = -1;

// How a campaign ended, by the result's end state.
const char* campaignEnd(int32_t endState) {
    // Called only for an end state other than 0, so the default covers the remaining ways of
    // ending and not a campaign that goes on.
    switch (endState) {
    case 1: return "won";
    case 2: return "lost: a home area of the player's side was taken";
    case 3: return "out of missions";
    case 4: return "the player's unit left the campaign";
    default: return "the player's pilot was lost";
    }
}

// What recordResult found.
enum class DayResult { kGoesOn, kEnded, kFailed };

// The mission's result, the campaign's update and the day said: "Campaign: day <date>, end <s>,
// captured <a>, held <h>, missions <m>" (the date and the missions from the save's header). A campaign
// that ended has no save left (the update removes it): how it ended is said instead. *exitCode is
// set when the day fails.
DayResult recordResult(CpeInterface* cpe, MsnInterface* msn, const std::string& saveName, bool saveNow,
                       int* exitCode) {
    CampaignResult* result = nullptr;
    cpe->cmpGetCampaignResult(&result);
    if (result == nullptr) {
        sayOnError("Airhost: the campaign gave no result");
        *exitCode = 1;
        return DayResult::kFailed;
    }
    // The result is copied before the update, because the pointer leads into the campaign's own
    // data and the lines below still need the values from before it.
    const CampaignResult r = *result;
    // The update comes before the save, so that the save holds the day just passed.
    cpe->cmpUpdateCampaign();
    // A save that fails is said by the campaign itself; the run ends with the old save kept.
    if (saveNow && r.endState == 0 && !cpe->cmpSaveCampaign(saveName.c_str())) {
        *exitCode = kExitNotSaved;
        return DayResult::kFailed;
    }
    CampaignStartRecord header{};
    // A count of -1 cannot come from a real save. If it is still there after the read, no header
    // was found, and the message for an ended campaign says that the save was removed.
    header.missionsFlown = -1;
    cpe->cmpReadSaveHeader(saveName.c_str(), &header);
    char area[2][260] = {"none", "none"};
    // A negative area index means that no area was captured or held, and the text stays "none".
    if (r.capturedArea >= 0) msn->msnGetTargetAreaName(r.capturedArea, area[0], sizeof area[0], 1);
    if (r.heldArea >= 0) msn->msnGetTargetAreaName(r.heldArea, area[1], sizeof area[1], 1);
    if (r.endState != 0) {
        // The strings built inside this call live until the whole call is over, so passing their
        // c_str() is sound here; keeping such a pointer for a later line would not be.
        sayOnOutput("Campaign: the campaign has ended (end %d, %s), captured %s, held %s; %s", r.endState,
                    campaignEnd(r.endState), area[0], area[1],
                    header.missionsFlown < 0 ? ("its save " + saveName + " was removed").c_str()
                                             : ("its save " + saveName + " is kept").c_str());
        return DayResult::kEnded;
    }
    sayOnOutput("Campaign: day %04d-%02d-%02d, end %d, captured %s, held %s, missions %d", header.date.year,
                header.date.month, header.date.day, r.endState, area[0], area[1], header.missionsFlown);
    return DayResult::kGoesOn;
}

int runCampaign(ImInterface* im, CpeInterface* cpe, MsnInterface* msn, const HostOptions& options,
                const CampaignFlight& fly) {
    // The name to save under is --campaign-save if given, else the name of the loaded save, else
    // the campaign's name. Loading A with --campaign-save B goes on under B and leaves A as the
    // source only.
    std::string saveName = options.campaignSave;
    if (!options.campaignLoad.empty()) {
        if (!cpe->cmpLoadCampaign(options.campaignLoad.c_str())) {
            sayOnError("Airhost: the saved campaign %s is missing or cannot be read",
                       options.campaignLoad.c_str());
            return 1;
        }
        if (saveName.empty()) saveName = options.campaignLoad;
        cpe->cmpSetCampaignName(saveName.c_str());
        CampaignStartRecord header{};
        cpe->cmpReadSaveHeader(options.campaignLoad.c_str(), &header);
        sayOnOutput("Airhost: the campaign %s is loaded (%04d-%02d-%02d, %d mission%s)",
                    options.campaignLoad.c_str(), header.date.year, header.date.month, header.date.day,
                    header.missionsFlown, header.missionsFlown == 1 ? "" : "s");
    } else {
        if (startCampaign(cpe, msn, options) != 0) return 1;
        if (saveName.empty()) saveName = options.campaign;
    }
    // Saved at once, before the next mission is built; a save that fails is said by the campaign.
    if (!options.campaignSave.empty()) {
        // Reached only with an explicit --campaign-save; the fallback names alone do not cause a
        // save at this point.
        if (!cpe->cmpSaveCampaign(saveName.c_str())) return kExitNotSaved;
        sayOnOutput("Airhost: the campaign is saved as %s", saveName.c_str());
    }
    // The days stop where the campaign ends.
    for (int64_t day = 0; day < options.campaignAdvance; ++day) {
        // Each day needs a mission of its own, built and then left unflown, before its result can
        // be taken. With N = 3 this makes three rounds of build, result, update and save, fewer if
        // a save fails or the campaign ends.
        if (buildNextMission(cpe, msn) != 0) return 1;
        int exitCode = 0;
        const DayResult result = recordResult(cpe, msn, saveName, true, &exitCode);
        if (result == DayResult::kFailed) return exitCode;
        if (result == DayResult::kEnded) return kCampaignEnded;
    }
    // A negative count means that --campaign-advance was not given. With 0 or more the run stops
    // here without building the following mission; runCampaignTrial does that if menus are to
    // open.
    if (options.campaignAdvance >= 0) return 0;
    if (buildNextMission(cpe, msn) != 0) return 1;
    if (!options.flight) return 0;
    // The mission flown as the menus would fly it, then the debriefing's part: the result, the
    // campaign's update (which saves a flown mission) and the day.
    const FlightResult flown = fly ? fly() : FlightResult::kNotFlown;
    // A missing fly function counts as a flight that did not take place, and no result is recorded
    // for it.
    if (flown == FlightResult::kNotFlown) return 1;
    hostReportFlightOutcome(im);
    int exitCode = 0;
    // No save is asked for here, since the update already saves a flown mission. A campaign that
    // ended with this flight also gives 0; menus are ruled out by --flight anyway.
    const DayResult result = recordResult(cpe, msn, saveName, false, &exitCode);
    return result == DayResult::kFailed ? exitCode : 0;
}

// The state record's next screen ("" when the campaign gives none).
std::string nextScreen(CpeInterface* cpe) {
    CampaignStateRecord* state = nullptr;
    cpe->cmpGetCampaignState(&state);
    if (state == nullptr) return {};
    // The buffer is one byte longer than the field and starts zeroed, so a field filled to its
    // last byte still ends in a terminator.
    char screen[sizeof state->screen + 1] = {};
    std::memcpy(screen, state->screen, sizeof state->screen);
    return screen;
}

}  // namespace

int runCampaignTrial(ImInterface* im, const HostOptions& options, const CampaignFlight& fly,
                     const CampaignMenus& menus) {
    MmgInterface* mmg = nullptr;
    if (!acquire(im, "MMG", &mmg)) {
        sayOnError("Airhost: no mission manager (MMG) is loaded to load the campaign");
        return 1;
    }
    // Failure is the starting value, so a module that does not load gives 1 without setting it
    // again. If only the second interface is missing, the first is already held and is released at
    // the end.
    int result = 1;
    mmg->mmgLoadMissionControl("Campaign");
    CpeInterface* cpe = nullptr;
    MsnInterface* msn = nullptr;
    if (!mmg->mmgIsMissionControlLoaded() || !acquire(im, "CPE", &cpe) || !acquire(im, "MSN", &msn)) {
        sayOnError("Airhost: the campaign module (Campaign) cannot be loaded");
    } else {
        result = runCampaign(im, cpe, msn, options, fly);
        if (result == kCampaignEnded) {
            result = 0;
        } else if (result == 0 && menus && !options.flight) {
            // After --campaign-advance the next mission is still to be built.
            if (options.campaignAdvance >= 0) result = buildNextMission(cpe, msn);
            // The screen's name is copied out while the campaign interface is still held; both
            // interfaces are then given back before the menus run, with the module itself still
            // loaded.
            const std::string screen = nextScreen(cpe);
            release(im, "MSN", &msn);
            release(im, "CPE", &cpe);
            if (result == 0) {
                dbgPrint("Airhost: the campaign's menus open on %s", screen.c_str());
                result = menus(screen);
            }
        }
    }
    // The pointers are null here if they were released before the menus or never acquired. The
    // order matters: the module's interfaces go first, then the module, and last the manager that
    // unloads it.
    if (msn != nullptr) release(im, "MSN", &msn);
    if (cpe != nullptr) release(im, "CPE", &cpe);
    mmg->mmgUnloadMissionControl();
    release(im, "MMG", &mmg);
    return result;
}
