// NET: the network layer (module Netlink). Multiplayer sessions between machines: a lobby session in
// which players meet and chat, game sessions that one player hosts and others join, the player list
// with per-player data, application messages, network objects mirrored on every machine, a clock
// shared with the host, file comparison and download from the host, the chat line queue and the
// reporting of hosted games to a master server.
//
// Strings and blobs handed in are copied; out-buffers are sized by the caller. Records handed out
// (session descriptions, player records, chat lines) stay owned by the module.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"

// The caller's view of a session (also what the enumeration callback receives).
struct SessionInfo {
    const char* version;      // version text of the hosting module
    const char* name;         // session name
    const char* hostAddress;  // address text of the host; empty: the local network
    const char* password;     // filled only by callers and in the current session
    int32_t passwordFlag;     // 1: the session requires a password
    int32_t gameType;         // the application's value (the set-up screens: 0 dogfight, 1 co-operative)
    int32_t maxPlayers;
    int32_t currentPlayers;
    int32_t status;    // 1 open (set by hosting), 2 closed to new players by the host
    const void* data;  // application data carried with the session description
    int32_t dataSize;
};

// A player's published information: name, colour, team, ready word and application data.
struct PeerInfo {
    char name[64];  // at most 63 characters
    // The colour value 0x00RRGGBB byte by byte, low byte first.
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t colorHigh;
    int32_t team;  // -1 none
    int32_t ready;
    uint32_t transportId;  // stamped by the receiver
    void* data;            // the player's application data (the record's own copy)
    int32_t dataSize;
};

// One player of the session the module is in, the local player included.
struct PlayerRecord {
    PeerInfo block;
    uint32_t transportId;        // the player's transport id; the key of the list
    ObjectHandle objectId;       // the player's own object on its machine, -1 none
    ObjectHandle localObjectId;  // the local object that mirrors it, -1 none
    int32_t registered;          // 1 while the player is in the game
};

// One line of the chat queue.
struct ChatLine {
    char text[256];
    int32_t color;  // the sender's colour value 0x00RRGGBB, -1 for a line without a sender
};

// A network object: the owner's transport player id and the object's id on the owner's machine.
// {0, -1} means none.
struct NetObjectRef {
    uint32_t owner;
    ObjectHandle objectId;
};

struct ReporterStart;
// An answer routine of the master-server reporter: writes the answer text into out.
using ReporterAnswer = void (*)(char* out, int32_t size, const ReporterStart* start);

// The caller's record for reporting a hosted game to a master server (kept by pointer while the
// reporting runs).
struct ReporterStart {
    const char* gameName;          // the game's identifier at the master server
    const char* secretKey;         // the per-game key of the master server's handshake; the caller's
    ReporterAnswer basicAnswer;    // replaces the basic query answer when set
    ReporterAnswer infoAnswer;     // the info query answer (none without it)
    ReporterAnswer rulesAnswer;    // the rules query answer (none without it)
    ReporterAnswer playersAnswer;  // replaces the players query answer when set
};

// A colour as three floats 0..1 (bytes / 255).
struct NetPlayerColor {
    float red;
    float green;
    float blue;
};

using SessionEnumCallback = void (*)(const SessionInfo* session);
using PlayerEnumCallback = int (*)(PlayerRecord* player);  // 0 stops the enumeration
using ChatEnumCallback = int (*)(ChatLine* line);          // 0 stops the enumeration
using SessionDataCallback = void (*)();
// A message of type 26: the application's type, its bytes and their number, and the transport's id
// of the player that sent it.
using NetMessageHandler = void (*)(int32_t appType, const void* data, int32_t size, uint32_t sender);

// Join result codes (netGetJoinResult).
enum NetJoinResult : int32_t {
    kJoinOk = 0,
    kJoinVersionMismatch = 2,
    kJoinNotFound = 4,
    kJoinClosed = 5,
    kJoinFull = 6,
    kJoinConnectFailed = 8,
};

