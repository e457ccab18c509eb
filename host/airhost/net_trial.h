// The network trial of the host program (--net-host, --net-join, --net-lobby with --net-player and
// --net-chat): the host loads the network layer through the mission manager, hosts, joins or
// enters the lobby, runs the layer every frame and writes what happens to the log:
//   "Network: hosting <session>", "Network: joined <session>", "Network: join failed, result <n>",
//   and a host that cannot use the first port of its range, where it answers ("Network: UDP port ...");
//   a host or join that fails says why in words the player reads (the layer's session note),
//   "Network: players <names>" (when the list changes), "Network: chat <name>:<line>" and "Network: notice
//   <line>" (the layer's, each line as it comes), "Network: host is now <name>" (a player that takes over as
//   host tells the others so; the others take that word only from the player their own layer has as host: a
//   word from another player is set aside, "Network: a host notice from <name>, who does not host, set
//   aside", and taken when that player becomes the host, as it may before this machine has seen the old host
//   go). The name is the one this machine's player list shows for that player ("player <id>" when it lists
//   none), never the one the word carries. Other machines decide how often these lines come: the players line
//   and the notices' lines go through log limiters (state_lines.h), a few in full, then a count a second, and
//   the players line as the list stands once it stood still for a second.
// With --net-fetch, after joining, the file is made the same as the host's (netSyncFileFromHost):
//   "Network: <path> same", "Network: <path> fetched (<n> bytes)" or "Network: <path> not available".
// With --net-report the hosted game is reported (reporting mode 1) under [Reporting] GameName with
// SecretKey of Airhost.ini; without a game name the reporter stays inactive ("Network: no game name
// to report under"). With --flight the flight pumps the layer (the flight engine while it loads, the
// network flight's mission control every frame), so the trial only reads what changed.
// With --net-game coop the co-operative mission is set up and built (coop_trial.h); with --net-game
// dogfight the flight is a dogfight and the players' data and mirrors are logged (dogfight_trial.h).
// At the end it closes the session and unloads the layer.
#pragma once

#include <string>

#include "host/airhost/command_line.h"
#include "host/airhost/coop_trial.h"
#include "host/airhost/dogfight_trial.h"
#include "host/airhost/state_lines.h"
#include "support/interfaces/net.h"

struct HostSettings;

class ImInterface;
class MmgInterface;
class NetInterface;

class NetTrial {
public:
    NetTrial(const HostOptions& options, const HostSettings& settings);
    ~NetTrial();
    NetTrial(const NetTrial&) = delete;
    NetTrial& operator=(const NetTrial&) = delete;

    // True when the command line asks for the network.
    bool wanted() const;
    // Loads the layer and hosts, joins or enters the lobby; false (with a message for the player
    // in *problem) when it cannot.
    bool start(ImInterface* im, std::string* problem);
    // In a game session (hosting or joined), not the lobby.
    bool inGame() const {
        return net_ != nullptr && (!options_.netHost.empty() || !options_.netJoin.empty());
    }
    // Once a frame: the layer's pump, then the players, chat lines and host changes.
    void frame();
    // Leaves the session and unloads the layer.
    void stop();
    // Takes the messages of a layer already in its session, as start does once the layer is loaded
    // (the fuzz target of the handler attaches a recording layer).
    void attach(NetInterface* net);
    // With --net-game: the mission was not built before the run ended.
    bool coopFailed() const { return coopFailed_; }
    // With --net-game coop: the mission is built and may be flown.
    bool coopBuilt() const { return coop_.built(); }

private:
    static void onMessage(int32_t appType, const void* data, int32_t size, uint32_t sender);
    // A player's word that it took over as host.
    void hostNotice(uint32_t sender);
    // The name the layer's player list shows for the player; "player <id>" when it lists none.
    std::string nameOf(uint32_t player) const;
    void logPlayers();
    void checkHost();
    void fetch();
    // The layer's note on the last host or join, after the lead; empty without one.
    std::string sessionNote(const char* lead) const;

    const HostOptions& options_;
    const HostSettings& settings_;
    ReporterStart report_{};
    ImInterface* im_ = nullptr;
    MmgInterface* mmg_ = nullptr;
    NetInterface* net_ = nullptr;
    StateLine players_{"Lists of the players changed", "Network: players "};
    plat::os::LogLimiter hostNotices_{"Host notices from players", logLimiterLine};
    bool host_ = false;
    uint32_t hostId_ = 0;  // the host as this machine's layer had it last frame
    // A host notice from a player that did not host when it came; none when sender is 0.
    uint32_t claimSender_ = 0;
    CoopTrial coop_{options_.netFlight, options_.netPlayers};
    DogfightTrial dogfight_;
    bool coopFailed_ = false;
};
