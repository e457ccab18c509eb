/*
 * Answers the network interface from plain fields and writes most calls, with their simple
 * arguments, as text lines that countOf searches. Tests set the session, player, chat and file
 * fields directly, and few calls change them, so hosting or joining does not by itself raise
 * inSession. Object messages take a longer path: loopback pairs two objects, netSendToObjectOwner
 * keeps each message and queues it when its object is in a pair, and deliverObjectMessages hands
 * it to the opposite object. A pair must therefore exist before the send, since a message sent
 * earlier is kept but not queued.
 */
#include "testing/recording_net.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "support/interfaces/fmg.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "support/module_globals.h"

namespace testkit {

namespace {

// Null becomes a visible word, so a call line can be built from any pointer, and the file lookups
// below use the same text as their key.
std::string textOf(const char* s) { return s != nullptr ? s : "(null)"; }
// Widening to 64 bits keeps unsigned values positive (0xFF000000 prints as 4278190080) and prints
// a uint8_t as a number, not as a character.
std::string integerText(int64_t v) { return std::to_string(v); }

// Truncates to the buffer and terminates it: "Viper" into size 4 gives "Vip" and a zero. The early
// return also keeps size - 1 from turning into a huge size_t when size is 0. The value itself must
// not be null.
void copyOut(const char* value, char* out, int32_t size) {
    if (out == nullptr || size <= 0) return;
    const size_t n = std::min(std::strlen(value), static_cast<size_t>(size - 1));
    std::memcpy(out, value, n);
    out[n] = 0;
}

// Copies the bytes, because the sender's buffer may be gone when a test or a later delivery reads
// them. Null data gives an empty payload even if the call line shows a positive size.
std::vector<uint8_t> bytesOf(const void* data, int32_t size) {
    if (data == nullptr || size <= 0) return {};
    const auto* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

}  // namespace

int RecordingNet::countOf(const std::string& operation) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        // The name must end where the line ends or at a space, so "netCloseSession" does not count
        // "netCloseSessionAlias". Leading arguments may be included: "netSendToAll 7" matches
        // "netSendToAll 7 12" but not "netSendToAll 70 12". Queries that write no line count as 0.
        return c.compare(0, operation.size(), operation) == 0 &&
               (c.size() == operation.size() || c[operation.size()] == ' ');
    }));
}

