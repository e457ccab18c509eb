// The campaign trial (--campaign NAME, --campaign-unit UNIT, --campaign-load SAVE, --campaign-save SAVE,
// --campaign-advance N, --flight): the campaign module loaded through the mission manager, the
// campaigns listed, the named one started for the current pilot with the named unit (default: the
// first unit of the first service) or a saved one loaded, and its next mission built and logged.
#pragma once

#include <functional>
#include <string>

#include "host/airhost/host_flight.h"

class ImInterface;
struct HostOptions;

// With --campaign-load the saved campaign in place of the start; --campaign-save saves at once;
// --campaign-advance N takes N prepared missions left unflown through the result and the update, each
// day said on standard output ("Campaign: day ..."), saving after each; --flight flies the next mission
// and records it the same way (the update saves a flown mission). A campaign that ends (won, lost,
// out of missions, the unit or the pilot gone) stops the days: the line says how it ended and that
// its save was removed, and no menus follow.
// The flight is flown by fly, the host's way of flying every flight (its frame period, the
// --flight-seconds count, what the flight could not read said), which answers as hostFlyOnce does.
// Without --flight, when menus are given, they then run on the campaign's next mission (built after
// --campaign-advance too) and open on the state record's next screen, the campaign module staying
// loaded until they end; their result is the trial's.
// 0 when done; 1 (with a message on standard error) for an unknown campaign or unit, a campaign that
// cannot start, a save that cannot be loaded, or a mission that could not be flown; 3 when the
// campaign could not be saved (the campaign says why; the last save is kept).
using CampaignMenus = std::function<int(const std::string& startMenu)>;
using CampaignFlight = std::function<FlightResult()>;
int runCampaignTrial(ImInterface* im, const HostOptions& options, const CampaignFlight& fly,
                     const CampaignMenus& menus = nullptr);
