// The campaign trial (--campaign NAME, --campaign-unit UNIT): the campaign module loaded through the
// mission manager, the campaigns listed, the named one started for the current pilot with the named
// unit (default: the first unit of the first service) and its next mission built and logged.
#pragma once

#include <string>

class ImInterface;
struct HostOptions;

// 0 when the mission was built; 1 (with a message on standard error) for an unknown campaign or unit,
// or a campaign that cannot start.
int runCampaignTrial(ImInterface* im, const HostOptions& options);