int RecordingNet::netIsAvailable() {
    note("netIsAvailable");
    return 1;
}
void RecordingNet::netCloseSession() {
    note("netCloseSession");
    inSession = 0;
}
void RecordingNet::netSync() { note("netSync"); }
void RecordingNet::netSetReportingMode(int32_t mode, const ReporterStart*) {
    note("netSetReportingMode " + integerText(mode));
}
void RecordingNet::netSetLocalPlayerData(int32_t size, const void*) {
    note("netSetLocalPlayerData " + integerText(size));
}
void RecordingNet::netSetPlayerName(const char* name) { note("netSetPlayerName " + textOf(name)); }
void RecordingNet::netSetPlayerColor(uint32_t rgb) { note("netSetPlayerColor " + integerText(rgb)); }
void RecordingNet::netSetPlayerTeam(int32_t team) { note("netSetPlayerTeam " + integerText(team)); }
void RecordingNet::netGetPlayerName(char* out, int32_t size) {
    note("netGetPlayerName");
    copyOut(playerName.c_str(), out, size);
}
// The player number shows only while inSession is set, so a test may fill localPlayer beforehand;
// netIsHost and netGetHostPlayer are gated in the same way.
uint32_t RecordingNet::netGetLocalPlayer() { return inSession ? localPlayer : 0; }
int RecordingNet::netEnterLobby() {
    note("netEnterLobby");
    return 0;
}
void RecordingNet::netLeaveLobby() { note("netLeaveLobby"); }
// The callback is not called, so the caller gets a successful answer and no sessions.
int RecordingNet::netEnumSessions(SessionEnumCallback) {
    note("netEnumSessions");
    return 1;
}
void RecordingNet::netGetDeviceAddress(char* out, int32_t size) { copyOut("", out, size); }
void RecordingNet::netGetVersionText(char* out, int32_t size) { copyOut("", out, size); }
int RecordingNet::netHostSession(const SessionInfo* desc) {
    note("netHostSession " + textOf(desc != nullptr ? desc->name : nullptr));
    return 0;
}
int RecordingNet::netJoinSession(const SessionInfo* desc) {
    note("netJoinSession " + textOf(desc != nullptr ? desc->name : nullptr));
    return joinAnswer;
}
void RecordingNet::netCloseSessionAlias() {
    note("netCloseSessionAlias");
    inSession = 0;
}
int RecordingNet::netGetSessionDesc(SessionInfo* out) {
    if (out != nullptr) std::memset(out, 0, sizeof *out);
    return 0;
}
int32_t RecordingNet::netGetJoinResult() { return joinResult; }
void RecordingNet::netSetSessionData(int32_t size, const void* data) {
    note("netSetSessionData " + integerText(size));
    // The size given here fixes how many bytes the later update, get and copy calls move. Old
    // contents are dropped, null data leaves a block of zeros, and a size of 0 or less empties it.
    sessionData.assign(static_cast<size_t>(size > 0 ? size : 0), 0);
    if (data != nullptr && size > 0) std::memcpy(sessionData.data(), data, static_cast<size_t>(size));
}
int RecordingNet::netUpdateSessionData(const void* data) {
    note("netUpdateSessionData");
    if (data == nullptr || sessionData.empty()) return 0;
    // The caller passes no size, so its buffer must hold at least as many bytes as
    // netSetSessionData last set.
    std::memcpy(sessionData.data(), data, sessionData.size());
    return 1;
}
int RecordingNet::netGetSessionData(void* out) {
    if (out == nullptr || sessionData.empty()) return 0;
    std::memcpy(out, sessionData.data(), sessionData.size());
    return 1;
}
void RecordingNet::netSetSessionDataCallback(SessionDataCallback callback) {
    note("netSetSessionDataCallback");
    // The callback is only stored, and updating the session data does not call it; a test that
    // needs the notification calls it through this field. messageHandler works the same way.
    sessionDataCallback = callback;
}
void RecordingNet::netStartGame() { note("netStartGame"); }
void RecordingNet::netEndGame() { note("netEndGame"); }
int RecordingNet::netCreateObject(int32_t objectType, int32_t group, ObjectHandle localObjectId,
                                  int32_t paramSize, const void* params) {
    note("netCreateObject " + integerText(objectType) + " " + integerText(group) + " " +
         integerText(localObjectId) + " " + integerText(paramSize));
    const auto* bytes = static_cast<const uint8_t*>(params);
    // The creation bytes go in as the payload, beside the local object and its type; the group is
    // found only in the call line.
    createdObjects.push_back({localObjectId, objectType,
                              bytes != nullptr && paramSize > 0
                                  ? std::vector<uint8_t>(bytes, bytes + paramSize)
                                  : std::vector<uint8_t>{}});
    return 1;
}
void RecordingNet::netDestroyObject(ObjectHandle localObjectId) {
    note("netDestroyObject " + integerText(localObjectId));
}
void RecordingNet::netSetObjectsReady() { note("netSetObjectsReady"); }
void RecordingNet::netUpdate() { note("netUpdate"); }
int RecordingNet::netIsHost() { return inSession && host; }
void RecordingNet::netLockSession() { note("netLockSession"); }
void RecordingNet::netGetSessionName(char* out, int32_t size) { copyOut(sessionName.c_str(), out, size); }
int RecordingNet::netHasPlayers() { return players.empty() ? 0 : 1; }
int32_t RecordingNet::netGetNumPlayers() { return 0; }
int RecordingNet::netEnumPlayers(PlayerEnumCallback callback) {
    note("netEnumPlayers");
    // The callback gets the stored record itself, so its changes stay in the list. Returning 0
    // stops the walk, but the answer depends only on whether the list has players.
    for (PlayerRecord& player : players)
        if (callback != nullptr && callback(&player) == 0) break;
    return players.empty() ? 0 : 1;
}
int RecordingNet::netGetPlayerData(void* out) {
    if (out != nullptr && !playerData.empty()) std::memcpy(out, playerData.data(), playerData.size());
    return 1;
}
void RecordingNet::netUpdatePlayerData(const void* data) {
    note("netUpdatePlayerData");
    // The length comes from playerData, which a test must size first: while it is empty nothing is
    // copied, and netSetLocalPlayerData does not size it.
    if (data != nullptr && !playerData.empty()) std::memcpy(playerData.data(), data, playerData.size());
}
int RecordingNet::netSendChat(const char* text, int32_t teamSelector, ObjectHandle playerObjectId) {
    note("netSendChat " + textOf(text) + " " + integerText(teamSelector) + " " + integerText(playerObjectId));
    // The line is recorded even outside a session; only the answer tells the caller that the chat
    // did not go out.
    return inSession;
}
int RecordingNet::netAddChatLine(const char* text) {
    note("netAddChatLine " + textOf(text));
    return 1;
}
int RecordingNet::netHasNewChatLines() { return newChatLines; }
int RecordingNet::netEnumChatLines(int32_t maxLines, ChatEnumCallback callback, int) {
    note("netEnumChatLines " + integerText(maxLines));
    const size_t count = chatLines.size();
    const size_t first = maxLines > 0 && static_cast<size_t>(maxLines) < count ? count - maxLines : 0;
    for (size_t i = first; i < count; ++i)
        if (callback != nullptr && callback(&chatLines[i]) == 0) break;
    return count > first ? 1 : 0;
}
void RecordingNet::netClearChatLines() { note("netClearChatLines"); }
void RecordingNet::netSetPlayerReady(int32_t ready) { note("netSetPlayerReady " + integerText(ready)); }
int RecordingNet::netAreAllPlayersReady() { return 0; }
void RecordingNet::netSetGameLaunched() {
    note("netSetGameLaunched");
    gameLaunched = 1;
}
void RecordingNet::netClearGameLaunched() { note("netClearGameLaunched"); }
int RecordingNet::netIsGameLaunched() { return gameLaunched; }
void RecordingNet::netSetMessageHandler(int32_t, NetMessageHandler handler) {
    note("netSetMessageHandler");
    messageHandler = handler;
}
void RecordingNet::netSendToAll(int32_t appType, int32_t size, const void* data) {
    note("netSendToAll " + integerText(appType) + " " + integerText(size));
    messagesToAll.push_back(ObjectMessage{kNoObject, appType, bytesOf(data, size)});
}
void RecordingNet::netSendToObjectOwner(ObjectHandle localObjectId, int32_t appType, int32_t size,
                                        const void* data) {
    note("netSendToObjectOwner " + integerText(localObjectId) + " " + integerText(appType) + " " +
         integerText(size));
    // This list is the lasting record for tests and delivery does not empty it; only messages of
    // paired objects are also copied to pending_.
    objectMessages.push_back(ObjectMessage{localObjectId, appType, bytesOf(data, size)});
    for (const Pair& pair : pairs_)
        if (pair.owner == localObjectId || pair.copy == localObjectId)
            pending_.push_back(objectMessages.back());
}
int RecordingNet::netGetNetworkObjectId(ObjectHandle localObjectId, NetObjectRef* out) {
    // After this check the output is reset before the lookup, so an unknown object leaves {0,
    // kNoObject} and not the caller's old value.
    if (out == nullptr) return 0;
    *out = NetObjectRef{0, kNoObject};
    auto it = networkIds.find(localObjectId);
    if (it == networkIds.end()) return 0;
    *out = it->second;
    return 1;
}
ObjectHandle RecordingNet::netGetLocalObjectId(const NetObjectRef* ref) {
    if (ref == nullptr) return kNoObject;
    // The map is walked in ascending handle order, and both objects of a loopback pair share one
    // network id, so the lower handle is found. With owner 8 and copy 3 the answer is 3.
    for (const auto& [local, id] : networkIds)
        if (id.owner == ref->owner && id.objectId == ref->objectId) return local;
    return kNoObject;
}
void RecordingNet::netSetPlayerObject(ObjectHandle objectId) {
    note("netSetPlayerObject " + integerText(objectId));
}
int RecordingNet::netIsPlayer(ObjectHandle objectId) {
    return netGetPlayerRecord(objectId) != nullptr ? 1 : 0;
}
uint32_t RecordingNet::netGetPlayerDpnid(ObjectHandle) { return 0; }
// A player of the list whose own or local object has the id.
PlayerRecord* RecordingNet::netGetPlayerRecord(ObjectHandle objectId) {
    // Without this check, a record whose own or local id is kNoObject would match a query for no
    // object. The pointer returned below points into players and holds only until that list is
    // changed.
    if (objectId == kNoObject) return nullptr;
    for (PlayerRecord& player : players)
        if (player.objectId == objectId || player.localObjectId == objectId) return &player;
    return nullptr;
}

