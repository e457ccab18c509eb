// The network layer NET: the lobby and game sessions, the player list, the module's messages and
// the chat queue, over the session layer (peer_session.h); the network objects (net_objects.h), the
// shared clock (session_clock.h), the file transfer with the host (file_table.h and the session
// layer's requester) and the master-server reporter (master_reporter.h). Every operation takes the
// module lock; the transport's thread never does (it reaches only the session layer), nor does the
// reporting thread.
//
// network_layer.cpp holds the lifecycle and the session operations (session_notes.cpp what a host or
// join met, in words a player reads), network_players.cpp the
// players, chat and notices, message_dispatch.cpp the messages received, network_objects.cpp the
// object operations and the clock, file_transfer.cpp the file operations and the host's answers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "network/Netlink/chat_queue.h"
#include "network/Netlink/file_table.h"
#include "network/Netlink/master_reporter.h"
#include "network/Netlink/net_objects.h"
#include "network/Netlink/peer_session.h"
#include "network/Netlink/player_list.h"
#include "network/Netlink/session_clock.h"
#include "network/Netlink/session_record.h"
#include "support/interfaces/net.h"
#include "support/reentrant_lock.h"

class ClkInterface;
class FmgInterface;
class ObjInterface;
class TxtInterface;

class NetworkLayer final : public NetInterface, private PeerSessionOwner, private NetObjectHost {
public:
    enum State : int32_t { kNoSession = 0, kInLobby = 2, kInGame = 3 };

    NetworkLayer();
    ~NetworkLayer();

    // Module start: acquires OBJ, TXT and CLK, loads "Network.str", creates the session layer. 1 on
    // success.
    int start();
    // Module exit: closes the session and releases what start acquired.
    void stop();

    // NET, in slot order.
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

    // For tests and the benchmarks: the session layer, the state and what the module keeps.
    PeerSession* session() { return session_; }
    int32_t state() const { return state_; }
    int32_t quietFlag() const { return quiet_; }
    int32_t sessionStatus() const { return current_.status; }
    int32_t gameState() const { return gameState_; }
    // Messages the dispatcher set aside: another sender named in the header, host-only types from
    // another player, payloads that do not fit their type, session data of another size.
    uint32_t setAsideCount() const { return setAside_; }
    // The text table the notices come from (the module's own TXT by default).
    void setTextManager(TxtInterface* txt) { txt_ = txt; }
    // The object manager and frame clock the module uses (its own OBJ and CLK by default; tests give
    // others before a session).
    void setObjectManager(ObjInterface* obj);
    void setClock(ClkInterface* clk) { clk_ = clk; }
    NetObjectList& objects() { return objects_; }
    const SessionClock& sessionClock() const { return clock_; }
    MasterReporter& reporter() { return reporter_; }
    int32_t reportingMode() const { return reportingMode_; }
    // The file transfer: the largest download (bytes), the pause between two attempts, the host's
    // table; and the attempts the last request was granted.
    void setFileLimits(int32_t maxBytes, uint32_t retryMs) {
        fileMaxBytes_ = maxBytes;
        fileRetryMs_ = retryMs;
    }
    int32_t fileMaxBytes() const { return fileMaxBytes_; }
    FileTable& fileTable() { return files_; }
    int32_t lastFileAttempts() const { return lastFileAttempts_; }

private:
    // The notice table of the network's messages.
    static constexpr const char* kNoticeTable = "Network.str";

    // PeerSessionOwner (game thread, inside a pump, under the module lock).
    void onPlayerInfo(uint32_t player, bool local, bool host, PeerInfo* block) override;
    void onPlayerDestroyed(uint32_t player, bool wasHost, bool wasLocal) override;
    void onHostMigrated(uint32_t newHost) override;
    void onSessionTerminated() override;
    void onMessage(const NetMessageHeader& header, uint32_t transportSender, const uint8_t* payload,
                   int size) override;

