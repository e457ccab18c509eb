// Flights in the host. The modules that acquire MSN when they start (the world manager, the flight
// engine, the view manager...) are named by the [MissionModules] list of Airhost.ini: for each
// flight they are loaded, in order, once a mission-control module is loaded, and freed in reverse
// before it may go. --flight flies once without the menus, with the mission-control module that
// Airhost.ini names.
#pragma once

#include <functional>
#include <string>

struct HostSettings;
class ImInterface;

// What a flight gave.
enum class FlightResult {
    kNotFlown,  // no flight engine (FLT), or no mission-control module for --flight; logged
    kExited,    // fltRunFlight returned 0 (the exit code)
    kQuit,      // fltRunFlight returned 1 (quit code, closed window, or a flight that did not load)
};

// Loads the mission modules (one that cannot be loaded is logged and left out), acquires FLT and
// runs one flight from the flight folder's start-up file, then releases FLT and frees the modules
// in reverse order.
FlightResult hostFlyOnce(ImInterface* im, const HostSettings& settings);
// The host's stand-in for the debriefing after a flight without menus: the outcome logged and printed,
// the mission added to the current pilot's record.
void hostReportFlightOutcome(ImInterface* im);
// The menu the menus open on after a flight: the loaded mission control's next-screen name (its
// debriefing menu), else the start menu (also without a mission control).
std::string hostMenuAfterFlight(ImInterface* im, const std::string& startMenu);

// --flight: loads the mission-control module FlightMissionControl through MMG, loads the prepared
// mission of that name from the mission folder into it (MSN msnLoadMission; none named: the mission
// control flies what it holds), flies once as above and unloads the mission-control module last. A
// mission that cannot be found or has no player flight is said and not flown. A network flight (the
// host's network trial holds a session) loads NetFlightMissionControl instead. afterFlight, when
// given, runs after a flight that was flown, while its mission control is still loaded (the menus of
// its debriefing); beforeFlight, when given, runs once the mission is loaded, and the flight is not
// flown when it answers false.
FlightResult hostRunSingleFlight(ImInterface* im, const HostSettings& settings, const std::string& mission,
                                 bool network = false, const std::function<void()>& afterFlight = {},
                                 const std::function<bool()>& beforeFlight = {});