NetPlayerColor RecordingNet::netGetPlayerColor(ObjectHandle objectId) {
    const PlayerRecord* player = netGetPlayerRecord(objectId);
    if (player == nullptr) return NetPlayerColor{1.0f, 1.0f, 1.0f};
    // Scales byte channels to the range 0 to 1: 255 gives 1.0 and 51 gives 0.2.
    return NetPlayerColor{player->block.red / 255.0f, player->block.green / 255.0f,
                          player->block.blue / 255.0f};
}
void RecordingNet::netResetClock() { note("netResetClock"); }
void RecordingNet::netUpdateClock() { note("netUpdateClock"); }
uint32_t RecordingNet::netGetFrameTimeMs() {
    const float ms = std::round(frameTime * 1000.0f);
    // Seconds become rounded milliseconds, so 0.0166 gives 17 and 0.0004 gives 0. The bounds keep
    // the cast within 32 bits; negative, huge and NaN times give 0.
    return ms > 0.0f && ms < 4.0e9f ? static_cast<uint32_t>(ms) : 0;
}
float RecordingNet::netGetFrameTime() { return frameTime; }
int RecordingNet::netCompareFileWithHost(const char* path) {
    note("netCompareFileWithHost " + textOf(path));
    // Only sameFiles is searched, so a path found just in hostFiles compares as different until it
    // is synced or listed.
    return std::find(sameFiles.begin(), sameFiles.end(), textOf(path)) != sameFiles.end() ? 1 : 0;
}
int RecordingNet::netSyncFileFromHost(const char* path, int* inCache) {
    note("netSyncFileFromHost " + textOf(path));
    if (inCache != nullptr) *inCache = 0;
    const auto file = hostFiles.find(textOf(path));
    FmgInterface* fmg = moduleGlobals().fmg;
    // Tries the host's copy first. If the path is not there, no file manager is set or caching
    // fails, the answer falls back to sameFiles and inCache stays 0.
    if (file != hostFiles.end() && fmg != nullptr &&
        fmg->fmgCacheFile(path, file->second.data(), static_cast<int32_t>(file->second.size()))) {
        if (inCache != nullptr) *inCache = 1;
        return 1;
    }
    return std::find(sameFiles.begin(), sameFiles.end(), textOf(path)) != sameFiles.end() ? 1 : 0;
}
int RecordingNet::netRequestFile(const char* path) {
    note("netRequestFile " + textOf(path));
    return 0;
}
void RecordingNet::netSendGameState(uint8_t value) { note("netSendGameState " + integerText(value)); }
int RecordingNet::netIsGameStateSet() {
    ++gameStateAsks;
    // The count includes this call: with gameStateAfterAsks 3, the first two calls answer 0 and
    // the third and later ones 1. A value of 0 answers 1 at once.
    return gameStateAfterAsks >= 0 && gameStateAsks >= gameStateAfterAsks ? 1 : 0;
}
uint32_t RecordingNet::netGetHostPlayer() { return inSession ? hostPlayer : 0; }
int32_t RecordingNet::netCopySessionData(void* out, int32_t capacity) {
    const auto size = static_cast<int32_t>(sessionData.size());
    // Copies only on an exact size match but returns the stored size either way, so a caller can
    // ask with null first. With 12 bytes stored, a capacity of 16 copies nothing and returns 12.
    if (out != nullptr && size > 0 && size == capacity)
        std::memcpy(out, sessionData.data(), sessionData.size());
    return size;
}

