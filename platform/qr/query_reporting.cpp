/*
 * Runs the UDP side of a hosted game's status service: init opens a non-blocking socket and looks
 * up the master server, then regular process calls answer waiting queries and send the periodic
 * heartbeat. buildAnswer and heartbeatText compose the texts; the code here moves them over the
 * socket and keeps the timing. Heartbeats need an open socket, a resolved master address and a
 * secret key, while queries need just the socket. An exit heartbeat has to go out before shutdown,
 * which drops all three.
 */
#include "platform/qr/query_reporting.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/sync.h"

namespace plat::qr {
namespace {

std::atomic<LogFunction> g_log{nullptr};

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const char* format, ...) {
    // Loaded once, so the pointer that was tested is the one called even if another thread changes
    // it meanwhile.
    LogFunction f = g_log.load();
    if (f == nullptr) return;
    // Longer lines are cut to 511 characters.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    f(line);
}

// Accepts plain decimal digits within low and high, and leaves out alone otherwise. The first
// character is tested because strtoul would also take spaces and signs, and would wrap "-1" to a
// huge value.
bool readNumber(const char* text, unsigned long low, unsigned long high, unsigned long& out) {
    if (text == nullptr || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text, &end, 10);
    // errno catches overflow, and *end catches trailing text such as "80x".
    if (errno != 0 || *end != 0 || v < low || v > high) return false;
    out = v;
    return true;
}

// masterAddress_ has 16 bytes, and init copies a whole sockaddr_in into it.
static_assert(sizeof(sockaddr_in) <= 16);

}  // namespace

void setLogFunction(LogFunction function) { g_log.store(function); }

Settings settingsFromEnvironment() {
    Settings s;
    unsigned long v = 0;
    if (readNumber(std::getenv("AIRHOST_QR_PORT"), 0, 65535, v)) s.queryPort = static_cast<int>(v);
    if (readNumber(std::getenv("AIRHOST_QR_HEARTBEAT_MS"), 100, 86400000, v))
        s.heartbeatMs = static_cast<uint32_t>(v);
    const char* master = std::getenv("AIRHOST_QR_MASTER");
    if (master != nullptr && *master != 0) {
        const std::string text = master;
        // Splits at the last colon: "host:900" gives host and 900, while ":900" and port 0 are
        // refused. Host and port are set together or not at all.
        const size_t colon = text.rfind(':');
        if (colon != std::string::npos && colon > 0 && readNumber(text.c_str() + colon + 1, 1, 65535, v)) {
            s.masterHost = text.substr(0, colon);
            s.masterPort = static_cast<uint16_t>(v);
        } else {
            logLine("The master server address \"%.64s\" is not host:port; no heartbeats", master);
        }
    }
    return s;
}

