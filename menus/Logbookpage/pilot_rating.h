// The pilot record's figures: the pilot rating of a statistics block (0 to 100 per cent, computed for
// display only) and the two sides of the kill ratio.
#pragma once

#include <cstdint>

struct PilotStatistics;

// The rating of a block, in per cent: kills, hours, successful flights, completed campaigns (only
// for recorded flights, multiplayer 0) and flights without being hit. A logarithm of 0 counts as
// minus infinity, which each term's clamp turns into its lower bound.
double pilotRating(const PilotStatistics& block, int multiplayer);

// The two sides of "kills : times hit", each at most size bytes: 0 when there is neither (the ratio
// is then not applicable), 1 with a and b set. The larger side is cut to one decimal up to 10 and
// rounded half away from zero above; a side of 1 or 0 stays as it is.
int pilotKillRatio(int32_t kills, int32_t hit, char* a, char* b, int size);
