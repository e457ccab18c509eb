// The peer object of the peer-session layer ("Netlink 8") over real sockets.
//
// A host answers enumerations on the first free UDP port of the settings' range and accepts
// players on a TCP port of its own; every player links up with every other one (a mesh of TCP
// links), so a session outlives its host: when the host's link is lost, the oldest remaining player
// (the lowest id) becomes host. The host checks the game, the session, the password and the player
// limit when a player joins; a joiner proves the password by the HMAC of the host's random
// challenge, so the password never travels, and enumeration answers never carry it. Players link
// up with a key that the host gives to the players it accepted, and only with players the host
// announced, from the address the host saw.
//
// One worker thread per peer owns the sockets and calls the message handler (never while a lock of
// the peer is held); close() joins it. Every connect and enumeration completes: joined or refused,
// ended by its count and time-out, or cancelled; a connect that gets no answer ends with
// kErrTimedOut after the settings' connect time-out.
#pragma once

#include <cstdint>

#include "platform/nl8/nl8_types.h"
#include "platform/nl8/settings.h"

namespace plat::nl8 {

class Address;
class PeerImpl;

// The UDP ports of hosting: the settings' range, the port this session answers enumerations on (0
// when it answers none: not hosting, or no port of the range could be opened) and the system's error
// number of the last host whose sockets could not be opened (0 when they were).
struct HostPorts {
    uint16_t first = 0;
    uint16_t last = 0;
    uint16_t answering = 0;
    int error = 0;
};

class Peer {
public:
    // A new peer with the settings of the environment (or the given ones); null when memory is short.
    static Peer* create();
    static Peer* create(const Settings& settings);
    // Closes the peer when it is still initialised and frees it.
    void release();

    // Starts the worker thread; the handler gets every message with the context.
    Result initialize(void* context, MessageHandler handler, uint32_t flags);
    // The enumeration defaults of the settings (kProviderTcpIp only).
    Result getSPCaps(const Guid& provider, SpCaps* caps, uint32_t flags);

    // Hosts a session: the description's game, name, player limit, password (with
    // kSessionRequirePassword) and reserved data; a new instance. The local player is created.
    Result host(const ApplicationDesc* desc, Address* const* devices, uint32_t deviceCount, uint32_t flags);
    // Joins the session that an enumeration answer described (its application and instance) at the
    // answer's sender address, with the description's password. kPending: the result arrives as
    // kMsgConnectComplete, after the creation messages of every player (the local one last).
    Result connect(const ApplicationDesc* desc, const Address* host, const Address* device,
                   AsyncHandle* handle, uint32_t flags);
    // Looks for sessions of the description's game: at the host address (empty: 127.0.0.1 and the
    // broadcast address) on every port of the range, or on the address's own port; count requests
    // retryMs apart (0: the defaults; kInfinite: until cancelled), then timeoutMs more. Answers
    // arrive as kMsgEnumHostsResponse with the context; the end as kMsgAsyncOpComplete.
    Result enumHosts(const ApplicationDesc* desc, const Address* host, const Address* device, uint32_t count,
                     uint32_t retryMs, uint32_t timeoutMs, void* context, AsyncHandle* handle,
                     uint32_t flags);
    // Ends a running enumeration or connect; its completion message follows with kErrUserCancel.
    Result cancelAsyncOperation(AsyncHandle handle, uint32_t flags);

    // Sends the buffers' bytes as one message to a player or to every player (kAllPlayers; the
    // local player too unless kSendNoLoopback). Completes at once (no completion message); a
    // message without kSendGuaranteed is dropped for a congested link.
    Result sendTo(PlayerId to, const BufferDesc* buffers, uint32_t count, uint32_t timeoutMs, void* context,
                  AsyncHandle* handle, uint32_t flags);

    // Publishes the local player's name and data to every player (kMsgPeerInfo everywhere, here too).
    Result setPeerInfo(const PlayerInfo* info, void* context, AsyncHandle* handle, uint32_t flags);
    // A created player's information and flags (kPlayerLocal, kPlayerHost), with its name and data
    // copied behind the record in the buffer; *size in bytes (kErrBufferTooSmall and the size
    // needed when the buffer is null or small; kErrConnecting while the player is joining).
    Result getPeerInfo(PlayerId player, PlayerInfo* out, uint32_t* size, uint32_t flags);
    // Host only: the session's new name, player limit, flags, password and reserved data.
    Result setApplicationDesc(const ApplicationDesc* desc, uint32_t flags);

    // The ports of hosting: after a host that failed, why; after one that succeeded, which port it took
    // (a port of the range that another session holds is skipped, with a log line).
    HostPorts hostPorts();

    // Leaves the session: cancels what runs (its completions are the handler's last calls), joins
    // the worker thread and closes every socket. The peer can be initialised again.
    Result close(uint32_t flags);

private:
    explicit Peer(PeerImpl* impl) : impl_(impl) {}
    ~Peer();
    PeerImpl* impl_;
};

}  // namespace plat::nl8