    bool inSession() const { return state_ >= 1; }
    bool isHost() const;
    uint32_t hostId() const;
    uint32_t localId() const;
    void pump();
    // The full reset; recreate: the session layer is made again (not at module exit).
    void reset(bool recreate);
    // The end of the game: message 20 {0}, the player's object removed everywhere, every entry gone;
    // keepOwned: this machine's objects are unregistered but not marked removed.
    void endGame(bool keepOwned);
    void send(uint32_t to, uint32_t type, int size, const void* payload);
    void sendPair(uint32_t to, uint32_t type, const void* head, int headSize, const void* tail, int tailSize);
    void clearCurrentSession();
    void copyCurrentSession(const SessionInfo& from);
    void fillCurrentFromRecord(const SessionRecord& record);
    void setBlob(uint8_t** blob, int32_t* blobSize, int32_t size, const void* data);
    PlayerRecord* ownRecord() const;
    // The local player's name as the player list shows it (the name set, before a session).
    const char* shownName() const;
    // Notices from "Network.str": the text of the key formatted with one or two names (the checked
    // formatter; a key the table lacks gives none). Empty when there is none.
    bool notice(const char* key, const char* first, const char* second, char* out, int size);
    void addPlayer(const PeerInfo& block);
    void removePlayer(uint32_t player, bool wasLocal);
    // The host: its players' names to every machine when they differ from the ones it sent last.
    void publishNames();
    // Not the host: the host's names (message 28), with the notices of the players they name.
    void takeHostNames(const uint8_t* payload, int size);
    // The notice of a player whose name the host changed, with that player as the sender.
    void renameNotice(const PlayerRecord* record, const char* old);
    // The join notice of a player whom the host has named (at once on the host).
    void joinNotice(uint32_t player);
    void dispatch(uint32_t type, uint32_t sender, const uint8_t* payload, int size);
    // A received text (5) or chat (6) line: escaped, with its sender's name and colour; through the
    // sender's limiter (a line it drops is neither listed nor logged).
    void addReceivedLine(const char* text, uint32_t sender);
    // A notice of this machine (a player joined, left or was named anew), without a sender, through
    // the notices' limiter.
    void addNotice(const char* text);
    // The limiters of a player's lines, made at its first line.
    struct PlayerLines;
    PlayerLines& linesOf(uint32_t player);
    // The player left: its limiter logs the count of its last lines and is then let go (tickLines).
    void linesGone(uint32_t player);
    void tickLines();
    void dispatchObjects(uint32_t type, uint32_t sender, const uint8_t* payload, int size);
    void dispatchFiles(uint32_t type, uint32_t sender, const uint8_t* payload, int size);
    // Whether the peer's file question (9, 11, 13) is answered: a few per peer in one pump; the rest
    // are set aside (logged once a pump, through a log limiter).
    bool fileQuestionAllowed(uint32_t sender);

    // NetObjectHost.
    uint32_t objectsLocalPlayer() override { return localId(); }
    uint32_t objectsClockMs() override { return clock_.totalMs; }
    void objectsSend(uint32_t to, uint32_t type, const void* head, int headSize, const void* tail,
                     int tailSize) override {
        sendPair(to, type, head, headSize, tail, tailSize);
    }
    // Network objects in netUpdate: pending mirrors, the update pass, the players' local objects.
    void updateObjects();
    // The reporter's copy of the players (in a game session) and its query sockets while hosting.
    void updateReporter();

    // The file transfer (file_transfer.cpp).
    // The table's entry of a file a peer names, when the host offers it (file_table.h); else null.
    const FileTableEntry* offeredFile(const char* name);
    int32_t nextFileRequest();
    // The name sent for a local path: the game folder stripped from its front when it starts with it.
    void strippedName(const char* path, char* out, int size) const;
    // Pumps and waits for the transport's answers until the condition holds or the session layer's
    // minimum wait has passed.
    template <typename Done>
    bool waitSteps(Done&& done);
    void pauseBetweenAttempts();
    int announceOnce(const NetFileAnnounceMsg& payload);
    int downloadOnce(int32_t request, const char* name, const char* path);
    int requestFile(const char* path, const char* name);

