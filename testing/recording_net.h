// A double of the network layer NET for tests of code that calls it (the object framework, the
// flight engine): every call is written down in `calls` with its arguments ("netSendChat hello -1 5");
// object messages sent to an owner are kept whole in `objectMessages`; network object ids come from
// the table a test fills (`networkIds`); the other answers are fields a test sets. No network.
//
// Loopback: `loopback` pairs an owner object with its copy in the same process (both get the
// owner's network id); what either sends with netSendToObjectOwner is then queued, and
// `deliverObjectMessages` (the network layer's per-frame pump) hands it to the other side's
// NetworkObjectPart with its type, payload and size, as the owner's and the copy's machines would.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/interfaces/net.h"

class GameObject;

namespace testkit {

class RecordingNet final : public NetInterface {
public:
    int netIsAvailable() override;
    void netCloseSession() override;
    void netSync() override;
    void netSetReportingMode(int32_t mode, const ReporterStart* start) override;
    void netSetLocalPlayerData(int32_t size, const void* data) override;
    void netSetPlayerName(const char* name) override;
    void netSetPlayerColor(uint32_t rgb) override;
    void netSetPlayerTeam(int32_t team) override;
    void netGetPlayerName(char* out, int32_t size) override;
    uint32_t netGetLocalPlayer() override;
    int netEnterLobby() override;
    void netLeaveLobby() override;
    int netEnumSessions(SessionEnumCallback callback) override;
    void netGetDeviceAddress(char* out, int32_t size) override;
    void netGetVersionText(char* out, int32_t size) override;
    int netHostSession(const SessionInfo* desc) override;
    int netJoinSession(const SessionInfo* desc) override;
    void netCloseSessionAlias() override;
    int netGetSessionDesc(SessionInfo* out) override;
    int32_t netGetJoinResult() override;
    void netSetSessionData(int32_t size, const void* data) override;
    int netUpdateSessionData(const void* data) override;
    int netGetSessionData(void* out) override;
    void netSetSessionDataCallback(SessionDataCallback callback) override;
    void netStartGame() override;
    void netEndGame() override;
    int netCreateObject(int32_t objectType, int32_t group, ObjectHandle localObjectId, int32_t paramSize,
                        const void* params) override;
    void netDestroyObject(ObjectHandle localObjectId) override;
    void netSetObjectsReady() override;
    void netUpdate() override;
    int netIsHost() override;
    void netLockSession() override;
    void netGetSessionName(char* out, int32_t size) override;
    int netHasPlayers() override;
    int32_t netGetNumPlayers() override;
    int netEnumPlayers(PlayerEnumCallback callback) override;
    int netGetPlayerData(void* out) override;
    void netUpdatePlayerData(const void* data) override;
    int netSendChat(const char* text, int32_t teamSelector, ObjectHandle playerObjectId) override;
    int netAddChatLine(const char* text) override;
    int netHasNewChatLines() override;
    int netEnumChatLines(int32_t maxLines, ChatEnumCallback callback, int clear) override;
    void netClearChatLines() override;
    void netSetPlayerReady(int32_t ready) override;
    int netAreAllPlayersReady() override;
    void netSetGameLaunched() override;
    void netClearGameLaunched() override;
    int netIsGameLaunched() override;
    void netSetMessageHandler(int32_t ignored, NetMessageHandler handler) override;
    void netSendToAll(int32_t appType, int32_t size, const void* data) override;
    void netSendToObjectOwner(ObjectHandle localObjectId, int32_t appType, int32_t size,
                              const void* data) override;
    int netGetNetworkObjectId(ObjectHandle localObjectId, NetObjectRef* out) override;
    ObjectHandle netGetLocalObjectId(const NetObjectRef* ref) override;
    void netSetPlayerObject(ObjectHandle objectId) override;
    int netIsPlayer(ObjectHandle objectId) override;
    uint32_t netGetPlayerDpnid(ObjectHandle objectId) override;
    PlayerRecord* netGetPlayerRecord(ObjectHandle objectId) override;
    NetPlayerColor netGetPlayerColor(ObjectHandle objectId) override;
    void netResetClock() override;
    void netUpdateClock() override;
    uint32_t netGetFrameTimeMs() override;
    float netGetFrameTime() override;
    int netCompareFileWithHost(const char* path) override;
    int netSyncFileFromHost(const char* path, int* inCache) override;
    int netRequestFile(const char* path) override;
    void netSendGameState(uint8_t value) override;
    int netIsGameStateSet() override;
    uint32_t netGetHostPlayer() override;
    int32_t netCopySessionData(void* out, int32_t capacity) override;
    void netGetSessionNote(char* out, int32_t size) override;