int QueryReporting::init(const char* bindAddress, int basePort, const char* gameName, const char* secretKey,
                         const Answers& answers, void* context, const Settings& settings) {
    // Closes the socket of an earlier init. socket_ is set again only after a successful bind, so
    // the failure returns leave the object closed.
    shutdown();
    settings_ = settings;
    // Port 0 is a real setting and overrides the base port; a negative value means unset.
    const int first = settings.queryPort >= 0 ? settings.queryPort : basePort;
    if (first < 0 || first > 65535) return 1;
    in_addr bindTo{};
    bindTo.s_addr = htonl(INADDR_ANY);
    if (bindAddress != nullptr && *bindAddress != 0 && inet_pton(AF_INET, bindAddress, &bindTo) != 1) {
        logLine("Query socket: the address %.64s cannot be bound", bindAddress);
        return 1;
    }
    // process depends on the non-blocking mode: its read loop ends when recvfrom finds nothing
    // waiting.
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) {
        logLine("Query socket: %s", std::strerror(errno));
        return 1;
    }
    int bound = -1;
    // With port 0 the system picks a free port, so one try is enough. Otherwise the search stops
    // at 65535: from 65530 it has six ports, not ten.
    const int tries = first == 0 ? 1 : kPortTries;
    for (int i = 0; i < tries && bound < 0 && first + i <= 65535; ++i) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr = bindTo;
        a.sin_port = htons(static_cast<uint16_t>(first + i));
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) bound = first + i;
    }
    if (bound < 0) {
        logLine("Query socket: no UDP port from %d on can be bound (%s)", first, std::strerror(errno));
        ::close(s);
        return 1;
    }
    // Bound to port 0, the socket has a port of the system's choosing, which queries and
    // heartbeats need to know.
    if (bound == 0) {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        if (::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0) bound = ntohs(a.sin_port);
    }
    socket_ = s;
    port_ = bound;
    char name[128];
    copyValue(name, sizeof name, gameName);
    gameName_ = name;
    // A std::string must not be built from null; an empty key switches heartbeats off.
    secretKey_ = secretKey != nullptr ? secretKey : "";
    answers_ = answers;
    context_ = context;
    masterKnown_ = false;
    if (!settings.masterHost.empty() && settings.masterPort != 0) {
        addrinfo hints{};
        // Restricted to IPv4 so that the result can be read as a sockaddr_in. The lookup can
        // block, and its failure costs the heartbeats but not the query service.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(settings.masterHost.c_str(), nullptr, &hints, &found) == 0 && found != nullptr) {
            sockaddr_in a = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
            a.sin_port = htons(settings.masterPort);
            std::memcpy(masterAddress_, &a, sizeof a);
            masterKnown_ = true;
        } else {
            logLine("The master server %.64s cannot be found; no heartbeats", settings.masterHost.c_str());
        }
        if (found != nullptr) freeaddrinfo(found);
    }
    logLine("Query sockets open on UDP port %d", port_);
    if (masterKnown_ && secretKey_.empty()) logLine("No secret key: no heartbeats to the master server");
    nextBeatMs_ = 0;
    // Announces the game at once and thereby sets the time of the next heartbeat.
    heartbeat(0);
    return 0;
}

void QueryReporting::heartbeat(int stateChanged) {
    if (socket_ < 0 || !masterKnown_ || secretKey_.empty()) return;
    const std::string text = heartbeatText(port_, gameName_.c_str(), stateChanged, secretKey_.c_str());
    ::sendto(socket_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(masterAddress_),
             sizeof(sockaddr_in));
    ++heartbeats_;
    // Any heartbeat restarts the interval, a state change included: one sent at 1000000 ms with
    // the default of 300000 puts the next at 1300000.
    nextBeatMs_ = plat::os::monotonicUs() / 1000 + settings_.heartbeatMs;
}

void QueryReporting::process() {
    if (socket_ < 0) return;
    // The extra byte holds the terminating zero when a datagram fills the whole buffer.
    char query[kMaxQueryBytes + 1];
    char answer[kAnswerSize];
    // The limit keeps a steady stream of queries from holding the caller; what is left waits for
    // the next call.
    for (int i = 0; i < kQueriesPerProcess; ++i) {
        sockaddr_in from{};
        socklen_t n = sizeof from;
        const ssize_t got =
            ::recvfrom(socket_, query, kMaxQueryBytes, 0, reinterpret_cast<sockaddr*>(&from), &n);
        if (got < 0) break;
        query[got] = 0;
        const int length =
            buildAnswer(query, static_cast<size_t>(got), answers_, context_, answer, sizeof answer);
        // No answer is sent for such a query, but it still uses up one of the passes.
        if (length <= 0) continue;
        ::sendto(socket_, answer, static_cast<size_t>(length), 0, reinterpret_cast<sockaddr*>(&from), n);
        ++answered_;
    }
    // The monotonic clock keeps the interval steady when the system time is changed.
    if (masterKnown_ && plat::os::monotonicUs() / 1000 >= nextBeatMs_) heartbeat(0);
}

void QueryReporting::sendStateChanged() { heartbeat(1); }

void QueryReporting::sendExiting() { heartbeat(2); }

// May be called repeatedly, as init and the destructor do. The two counters keep their values, so
// they run on across a new init.
void QueryReporting::shutdown() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    port_ = 0;
    // The key is wiped before its memory goes.
    if (!secretKey_.empty()) std::memset(secretKey_.data(), 0, secretKey_.size());
    secretKey_.clear();
    masterKnown_ = false;
}

}  // namespace plat::qr
