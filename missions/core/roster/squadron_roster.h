// The squadron roster: the squadron pilots of the player's squadron (owned by the roster). A single
// mission generates a fresh one for the player's nation; a campaign copies its own in. Before a
// flight its pilots are placed in the player's flight: highest ranks lead, the best rested first
// among equals, tired pilots tend to stay behind, the player keeps his position.
#pragma once

#include <cstdint>
#include <vector>

class List;
class TxtInterface;
class SquadronPilot;
struct AircraftMissionRecord;
struct NationRecord;

class SquadronRoster {
public:
    SquadronRoster() = default;
    ~SquadronRoster() { rosterClear(); }
    SquadronRoster(const SquadronRoster&) = delete;
    SquadronRoster& operator=(const SquadronRoster&) = delete;

    void rosterClear();
    // With another roster: a copy of each of its pilots (record, nation, skill and morale), slot -1.
    void rosterCopy(const SquadronRoster* other);
    // 1 and the pilot at the index; 0 and none out of range.
    int rosterGetPilot(int32_t index, SquadronPilot** out) const;
    // 1 and the first pilot assigned to the slot; 0 with out unchanged when none.
    int rosterFindByMemberSlot(int32_t slot, SquadronPilot** out) const;
    // For the pilot of the slot: the rank's short name, a space and the last name (the last name
    // without a nation); the buffer unchanged without a pilot.
    void rosterGetMemberShortName(int32_t slot, char* buffer, int32_t size) const;
    // count pilots (at most 1,000; none below 1) ranked by position, with names of the nation.
    void rosterGenerate(NationRecord* nation, int32_t count);
    // Places the pilots in the player's flight (whose size it may lower to the pilots available);
    // a step below 1 fills no positions of that kind.
    void rosterAssignFlight(AircraftMissionRecord& record, int32_t playerPosition, int32_t leaderStep,
                            int32_t secondStep);

    int32_t count() const { return static_cast<int32_t>(pilots.size()); }

    std::vector<SquadronPilot*> pilots;
    int32_t cursor = 0;
};

// The largest roster rosterGenerate makes.
inline constexpr int32_t kMaxRosterPilots = 1000;
