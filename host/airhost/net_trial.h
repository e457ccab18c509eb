// The network trial of the host program (--net-host, --net-join, --net-lobby with --net-player and
// --net-chat): the host loads the network layer through the mission manager, hosts, joins or
// enters the lobby, runs the layer every frame and writes what happens to the log:
//   "Network: hosting <session>", "Network: joined <session>", "Network: join failed, result <n>",
//   "Network: players <names>" (when the list changes), "Network: chat <line>" (each line read),
//   "Network: host is now <name>" (a player that takes over as host tells the others so).
// At the end it closes the session and unloads the layer.
#pragma once

#include <string>

#include "host/airhost/command_line.h"

class ImInterface;
class MmgInterface;
class NetInterface;

class NetTrial {
public:
    explicit NetTrial(const HostOptions& options);
    ~NetTrial();
    NetTrial(const NetTrial&) = delete;
    NetTrial& operator=(const NetTrial&) = delete;

    // True when the command line asks for the network.
    bool wanted() const;
    // Loads the layer and hosts, joins or enters the lobby; false (with a message for the player
    // in *problem) when it cannot.
    bool start(ImInterface* im, std::string* problem);
    // Once a frame: the layer's pump, then the players, chat lines and host changes.
    void frame();
    // Leaves the session and unloads the layer.
    void stop();

private:
    static void onMessage(int32_t appType, const void* data, int32_t size, uint32_t sender);
    void logPlayers();
    void logChat();
    void checkHost();

    const HostOptions& options_;
    ImInterface* im_ = nullptr;
    MmgInterface* mmg_ = nullptr;
    NetInterface* net_ = nullptr;
    std::string players_;
    bool host_ = false;
};