    struct ObjectMessage {
        ObjectHandle object;
        int32_t type;
        std::vector<uint8_t> payload;
    };

    // The number of recorded calls of an operation.
    int countOf(const std::string& operation) const;

    // Pairs the owner object and its copy (network id {ownerPlayer, owner} for both).
    void loopback(ObjectHandle owner, GameObject* ownerObject, ObjectHandle copy, GameObject* copyObject,
                  uint32_t ownerPlayer = 1);
    // Delivers the queued messages in order (also those sent while delivering); the number delivered.
    int deliverObjectMessages();

    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    std::vector<ObjectMessage> objectMessages;  // netSendToObjectOwner, in order
    std::vector<ObjectMessage> messagesToAll;   // netSendToAll (object -1)
    // netCreateObject's announcements: the local object, its type and the creation bytes.
    std::vector<ObjectMessage> createdObjects;
    std::map<ObjectHandle, NetObjectRef> networkIds;  // local object -> network object
    NetMessageHandler messageHandler = nullptr;
    SessionDataCallback sessionDataCallback = nullptr;
    float frameTime = 0.0f;
    // netHasPlayers and netEnumPlayers answer these; netIsPlayer, netGetPlayerRecord and
    // netGetPlayerColor find a player by its own or its local object's id (white without one).
    std::vector<PlayerRecord> players;
    uint32_t localPlayer = 0;
    uint32_t hostPlayer = 0;  // netGetHostPlayer in a session
    int host = 0;
    // The session data: netSetSessionData sizes it, netUpdateSessionData fills it, netGetSessionData
    // copies it out (1 once set); the session's name.
    std::vector<uint8_t> sessionData;
    std::string sessionName;
    std::string playerName;  // netGetPlayerName (empty by default)
    // The local player's data (netGetPlayerData copies it out, netUpdatePlayerData its size back in)
    // and the chat queue (netEnumChatLines: the newest lines, oldest first; netHasNewChatLines
    // answers newChatLines).
    std::vector<uint8_t> playerData;
    std::vector<ChatLine> chatLines;
    int newChatLines = 0;
    int inSession = 0;
    int gameLaunched = 0;  // netIsGameLaunched; netSetGameLaunched sets it
    // The host's files: netCompareFileWithHost answers 1 for a path in sameFiles; netSyncFileFromHost
    // puts a path of hostFiles into the cache folder (fmgCacheFile) and answers 1 with inCache set, and
    // answers 1 without it for a path of sameFiles. netIsGameStateSet answers 1 from its
    // gameStateAfterAsks-th call on (-1: never).
    std::vector<std::string> sameFiles;
    std::map<std::string, std::string> hostFiles;
    int gameStateAfterAsks = -1;
    // netJoinSession's answer and netGetJoinResult's.
    int joinAnswer = 0;
    int32_t joinResult = kJoinOk;
    int gameStateAsks = 0;

private:
    struct Pair {
        ObjectHandle owner;
        GameObject* ownerObject;
        ObjectHandle copy;
        GameObject* copyObject;
    };
    void note(const std::string& call) {
        if (journal != nullptr) journal->push_back(call);
        calls.push_back(call);
    }
    std::vector<Pair> pairs_;
    std::vector<ObjectMessage> pending_;
};

}  // namespace testkit
