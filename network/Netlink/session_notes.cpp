// What the last host or join met, in words a player reads (netGetSessionNote): a join result says
// only "not found" for an address that names no computer, for a place where no game answers and for
// a game name that is not there; the note tells them apart, and says why a game cannot be hosted or
// which port it took when another game holds the first of the range.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "network/Netlink/network_layer.h"
#include "platform/nl8/nl8_types.h"
#include "platform/nl8/peer.h"
#include "support/strings.h"

namespace {

// A text of the player's or another machine's, quoted, its control characters escaped.
std::string quoted(const char* text) {
    char shown[kRecordTextSize];
    strEscapeControls(shown, text, sizeof shown);
    return std::string("\"") + shown + "\"";
}

}  // namespace

void NetworkLayer::netGetSessionNote(char* out, int32_t size) {
    LockScope scope(lock_);
    if (out != nullptr && size > 0) strCopy(out, sessionNote_, size);
}

void NetworkLayer::note(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(sessionNote_, sizeof sessionNote_, format, args);
    va_end(args);
}

void NetworkLayer::noteHosting(bool hosted) {
    const plat::nl8::HostPorts ports = session_->hostPorts();
    if (!hosted) {
        if (ports.error != 0)
            note("the ports where players look for games (UDP %u to %u) cannot be opened: %s", ports.first,
                 ports.last, std::strerror(ports.error));
        else
            note("the network layer cannot host a game here");
    } else if (ports.answering != 0 && ports.answering != ports.first) {
        note("UDP port %u is taken (another game on this computer?): this game answers on port %u",
             ports.first, ports.answering);
    }
}

void NetworkLayer::noteJoinFailure(const SessionInfo& desc) {
    const bool anywhere = desc.hostAddress == nullptr || desc.hostAddress[0] == 0;
    const std::string where = anywhere ? "this computer or the local network" : quoted(desc.hostAddress);
    switch (joinResult_) {
    case kJoinNotFound: {
        const PeerSession::SearchFacts facts = session_->lastSearch();
        const plat::nl8::HostPorts ports = session_->hostPorts();
        if (facts.addressUnknown) {
            note("no computer called %s can be found: check the address", where.c_str());
        } else if (facts.otherAnswers == 0) {
            note("no game answers at %s: nobody hosts one there, or UDP ports %u to %u are closed on the way",
                 where.c_str(), ports.first, ports.last);
        } else {
            std::string games;
            for (const std::string& game : facts.otherGames)
                games += (games.empty() ? "" : ", ") + quoted(game.c_str());
            note("no game called %s answers at %s (%s%s)", quoted(desc.name).c_str(), where.c_str(),
                 games.empty() ? "only the lobby" : "games there: ", games.c_str());
        }
        return;
    }
    case kJoinVersionMismatch:
        note("the game there runs version %s, this one %s", quoted(current_.version).c_str(),
             quoted(netVersionText()).c_str());
        return;
    case kJoinClosed: note("the host has closed the game to new players"); return;
    case kJoinFull:
        note("the game is full (%d of %d players)", current_.currentPlayers, current_.maxPlayers);
        return;
    case kJoinConnectFailed:
        switch (session_->lastConnectResult()) {
        case plat::nl8::kErrInvalidPassword:
            note(desc.password != nullptr && desc.password[0] != 0 ? "the password is wrong"
                                                                   : "the game asks for a password");
            return;
        case plat::nl8::kErrHostRejected: note("the host refused to let this player in"); return;
        case plat::nl8::kErrTimedOut:
            note("the host did not let this player in within the time allowed");
            return;
        case plat::nl8::kErrNoConnection: note("the host cannot be reached on its game port"); return;
        default: note("the connection to the host failed"); return;
        }
    default: return;
    }
}
