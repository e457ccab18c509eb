// The co-operative network game trial of the host program (--net-game coop with --net-host or
// --net-join): the co-operative mission control (Netsortie) loaded through the mission manager once
// in the session, the session block set up (host) or awaited (client), each player's chosen flight
// (--net-flight 1..4) published with state 6, the host seating the players in list order and, once
// --net-players are seated, building the mission and raising its launch flag; a client builds when
// it sees the host's flag. Log lines:
//   "Network game: coop built, digest <hex>, player flight <f> position <p>" (f the flight 1..4,
//   0 without a seat; p the position in it, -1 without one),
//   "Network game: player <name> state <s> score <n> kills <k> losses <l>" on each change of a
//   player's data, "Network game: coop not built" when the run ends before the build.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host/airhost/state_lines.h"
#include "missions/netplay/mp_messages.h"

class ImInterface;
class MmgInterface;
class MsnInterface;
class NetInterface;

class CoopTrial {
public:
    CoopTrial(int32_t flight, int32_t players) : flight_(flight), players_(players) {}
    ~CoopTrial();
    CoopTrial(const CoopTrial&) = delete;
    CoopTrial& operator=(const CoopTrial&) = delete;

    // Before hosting or joining: the player data block exists, so that peers carry it.
    static void preparePlayerData(NetInterface* net);
    // After hosting or joining: the mission control loaded and the session set up; false (with a
    // message for the player) when it cannot be.
    bool start(ImInterface* im, MmgInterface* mmg, NetInterface* net, std::string* problem);
    // Once a frame.
    void frame();
    // The mission was built (and, on the host, launched).
    bool built() const { return built_; }
    // Unloads the mission control; false when the mission was never built (logged).
    bool stop();
    // "Network game: player ..." for every player whose line changed (each player's through a limiter
    // of its own in seen: a player changes its data as often as it likes).
    static void logPlayerLines(NetInterface* net, std::map<uint32_t, StateLine>& seen);

private:
    void logPlayers() { logPlayerLines(net_, seen_); }
    void seatPlayers();
    void build();
    void publishOwn();

    int32_t flight_;
    int32_t players_;
    ImInterface* im_ = nullptr;
    MmgInterface* mmg_ = nullptr;
    NetInterface* net_ = nullptr;
    MsnInterface* msn_ = nullptr;
    MultiplayerPlayerData own_{};
    std::map<uint32_t, StateLine> seen_;  // the player lines
    bool built_ = false;
    bool started_ = false;
};
