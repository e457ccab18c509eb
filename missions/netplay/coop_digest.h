// A digest of what a co-operative mission must hold alike on every machine: its name, map, date, time
// and target, and for each flight its type, kind, side, nation, base, callsign and the commands and
// positions (to 1 m) of its waypoints. Two machines that built the same mission give the same digest.
#pragma once

#include <cstdint>
#include <string>

struct MissionData;

uint64_t coopMissionDigest(const MissionData& mission);
// The digest as 16 lower-case hex digits.
std::string coopDigestText(uint64_t digest);
