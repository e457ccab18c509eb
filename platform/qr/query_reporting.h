// The master-server kit (plat::qr): a hosted game answers status queries on a UDP query port and,
// only when a master server's address is configured and the game has a secret key, sends that
// server heartbeats. Nothing is sent anywhere else, and nothing by default.
//
// The kit is not safe to enter from two threads at once: its user serialises the calls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qr/query_text.h"

namespace plat::qr {

// The kit's settings, from the environment when a variable holds a valid value:
//   AIRHOST_QR_PORT          0 .. 65535: the query port (0: a free one); unset: the caller's base port
//   AIRHOST_QR_MASTER        "host:port" of the master server; unset or empty: no heartbeats
//   AIRHOST_QR_HEARTBEAT_MS  100 .. 86400000: between two heartbeats (300000)
struct Settings {
    int queryPort = -1;  // -1: the caller's base port
    std::string masterHost;
    uint16_t masterPort = 0;
    uint32_t heartbeatMs = 300000;
};
Settings settingsFromEnvironment();

// Lines about the query socket and refused input go to this function (none by default).
using LogFunction = void (*)(const char* line);
void setLogFunction(LogFunction function);

class QueryReporting {
public:
    // The answer buffer: one datagram.
    static constexpr int kAnswerSize = 1400;
    // Datagrams one process call reads at most.
    static constexpr int kQueriesPerProcess = 64;
    // Ports tried from the base port on when it is taken.
    static constexpr int kPortTries = 10;

    QueryReporting() = default;
    ~QueryReporting() { shutdown(); }
    QueryReporting(const QueryReporting&) = delete;
    QueryReporting& operator=(const QueryReporting&) = delete;

    // Opens the query socket (the settings' port, else the base port or one of the next nine) on
    // every address (bindAddress null or empty) or the one given, and keeps the game name (without
    // backslashes), the secret key (for the heartbeats' HMAC only), the answer routines and their
    // context. 0 on success; a failure leaves the kit closed.
    int init(const char* bindAddress, int basePort, const char* gameName, const char* secretKey,
             const Answers& answers, void* context, const Settings& settings = settingsFromEnvironment());
    // Answers the queries waiting on the socket (without blocking) and sends a heartbeat when one is
    // due.
    void process();
    // A heartbeat now, marked as a state change.
    void sendStateChanged();
    // A heartbeat marked as the game's end.
    void sendExiting();
    // Closes the socket and forgets the key.
    void shutdown();

    bool open() const { return socket_ >= 0; }
    int queryPort() const { return port_; }
    uint32_t heartbeatsSent() const { return heartbeats_; }
    uint32_t queriesAnswered() const { return answered_; }

private:
    void heartbeat(int stateChanged);
    bool masterKnown() const { return masterKnown_; }

    int socket_ = -1;
    int port_ = 0;
    std::string gameName_;
    std::string secretKey_;
    Answers answers_;
    void* context_ = nullptr;
    Settings settings_;
    bool masterKnown_ = false;
    uint8_t masterAddress_[16] = {};  // a sockaddr_in
    uint64_t nextBeatMs_ = 0;
    uint32_t heartbeats_ = 0;
    uint32_t answered_ = 0;
};

}  // namespace plat::qr
