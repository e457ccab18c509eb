// The dispatcher of received messages (game thread, inside a pump, under the module lock). The
// sender is the transport's: a header naming another player is dropped (0, for a message sent
// before its sender knew its own id, is kept). The session's closing, data, launch flag, game
// state and the players' names are taken from the current host only. Text and chat lines show their sender,
// their control characters escaped. The file transfer's questions (9, 11, 13) go to the host's answers
// (file_transfer.cpp), the clock and object messages (16 to 25, 27) to network_objects.cpp; the file
// transfer's answers (10, 12, 14, 15) never come here: the session layer stores them for the requester as
// they arrive.
#include <cstring>

#include "network/Netlink/network_layer.h"
#include "support/module_globals.h"
#include "support/strings.h"

void NetworkLayer::onMessage(const NetMessageHeader& header, uint32_t transportSender, const uint8_t* payload,
                             int size) {
    LockScope scope(lock_);
    const uint32_t type = header.type;
    if (type < kNetPlayerData || type > kNetLastType || size < 1) return;
    if (header.sender != 0 && header.sender != transportSender) {
        ++setAside_;
        if (dispatchLog_.allow())
            dbgPrint("A message of type %u naming player %u came from player %u; dropped", type,
                     header.sender, transportSender);
        return;
    }
    if (!netPayloadFits(type, payload, size)) {
        ++setAside_;
        if (dispatchLog_.allow())
            dbgPrint("A message of type %u with a payload of %d bytes from player %u refused", type, size,
                     transportSender);
        return;
    }
    dispatch(type, transportSender, payload, size);
}

void NetworkLayer::dispatch(uint32_t type, uint32_t sender, const uint8_t* payload, int size) {
    const bool fromHost = sender != 0 && sender == hostId();
    if ((type == kNetSessionClosed || type == kNetSessionData || type == kNetGameLaunched ||
         type == kNetGameState || type == kNetPlayerNames) &&
        !fromHost) {
        ++setAside_;
        if (dispatchLog_.allow())
            dbgPrint("A message of type %u from player %u, who does not host, ignored", type, sender);
        return;
    }
    switch (type) {
    case kNetPlayerData: {
        if (sender == localId()) return;
        if (PlayerRecord* r = players_.find(sender)) PlayerList::overwriteData(r, payload, size);
        return;
    }
    case kNetSessionClosed: {
        NetSessionClosedMsg m;
        if (inSession() && NetSessionClosedMsg::read(payload, size, &m)) current_.status = m.status;
        return;
    }
    case kNetSessionData: {
        if (!inSession()) return;
        if (sessionData_ != nullptr && sessionDataSize_ == size) {
            std::memcpy(sessionData_, payload, static_cast<size_t>(size));
            sessionDataReceived_ = 1;
        } else if (sessionData_ == nullptr || sessionDataSize_ <= 0) {
            netSetSessionData(size, payload);
        } else {
            // The application's buffers are sized for the blob it set: another size would overrun them.
            ++setAside_;
            if (dispatchLog_.allow())
                dbgPrint("Session data of %d bytes from the host refused: the session's data has %d", size,
                         sessionDataSize_);
        }
        return;
    }
    case kNetGameLaunched: {
        NetByteMsg m;
        if (inSession() && NetByteMsg::read(payload, size, &m)) launched_ = m.value;
        return;
    }
    case kNetTextLine:
    case kNetChatLine: {
        NetTextMsg m;
        if (NetTextMsg::read(payload, size, &m)) addReceivedLine(m.text, sender);
        return;
    }
    case kNetReady: {
        NetByteMsg m;
        if (sender == localId() || !NetByteMsg::read(payload, size, &m)) return;
        if (PlayerRecord* r = players_.find(sender)) r->block.ready = m.value;
        return;
    }
    case kNetGameState: {
        NetByteMsg m;
        if (NetByteMsg::read(payload, size, &m)) gameState_ = m.value;
        return;
    }
    case kNetToAll: {
        NetToAllMsg m;
        if (messageHandler_ != nullptr && NetToAllMsg::read(payload, size, &m))
            messageHandler_(m.appType, m.bytes, m.n, sender);
        return;
    }
    case kNetFileAnnounce:
    case kNetFileQuery:
    case kNetBlockRequest: dispatchFiles(type, sender, payload, size); return;
    case kNetClockRequest:
    case kNetClockAnswer:
    case kNetObjectCreated:
    case kNetObjectRemoved:
    case kNetGameStarted:
    case kNetPlayerObject:
    case kNetObjectState:
    case kNetObjectSecondary:
    case kNetObjectPrimary:
    case kNetToObjectOwner:
    case kNetObjectDataRequest: dispatchObjects(type, sender, payload, size); return;
    case kNetPlayerNames: takeHostNames(payload, size); return;
    default: return;
    }
}

void NetworkLayer::addReceivedLine(const char* text, uint32_t sender) {
    // A line of another machine always shows who sent it ("name:text" in the sender's colour): a
    // text line too, so that no player can pass words off as a notice of this machine or as another
    // player's. A sender the list does not know has no name to show: its line is dropped.
    const PlayerRecord* from = players_.find(sender);
    if (from == nullptr) {
        ++setAside_;
        if (dispatchLog_.allow())
            dbgPrint("A text line from player %u, who is not in the player list, dropped", sender);
        return;
    }
    // A player decides how often it sends a line: of a flood, the lines beyond the first few are dropped
    // (counted about once a second).
    if (!linesOf(sender).limiter.allow()) return;
    char clean[NetTextMsg::kTextSize];
    strEscapeControls(clean, text, sizeof clean);
    chat_.add(clean, from);
}