    // The session note (session_notes.cpp): printf-style into it; what a host took or met; why a join
    // failed (its result and the session layer's facts).
    void note(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void noteHosting(bool hosted);
    void noteJoinFailure(const SessionInfo& desc);

    ReentrantLock lock_;
    PeerSession* session_ = nullptr;
    PeerInfo local_{};
    SessionRecord lobby_;
    SessionRecord game_;
    SessionInfo current_{};
    ObjectHandle playerObject_ = -1;
    int32_t state_ = kNoSession;
    int32_t joinResult_ = 0;
    char sessionNote_[256] = {};  // netGetSessionNote
    int32_t quiet_ = 0;
    NetMessageHandler messageHandler_ = nullptr;
    SessionDataCallback sessionDataCallback_ = nullptr;
    int32_t sessionDataReceived_ = 0;
    uint8_t* sessionData_ = nullptr;
    int32_t sessionDataSize_ = 0;
    uint8_t* playerData_ = nullptr;
    int32_t playerDataSize_ = 0;
    ChatQueue chat_;
    PlayerList players_;
    // Players whose join is told once the host has named them: their id and the notice's key.
    std::vector<std::pair<uint32_t, const char*>> pendingJoins_;
    // The names this machine sent last as the host.
    std::vector<PlayerList::Given> namesSent_;
    int32_t gameStarted_ = 0;
    int32_t launched_ = 0;
    int32_t objectsReady_ = 0;
    int32_t gameState_ = 0;
    int32_t reportingMode_ = 0;
    bool started_ = false;
    TxtInterface* txt_ = nullptr;
    ObjInterface* obj_ = nullptr;
    ClkInterface* clk_ = nullptr;
    bool ownTxt_ = false;
    uint8_t* compose_ = nullptr;  // a payload made of two parts
    uint32_t setAside_ = 0;
    NetObjectList objects_;
    SessionClock clock_;
    FileTable files_;
    // The file questions of each peer in the current pump (emptied when the outermost pump starts).
    std::vector<std::pair<uint32_t, int32_t>> fileQuestions_;
    LogLimiter fileFloodLog_{"File questions set aside"};
    // The lines of the messages the dispatcher sets aside (setAsideCount).
    LogLimiter dispatchLog_{"Messages from peers set aside"};
    // What one player's text and chat lines, and the notices of its new names, may cost: a few, then
    // a count a second (lines beyond are dropped, from the chat queue too). Two limiters, so that a
    // player renamed often loses none of its own chat to the notices. Kept a second after the player
    // left, for its count lines.
    struct PlayerLines {
        explicit PlayerLines(uint32_t id)
            : player(id), what("Text and chat lines of player " + std::to_string(id) + " dropped"),
              renameWhat("Notices that player " + std::to_string(id) + " was named anew dropped"),
              limiter(what.c_str()), renames(renameWhat.c_str()) {}
        uint32_t player;
        std::string what;  // the limiters' count lines name them
        std::string renameWhat;
        LogLimiter limiter;
        LogLimiter renames;
        uint64_t goneUs = 0;  // when the player left; 0 while it is here
    };
    std::vector<std::unique_ptr<PlayerLines>> playerLines_;
    // The notices of players joining or leaving, which other machines cause however often they like.
    LogLimiter noticeLog_{"Notices of players joining or leaving dropped"};
    int32_t pumpDepth_ = 0;
    int32_t fileSequence_ = 1;
    int32_t fileMaxBytes_ = 32 * 1024 * 1024;
    uint32_t fileRetryMs_ = 1000;
    int32_t lastFileAttempts_ = 0;
    MasterReporter reporter_;
    ReporterBase* activeReporter_ = nullptr;
    bool ownObj_ = false;
    bool ownClk_ = false;
};

// The module's version text ("v07.05.05").
const char* netVersionText();
