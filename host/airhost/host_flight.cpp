/*
 * Runs flights for the host and cleans up after them. hostRunSingleFlight is the outer layer: it
 * loads a mission control, puts the mission into it, lets hostFlyOnce fly, and unloads the mission
 * control last. hostFlyOnce is the inner layer, usable alone when a mission control is already
 * loaded: it loads the mission modules, runs the flight through FLT and frees the modules in
 * reverse. The outcome report and the next-screen name are read through MSN, so both have to be
 * asked for while the mission control is still loaded.
 */
#include "host/airhost/host_flight.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "host/airhost/command_line.h"
#include "host/airhost/host_settings.h"
#include "host/core/debug_log.h"
#include "host/core/dll_manager.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/im.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/snd.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"

namespace {

// A line for the player (standard error) and the same in the debug log.
[[gnu::format(printf, 1, 2)]] void report(const char* format, ...) {
    // The text is formatted once because it goes to two places; anything past 511 characters is
    // cut. It is then passed on as an argument to "%s", so a percent sign in a file name is not
    // read as a format.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    sayOnError("Airhost: %s", line);
    dbgPrint("Airhost: %s", line);
}

// The flight's sound list names its files in the sound folder; the menus name theirs from the game
// folder, so the folder is set for the flight only.
void setSoundFolder(ImInterface* im, const char* folder) {
    SndInterface* snd = nullptr;
    if (!imGet(im, "SND", &snd)) return;
    snd->sndSetSoundFolder(folder);
    imRelease(im, "SND", &snd);
}

// The loaded mission has a member for the player: the aircraft mission at the player's index holds
// the player's position.
bool hasPlayerFlight(const void* missionData) {
    // Null data counts as no player flight, so the caller can pass on whatever msnGetMissionData
    // left in its pointer.
    const auto* data = static_cast<const MissionData*>(missionData);
    if (data == nullptr) return false;
    int32_t index = 0;
    for (const ListNode* n = data->aircraftMissions.first(); n != nullptr; n = n->next, ++index) {
        // The list has no access by index, so the nodes are counted. A negative index, or one past
        // the end, matches no node and falls through to false.
        if (index != data->playerMissionIndex) continue;
        const auto* flight = static_cast<const AircraftMissionRecord*>(n->data);
        // Positions count from 0: in a flight of 4, positions 0 to 3 pass and 4 fails.
        return data->playerPosition >= 0 && data->playerPosition < flight->size;
    }
    return false;
}

// The prepared mission into the loaded mission control; false (said) when it cannot be flown.
bool loadFlightMission(ImInterface* im, MmgInterface* mmg, const std::string& mission) {
    // No name is not a failure: the mission control flies what it already holds.
    if (mission.empty()) return true;
    // The name is checked before it is joined into a path, so the path built below comes from a
    // plain file name.
    if (!isMissionName(mission.c_str())) {
        report("the mission %s is no file name of the mission folder ([Missions] FlightMission)",
               mission.c_str());
        return false;
    }
    char folder[260] = {};
    mmg->mmgGetMissionDirectory(folder, sizeof folder);
    char path[260];
    pathMakeFileName(folder, mission.c_str(), "MSN", path, sizeof path);
    // msnLoadMission's call below yields no result that is looked at, so a missing file has to be
    // caught here to be reported by name.
    if (!fileExists(path, 0)) {
        report("the mission %s cannot be found in the mission folder %s", mission.c_str(), folder);
        return false;
    }
    MsnInterface* msn = nullptr;
    if (!imGet(im, "MSN", &msn)) {
        report("the mission control registers no MSN to load the mission %s", mission.c_str());
        return false;
    }
    msn->msnLoadMission(mission.c_str());
    void* data = nullptr;
    msn->msnGetMissionData(&data);
    // The answer is kept in a flag so that MSN is released once, on a single path, before the
    // failure is reported.
    const bool flyable = hasPlayerFlight(data);
    // The summary the briefing would show, built as the screens ask for it.
    if (flyable) {
        msn->msnBuildMissionSummary();
        dbgPrint("Mission summary: %s", static_cast<const MissionData*>(data)->summary);
    }
    imRelease(im, "MSN", &msn);
    if (!flyable) {
        report("the mission %s has no player flight to fly", mission.c_str());
        return false;
    }
    dbgPrint("Airhost: mission %s loaded", mission.c_str());
    return true;
}

const char* statusWord(int16_t status) {
    // Any value other than 0 and 1 reads as failed.
    return status == 0 ? "pending" : status == 1 ? "achieved" : "failed";
}

const char* ratingWord(int16_t result) {
    static const char* const kWords[] = {"failure", "partial success", "success", "outstanding success"};
    // The range test guards the table: 2 gives "success", while -1 or 4 gives "failure" instead of
    // reading outside it.
    return result >= 0 && result <= 3 ? kWords[result] : "failure";
}

// After a flight without menus the host stands in for the debriefing: it logs the mission's outcome
// (every flight's status and result value; the player's rating, score, fate and promotion), prints
// the player's part of it on standard output and adds the mission to the current pilot's record.
void reportFlightOutcome(ImInterface* im) {
    MsnInterface* msn = nullptr;
    if (!imGet(im, "MSN", &msn)) return;
    void* block = nullptr;
    msn->msnGetMissionStatus(&block);
    void* data = nullptr;
    msn->msnGetMissionData(&data);
    const auto* status = static_cast<const MissionStatus*>(block);
    const auto* mission = static_cast<const MissionData*>(data);
    // A flight that never made its objects has nothing to tell.
    if (status == nullptr || mission == nullptr || status->flights.count() == 0) {
        imRelease(im, "MSN", &msn);
        return;
    }
    for (int32_t i = 0; i < status->flights.count(); ++i) {
        // Records are indexed from 0 but logged from 1, so record 0 appears as flight 1.
        const FlightRecord& f = *status->flights.record(i);
        dbgPrint("Airhost: outcome of flight %d: %s, result value %d, %d of %d alive", i + 1,
                 statusWord(f.status), f.resultValue, f.alive, f.size);
    }
    const int32_t player = mission->playerMissionIndex;
    const int32_t position = mission->playerPosition;
    // The index comes from the mission and the records from the status block, so it is checked
    // against the record count. Without a match, own stays null and the line says "not flown" with
    // result value 0.
    const FlightRecord* own =
        player >= 0 && player < status->flights.count() ? status->flights.record(player) : nullptr;
    const int16_t fate =
        position >= 0 && position < kMissionMembers ? status->pilotResults[position].fate : 0;
    char line[256];
    std::snprintf(
        line, sizeof line,
        "Outcome: player's flight %d %s, result value %d; rating %d (%s), score %d, fate %d, promotion %d",
        player + 1, own != nullptr ? statusWord(own->status) : "not flown",
        own != nullptr ? own->resultValue : 0, status->result, ratingWord(status->result), status->score,
        fate, status->promotion);
    sayOnOutput("Airhost: %s", line);
    dbgPrint("Airhost: %s", line);
    msn->msnUpdatePilotRecord();
    imRelease(im, "MSN", &msn);
}

}  // namespace