// Nothing to tell: the double's host and join answer as the test sets them.
void RecordingNet::netGetSessionNote(char* out, int32_t size) {
    if (out != nullptr && size > 0) out[0] = 0;
}

void RecordingNet::loopback(ObjectHandle owner, GameObject* ownerObject, ObjectHandle copy,
                            GameObject* copyObject, uint32_t ownerPlayer) {
    // The object pointers are borrowed, so both objects must live until the last delivery that may
    // reach them. The two table entries below replace any set earlier for these handles.
    pairs_.push_back(Pair{owner, ownerObject, copy, copyObject});
    networkIds[owner] = NetObjectRef{ownerPlayer, owner};
    networkIds[copy] = NetObjectRef{ownerPlayer, owner};
}

int RecordingNet::deliverObjectMessages() {
    int delivered = 0;
    // Indexing with a fresh size check picks up replies queued by a handler during this loop. Two
    // objects that answer every message would keep it from ending.
    for (size_t i = 0; i < pending_.size(); ++i) {
        // A copy, not a reference, because a handler that sends may grow pending_ and move its
        // elements while the payload is still in use.
        const ObjectMessage message = pending_[i];
        for (const Pair& pair : pairs_) {
            // The message names its sender, and the target is the other side. After loopback(5, A,
            // 9, B), a message for 9 goes to A and one for 5 goes to B.
            GameObject* target = message.object == pair.copy    ? pair.ownerObject
                                 : message.object == pair.owner ? pair.copyObject
                                                                : nullptr;
            void* part = nullptr;
            // A side given as null or without a network part drops the message, and it is not
            // counted.
            if (target == nullptr || target->getInterface(kInterfaceNetworkObject, &part) == 0) continue;
            const int32_t size = static_cast<int32_t>(message.payload.size());
            static_cast<NetworkObjectPart*>(part)->handleNetworkMessage(
                message.type, size > 0 ? message.payload.data() : nullptr, size);
            ++delivered;
        }
    }
    pending_.clear();
    return delivered;
}

}  // namespace testkit
