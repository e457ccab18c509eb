// The dogfight trial of the host program (--net-game dogfight with --flight and --net-host or
// --net-join): the flight flies the dogfight mission control (Netmelee) with no mission file, and the
// trial writes down, once a frame, what changed of every player's data and, every 10 frames, where
// the aircraft of the other players are mirrored here:
//   "Network game: player <name> state <s> score <n> kills <k> losses <l>" (as the co-operative trial),
//   "Network game: frame N, clock C ms, real R ms, mirror of <player> at X Y Z, flags 0x<F>, trigger <T>"
//   (C the sum of the session clock's frame steps since this machine's first counted frame, so that
//   machines that started their flights apart differ in it; R the machine's monotonic clock, the same
//   in every process of one machine; for an aircraft F is the copy's flight flags word as its full
//   network state carries it, 8 hex digits, and T its gun trigger, control value 12; other objects end
//   at Z), and "Network game: frame N, clock C ms, real R ms, player at X Y Z" for the player's own
//   aircraft.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host/airhost/state_lines.h"

class ImInterface;
class NetInterface;

class DogfightTrial {
public:
    // The mission-control module a dogfight flies.
    static constexpr const char* kModule = "Netmelee";

    void start(ImInterface* im, NetInterface* net);
    // With the dogfight's mission control loaded: the aircraft type of that name (in the aircraft
    // type list) becomes the player's; false, said on standard error, when the list has no such type.
    // An empty name leaves the choice to the mission control (the first flyable type).
    static bool choosePlayerAircraft(ImInterface* im, const std::string& name);
    // The player lines, then mirrorFrame.
    void frame();
    // Counts the frame and the session clock and every 10 frames logs the mirrors (a co-operative
    // flight logs its player lines itself).
    void mirrorFrame();

private:
    void logMirrors();

    ImInterface* im_ = nullptr;
    NetInterface* net_ = nullptr;
    std::map<uint32_t, StateLine> seen_;
    int32_t frame_ = 0;
    uint32_t clock_ = 0;
};