void hostReportFlightOutcome(ImInterface* im) { reportFlightOutcome(im); }

FlightResult hostFlyOnce(ImInterface* im, const HostSettings& settings) {
    DllInterface* dll = moduleGlobals().dll;
    std::vector<std::string> loaded;
    int missing = 0;
    for (const std::string& module : settings.missionModules) {
        if (dll != nullptr && dll->dllLoadLibrary(module.c_str())) {
            loaded.push_back(module);
        } else {
            // The loop goes on after a failure, so that one run names every module that cannot be
            // loaded.
            ++missing;
            report("the mission module %s cannot be loaded: %s", module.c_str(), dllLastLoadError());
        }
    }
    FlightResult result = FlightResult::kNotFlown;
    FltInterface* flt = nullptr;
    if (missing > 0) {
        // A flight without one of its modules would fail later, for a reason far from this one.
        report("the flight is not flown: %d module%s of [MissionModules] in Airhost.ini cannot be loaded",
               missing, missing == 1 ? "" : "s");
    } else if (imGet(im, "FLT", &flt)) {
        if (!settings.soundFolder.empty()) setSoundFolder(im, settings.soundFolder.c_str());
        const int quit = flt->fltRunFlight(settings.flightFolder.c_str(), settings.flightStartup.c_str());
        // The folder is reset before FLT is released, whatever the flight returned, so the menus
        // find their sounds again.
        if (!settings.soundFolder.empty()) setSoundFolder(im, "");
        imRelease(im, "FLT", &flt);
        result = quit != 0 ? FlightResult::kQuit : FlightResult::kExited;
    } else {
        report(
            "no flight engine (FLT) is loaded: [MissionModules] of Airhost.ini names none that registers it");
    }
    // This also runs when the flight was refused, freeing the modules that did load. With no dll
    // service the list is empty, so dll is not dereferenced here.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) dll->dllFreeLibrary(it->c_str());
    return result;
}

FlightResult hostRunSingleFlight(ImInterface* im, const HostSettings& settings, const std::string& mission,
                                 bool network, const std::function<void()>& afterFlight,
                                 const std::function<bool()>& beforeFlight) {
    MmgInterface* mmg = nullptr;
    if (!imGet(im, "MMG", &mmg)) {
        report("no mission manager (MMG) is loaded to load the flight's mission control");
        return FlightResult::kNotFlown;
    }
    FlightResult result = FlightResult::kNotFlown;
    // The reference is to a string inside settings, which has to outlive the call.
    const std::string& control = network ? settings.netFlightMissionControl : settings.flightMissionControl;
    if (control.empty()) {
        report(network ? "Airhost.ini names no mission-control module for a network flight ([Missions] "
                         "NetFlightMissionControl)"
                       : "Airhost.ini names no mission-control module for a flight ([Missions] "
                         "FlightMissionControl)");
    } else {
        mmg->mmgLoadMissionControl(control.c_str());
        // Success is asked for separately, since the load call's own result is not used.
        if (!mmg->mmgIsMissionControlLoaded())
            report("the mission-control module %s cannot be loaded", control.c_str());
        else if (loadFlightMission(im, mmg, mission) && (!beforeFlight || beforeFlight())) {
            result = hostFlyOnce(im, settings);
            // The outcome is reported before afterFlight runs, and only for flights without a
            // network. Both need the mission control that is unloaded below.
            if (!network && result != FlightResult::kNotFlown) reportFlightOutcome(im);
            if (result != FlightResult::kNotFlown && afterFlight) afterFlight();
        }
        // Reached on failure too, so a refused mission does not leave its mission control loaded.
        mmg->mmgUnloadMissionControl();
    }
    imRelease(im, "MMG", &mmg);
    return result;
}

std::string hostMenuAfterFlight(ImInterface* im, const std::string& startMenu) {
    MsnInterface* msn = nullptr;
    if (!imGet(im, "MSN", &msn)) return startMenu;
    // Starts empty, so a mission control that writes no name leads to the start menu.
    char name[260] = {};
    msn->msnGetNextScreenName(name, sizeof name);
    imRelease(im, "MSN", &msn);
    return name[0] != 0 ? std::string(name) : startMenu;
}