// Operations in slot order. "In a session": in the lobby or a game session; "host": in a session
// and hosting it.
class NetInterface {
public:
    virtual int netIsAvailable() = 0;
    // Leaves the session: the full reset.
    virtual void netCloseSession() = 0;
    virtual void netSync() = 0;
    // 0 none, 1 the built-in master-server reporter, started with the record.
    virtual void netSetReportingMode(int32_t mode, const ReporterStart* start) = 0;
    virtual void netSetLocalPlayerData(int32_t size, const void* data) = 0;
    virtual void netSetPlayerName(const char* name) = 0;
    // 0x00RRGGBB.
    virtual void netSetPlayerColor(uint32_t rgb) = 0;
    virtual void netSetPlayerTeam(int32_t team) = 0;
    virtual void netGetPlayerName(char* out, int32_t size) = 0;
    // The local transport id in a session, else 0.
    virtual uint32_t netGetLocalPlayer() = 0;
    // 1 when in the lobby afterwards.
    virtual int netEnterLobby() = 0;
    virtual void netLeaveLobby() = 0;
    // Enumerates the game sessions on the local network (blocks until done); 0 in a game session.
    virtual int netEnumSessions(SessionEnumCallback callback) = 0;
    virtual void netGetDeviceAddress(char* out, int32_t size) = 0;
    virtual void netGetVersionText(char* out, int32_t size) = 0;
    // 1 when in the game session afterwards (netGetJoinResult tells why a join failed).
    virtual int netHostSession(const SessionInfo* desc) = 0;
    virtual int netJoinSession(const SessionInfo* desc) = 0;
    // The same operation as netCloseSession (a second entry; the flight engine calls this one when
    // the window loses activation in a network flight).
    virtual void netCloseSessionAlias() = 0;
    // The current session's description (pointers to the module's copies); 0 outside a session.
    virtual int netGetSessionDesc(SessionInfo* out) = 0;
    virtual int32_t netGetJoinResult() = 0;
    virtual void netSetSessionData(int32_t size, const void* data) = 0;
    virtual int netUpdateSessionData(const void* data) = 0;
    virtual int netGetSessionData(void* out) = 0;
    // Called once by netUpdate after session data arrived; null clears it.
    virtual void netSetSessionDataCallback(SessionDataCallback callback) = 0;
    virtual void netStartGame() = 0;
    virtual void netEndGame() = 0;
    // Registers a local object as a network object and announces it; 0 when registration fails.
    virtual int netCreateObject(int32_t objectType, int32_t group, ObjectHandle localObjectId,
                                int32_t paramSize, const void* params) = 0;
    virtual void netDestroyObject(ObjectHandle localObjectId) = 0;
    virtual void netSetObjectsReady() = 0;
    // The per-frame pump.
    virtual void netUpdate() = 0;
    virtual int netIsHost() = 0;
    // Host only: the session is closed to new players.
    virtual void netLockSession() = 0;
    virtual void netGetSessionName(char* out, int32_t size) = 0;
    virtual int netHasPlayers() = 0;
    virtual int32_t netGetNumPlayers() = 0;
    // 1 when the callback was called at least once.
    virtual int netEnumPlayers(PlayerEnumCallback callback) = 0;
    virtual int netGetPlayerData(void* out) = 0;
    virtual void netUpdatePlayerData(const void* data) = 0;
    // teamSelector: -1 all, 0 the enemy side, 1 the own side; a player object id other than -1 sends
    // to that player alone. 1 when sent (in a session).
    virtual int netSendChat(const char* text, int32_t teamSelector, ObjectHandle playerObjectId) = 0;
    virtual int netAddChatLine(const char* text) = 0;
    virtual int netHasNewChatLines() = 0;
    // The newest maxLines lines (all with maxLines <= 0), oldest first; clear empties the queue.
    virtual int netEnumChatLines(int32_t maxLines, ChatEnumCallback callback, int clear) = 0;
    virtual void netClearChatLines() = 0;
    virtual void netSetPlayerReady(int32_t ready) = 0;
    virtual int netAreAllPlayersReady() = 0;
    virtual void netSetGameLaunched() = 0;
    virtual void netClearGameLaunched() = 0;
    virtual int netIsGameLaunched() = 0;
    // The first argument is ignored.
    virtual void netSetMessageHandler(int32_t ignored, NetMessageHandler handler) = 0;
    virtual void netSendToAll(int32_t appType, int32_t size, const void* data) = 0;
    // An object message to the owner of a network object (to every player when the local player
    // owns it); nothing for an object that is no network object.
    virtual void netSendToObjectOwner(ObjectHandle localObjectId, int32_t appType, int32_t size,
                                      const void* data) = 0;
    // out = {0, -1} first; 1 and the reference for a network object.
    virtual int netGetNetworkObjectId(ObjectHandle localObjectId, NetObjectRef* out) = 0;
    // The local object of a network object, -1 when there is none here.
    virtual ObjectHandle netGetLocalObjectId(const NetObjectRef* ref) = 0;
    virtual void netSetPlayerObject(ObjectHandle objectId) = 0;
    // Player look-ups by the local object id; -1 finds no player.
    virtual int netIsPlayer(ObjectHandle objectId) = 0;
    virtual uint32_t netGetPlayerDpnid(ObjectHandle objectId) = 0;
    virtual PlayerRecord* netGetPlayerRecord(ObjectHandle objectId) = 0;
    // White (1, 1, 1) when no player has that object.
    virtual NetPlayerColor netGetPlayerColor(ObjectHandle objectId) = 0;
    virtual void netResetClock() = 0;
    virtual void netUpdateClock() = 0;
    virtual uint32_t netGetFrameTimeMs() = 0;
    // The shared clock's last step in seconds (the frame time of a network flight).
    virtual float netGetFrameTime() = 0;
    virtual int netCompareFileWithHost(const char* path) = 0;
    virtual int netSyncFileFromHost(const char* path, int* inCache) = 0;
    virtual int netRequestFile(const char* path) = 0;
    virtual void netSendGameState(uint8_t value) = 0;
    virtual int netIsGameStateSet() = 0;
    // The current host's transport id in a game session (the one whose messages the session takes as
    // the host's), else 0.
    virtual uint32_t netGetHostPlayer() = 0;
    // netGetSessionData for a caller whose buffer holds capacity bytes: pumps (in a session, with or
    // without a blob), then copies the blob only when it is exactly that size. The blob's size (0 without
    // one), so that a block of another size than the caller expects is never copied over its buffer.
    virtual int32_t netCopySessionData(void* out, int32_t capacity) = 0;
    // What the last netHostSession or netJoinSession met, in words a player reads: why it failed (an
    // address that names no computer, no game answering there, no game of that name, another version,
    // a closed or full game, a refused connection, ports that cannot be opened) or, for a host that
    // answers on another port than the first of its range because that one is taken, which port it
    // answers on. Empty otherwise.
    virtual void netGetSessionNote(char* out, int32_t size) = 0;

protected:
    ~NetInterface() = default;
};
