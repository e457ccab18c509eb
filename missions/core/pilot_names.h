// The names of a nation's pilots: first and last names, rank names and callsigns from the nation's
// three list files (each loaded from the mission-control folder the first time it is asked for and
// kept until the nation is freed), and the current player pilot's name and record summary read
// from the pilot files through the mission manager.
//
// List sections: the pilot name list has MaleFirstNames, FemaleFirstNames and LastNames; the rank
// list FullName and ShortName (line k names rank k); the callsign list DefaultCallsign,
// CallsignSet001, CallsignSet002, ..., TACCCallsign, FACCallsign and GroundCallsign.
#pragma once

#include <cstddef>
#include <cstdint>

struct NationRecord;

// A squadron pilot's record as the roster keeps it and a campaign saves it (224 bytes).
struct SquadronPilotRecord {
    int16_t rank;  // index into the nation's rank list
    int16_t female;
    int16_t missionsFlown;
    int16_t flightHours;
    int16_t airKills;
    int16_t groundKills;
    int16_t status;  // 0 fit for duty
    int16_t reserved14;
    int16_t fatigue;
    uint8_t reserved18[14];
    char nationName[64];  // the pilot's service, compared with a nation's Name
    char lastName[64];
    char firstName[64];
};
static_assert(sizeof(SquadronPilotRecord) == 224 && offsetof(SquadronPilotRecord, fatigue) == 16 &&
              offsetof(SquadronPilotRecord, nationName) == 32 &&
              offsetof(SquadronPilotRecord, lastName) == 96 &&
              offsetof(SquadronPilotRecord, firstName) == 160);

// The draws of a nation's last names stop after this many when none differs from the first name.
inline constexpr int kMaxLastNameDraws = 16;

// Load the list file once; 1 when the nation has the list object (an empty one for a missing file).
int nationLoadPilotNames(NationRecord& nation);
int nationLoadRankList(NationRecord& nation);
// Also counts the CallsignSet%03d sections into the nation's callsign set count.
int callsignListLoad(NationRecord& nation);

// A first name (female or male) and a last name that differs from it (without regard to case);
// when no draw of kMaxLastNameDraws gives one, the last draw stands (empty without last names).
// 0; -1 without the list.
int nationPickPilotName(NationRecord& nation, int female, char* firstName, char* lastName, int32_t size);
// Line rank of FullName or ShortName (the buffer as it was when there is none); 0; -1 without the list.
int rankListGetFullName(NationRecord& nation, int32_t rank, char* buffer, int32_t size);
int rankListGetShortName(NationRecord& nation, int32_t rank, char* buffer, int32_t size);
// A callsign drawn from CallsignSet(set + 1) for 0 <= set < the set count, else from DefaultCallsign:
// the index of the line drawn, -1 without the list or for a section without lines.
int32_t callsignSetGetName(NationRecord& nation, int32_t set, char* buffer, int32_t size);
// The first line equal to the name: in DefaultCallsign (entry = line, set = -1), else in the sets in
// order (set = s - 1 for CallsignSet s); entry 0, set -1 when none has it.
void callsignFind(NationRecord& nation, const char* name, int32_t* entry, int32_t* set);
int32_t callsignPickTACC(NationRecord& nation, char* buffer, int32_t size);
int32_t callsignPickFAC(NationRecord& nation, char* buffer, int32_t size);
int32_t callsignPickGround(NationRecord& nation, char* buffer, int32_t size);

// The current pilot's record summary: rank, single-player missions, flight hours, air and ground
// kills, service, last and first name; everything else 0 (all 0 without a pilot file).
void pilotGetCurrentRecord(SquadronPilotRecord* out);
// The current pilot's first and last name (within size) and rank; untouched without a pilot file.
void pilotGetCurrentName(char* firstName, char* lastName, int32_t* rank, int32_t size);
