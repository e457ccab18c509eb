// The network layer's lifecycle and its session operations: lobby, host, join, session
// description and data, reset, and the per-frame pump.
#include "network/Netlink/network_layer.h"
#include "network/Netlink/byte_fields.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/interfaces/clk.h"
#include "support/interfaces/im.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/strings.h"

namespace {

// How long the lobby is looked for before this machine hosts it.
constexpr int kLobbyWaitMs = 5000;
// The largest download unless AIRHOST_NET_FILE_MAX_BYTES gives another (1 .. 2^31 - 1).
constexpr int32_t kDefaultFileMaxBytes = 32 * 1024 * 1024;

// The first character must be a digit, so a sign or a leading blank, which strtoll would accept,
// gives the default. "1048576" gives 1048576. "12k" leaves the k unread, "0" is below 1 and
// "2147483648" is above 0x7FFFFFFF, so each of these gives the default of 33554432.
int32_t fileMaxFromEnvironment() {
    const char* text = std::getenv("AIRHOST_NET_FILE_MAX_BYTES");
    if (text == nullptr || *text < '0' || *text > '9') return kDefaultFileMaxBytes;
    char* end = nullptr;
    // strtoll does not clear errno on success, so an older error left there would make a good
    // number look out of range.
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != 0 || v < 1 || v > 0x7FFFFFFF) return kDefaultFileMaxBytes;
    return static_cast<int32_t>(v);
}

using netbytes::putI32;

char* copyText(const char* text) { return text != nullptr ? strDuplicate(text) : nullptr; }

// Only for text that copyText() made, since the pointer is freed. It is nulled through the
// reference, so the record keeps no address of released text.
void freeText(const char*& text) {
    char* p = const_cast<char*>(text);
    strFree(&p);
    text = nullptr;
}

}  // namespace

const char* netVersionText() { return modBuildVersionString(); }

NetworkLayer::NetworkLayer() = default;

// After the module's exit has stopped the layer, this second stop() ends at its started_ test.
NetworkLayer::~NetworkLayer() { stop(); }

int NetworkLayer::start() {
    lock_.init(5);
    LockScope scope(lock_);
    started_ = true;  // from here on, stop() gives back what start took, also after a failure
    ImInterface* im = moduleGlobals().im;
    // An interface that is already set is kept and not counted as owned. The own flags mark what
    // imGet obtained here, and stop() releases just those.
    if (obj_ == nullptr && imGet(im, "OBJ", &obj_)) ownObj_ = true;
    if (txt_ == nullptr && imGet(im, "TXT", &txt_)) ownTxt_ = true;
    if (clk_ == nullptr && imGet(im, "CLK", &clk_)) ownClk_ = true;
    objects_.bind(this, obj_);
    clock_.reset();
    files_.clear();
    fileSequence_ = 1;
    fileMaxBytes_ = fileMaxFromEnvironment();
    activeReporter_ = nullptr;
    recordReset(&lobby_, true);
    recordReset(&game_, false);
    if (txt_ != nullptr) txt_->txtLoadTextFile(kNoticeTable);
    state_ = kNoSession;
    launched_ = 0;
    quiet_ = 0;
    gameState_ = 0;
    playerObject_ = -1;
    reportingMode_ = 0;
    local_ = PeerInfo{};
    local_.blue = local_.green = local_.red = 0xFF;
    local_.team = -1;
    session_ = modNew<PeerSession>(static_cast<PeerSessionOwner*>(this));
    // One buffer of the largest payload, in which sendPair() joins the head and tail of each
    // message.
    compose_ = static_cast<uint8_t*>(modAlloc(kNetMaxPayload));
    if (session_ == nullptr || compose_ == nullptr) {
        dbgPrint("Unable to allocate the network session layer!");
        return 0;
    }
    chat_.clear();
    session_->create();
    return 1;
}

void NetworkLayer::stop() {
    // Tested before the lock is taken, because the lock is only initialised by start(). It also
    // makes a repeated stop() harmless.
    if (!started_) return;
    LockScope scope(lock_);
    if (activeReporter_ != nullptr) activeReporter_->rptStop();
    activeReporter_ = nullptr;
    reporter_.rptStop();
    // This may end a running game, which sends and pumps, so it has to come while the session, the
    // compose buffer and the object manager are still there. False: the session is closed and not
    // created again, as it is deleted below.
    reset(false);
    files_.clear();
    objects_.removeAll();
    chat_.clear();
    messageHandler_ = nullptr;
    sessionDataCallback_ = nullptr;
    if (session_ != nullptr) {
        session_->close();
        modDelete(session_);
        session_ = nullptr;
    }
    setBlob(&sessionData_, &sessionDataSize_, 0, nullptr);
    setBlob(&playerData_, &playerDataSize_, 0, nullptr);
    // local_.data points into the player blob that was just freed, so it must not outlive it.
    local_.data = nullptr;
    local_.dataSize = 0;
    if (compose_ != nullptr) modFree(compose_);
    compose_ = nullptr;
    recordReset(&lobby_, true);
    recordReset(&game_, false);
    if (txt_ != nullptr) txt_->txtUnloadTextFile(kNoticeTable);
    ImInterface* im = moduleGlobals().im;
    if (ownClk_ && clk_ != nullptr) imRelease(im, "CLK", &clk_);
    if (ownTxt_ && txt_ != nullptr) imRelease(im, "TXT", &txt_);
    if (ownObj_ && obj_ != nullptr) imRelease(im, "OBJ", &obj_);
    clk_ = nullptr;
    txt_ = nullptr;
    obj_ = nullptr;
    // The object list keeps its own pointer to the object manager, which would otherwise still
    // name the released interface.
    objects_.bind(this, nullptr);
    ownTxt_ = false;
    ownObj_ = false;
    ownClk_ = false;
    started_ = false;
}

// Without a session both ids read 0, so equal ids alone do not make this machine the host; the
// host's id must also be nonzero.
bool NetworkLayer::isHost() const { return inSession() && hostId() != 0 && hostId() == localId(); }
uint32_t NetworkLayer::hostId() const { return session_ != nullptr ? session_->hostId() : 0; }
uint32_t NetworkLayer::localId() const { return session_ != nullptr ? session_->localId() : 0; }

// Handlers of received messages run inside this call and may call back into the layer. Once it
// returns, a caller must test again what a message can change, such as the data blobs. Without a
// session it returns before the depth is counted, so that each increment keeps its decrement.
void NetworkLayer::pump() {
    if (session_ == nullptr) return;
    // Each pump grants every peer its allowance of file questions again; a pump inside a handler of
    // this one does not.
    if (pumpDepth_++ == 0) {
        fileQuestions_.clear();
        files_.refusals().tick();
        fileFloodLog_.tick();
        dispatchLog_.tick();
        noticeLog_.tick();
        tickLines();
        objects_.refusals().tick();
    }
    session_->pump();
    --pumpDepth_;
}

// The delivery flags follow from the message type, so a caller cannot choose them. Without a
// session the message is dropped silently.
void NetworkLayer::send(uint32_t to, uint32_t type, int size, const void* payload) {
    if (session_ != nullptr) session_->queueSend(to, type, size, payload, netFlagsOf(type));
}

void NetworkLayer::sendPair(uint32_t to, uint32_t type, const void* head, int headSize, const void* tail,
                            int tailSize) {
    // A negative tail counts as none; otherwise it would shrink the sum below and cut into the
    // head.
    if (tailSize < 0) tailSize = 0;
    // A message of exactly kNetMaxPayload bytes still fits. A longer one is logged and dropped
    // whole, never shortened, and so is any message when the buffer could not be allocated.
    if (headSize + tailSize > kNetMaxPayload || compose_ == nullptr) {
        dbgPrint("A message of type %u and %d bytes is too long to send", type, headSize + tailSize);
        return;
    }
    std::memcpy(compose_, head, static_cast<size_t>(headSize));
    if (tailSize > 0 && tail != nullptr)
        std::memcpy(compose_ + headSize, tail, static_cast<size_t>(tailSize));
    send(to, type, headSize + tailSize, compose_);
}

// Replaces a blob with a copy of the data. The old block is freed before the copy is made, so the
// data must not point into it. A size of 0 or less, or null data, just clears the blob, which is
// how stop() uses it.
void NetworkLayer::setBlob(uint8_t** blob, int32_t* blobSize, int32_t size, const void* data) {
    if (*blob != nullptr) modFree(*blob);
    *blob = nullptr;
    *blobSize = 0;
    if (size <= 0 || data == nullptr) return;
    *blob = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(size)));
    // After a failed allocation the pointer is null and the size 0, so the two agree and readers
    // that test them see no blob.
    if (*blob == nullptr) return;
    std::memcpy(*blob, data, static_cast<size_t>(size));
    *blobSize = size;
}

// current_ owns its texts and its data block, so everything put into it must be a copy made for
// it.
void NetworkLayer::clearCurrentSession() {
    freeText(current_.version);
    freeText(current_.name);
    freeText(current_.hostAddress);
    if (current_.password != nullptr) {
        // The password's characters are overwritten before the memory goes back to the heap.
        std::memset(const_cast<char*>(current_.password), 0, std::strlen(current_.password));
        freeText(current_.password);
    }
    if (current_.data != nullptr) modFree(const_cast<void*>(current_.data));
    // Resets the plain values and drops the data pointer, whose block has just been freed.
    current_ = SessionInfo{};
}

// The source must not be current_ itself, because that is cleared before it is read.
void NetworkLayer::copyCurrentSession(const SessionInfo& from) {
    clearCurrentSession();
    // This brings over the plain values, but also the caller's pointers. Each of them is replaced
    // below by an own copy or null; one left in place would later be freed as if it were ours. The
    // version becomes this build's, whatever the caller filled in.
    current_ = from;
    current_.version = copyText(netVersionText());
    current_.name = copyText(from.name);
    current_.hostAddress = copyText(from.hostAddress);
    current_.password = copyText(from.password);
    // Cleared before the allocation, so that a failure leaves a description without data instead
    // of one that points at the caller's block.
    current_.data = nullptr;
    current_.dataSize = 0;
    if (from.data != nullptr && from.dataSize > 0) {
        void* data = modAlloc(static_cast<size_t>(from.dataSize));
        if (data != nullptr) {
            std::memcpy(data, from.data, static_cast<size_t>(from.dataSize));
            current_.data = data;
            current_.dataSize = from.dataSize;
        }
    }
}

// Describes a found session from its record. Version, password flag, game type, status and data
// travel in the reserved block; when that is missing or unreadable they keep the defaults of
// SessionInfo. The names and player counts come from the record itself.
void NetworkLayer::fillCurrentFromRecord(const SessionRecord& r) {
    clearCurrentSession();
    ReservedInfo info;
    if (r.reserved != nullptr && reservedRead(r.reserved, r.reservedSize, &info)) {
        current_.version = copyText(info.version);
        current_.passwordFlag = info.passwordFlag;
        current_.gameType = info.gameType;
        current_.status = info.status;
        if (info.dataSize > 0) {
            void* data = modAlloc(static_cast<size_t>(info.dataSize));
            if (data != nullptr) {
                std::memcpy(data, info.data, static_cast<size_t>(info.dataSize));
                current_.data = data;
                current_.dataSize = info.dataSize;
            }
        }
    }
    current_.name = copyText(r.sessionName);
    current_.hostAddress = copyText(r.hostAddress);
    current_.password = copyText(r.password);
    current_.maxPlayers = static_cast<int32_t>(r.desc.maxPlayers);
    current_.currentPlayers = static_cast<int32_t>(r.desc.currentPlayers);
}

// Returns the layer to the state without a session. The blobs of netSetSessionData() and
// netSetLocalPlayerData() are left alone, so they carry over into the next session. With recreate
// the session object can be used again at once to search, host or join.
void NetworkLayer::reset(bool recreate) {
    if (session_ == nullptr) return;
    // The session closing under a flight (a lost window, the host gone) ends the game; the flight goes
    // on alone, so this machine's own objects stay alive and only the mirrors go.
    if (gameStarted_) endGame(true);
    // The last pump comes while the session is still open, ahead of the close below.
    pump();
    clearCurrentSession();
    recordReset(&lobby_, true);
    recordReset(&game_, false);
    session_->close();
    state_ = kNoSession;
    gameState_ = 0;
    quiet_ = 0;
    launched_ = 0;
    // linesGone() needs each player's transport id, so this runs before the list is cleared.
    for (int32_t i = 0; i < players_.count(); ++i) linesGone(players_.at(i)->transportId);
    players_.clear();
    pendingJoins_.clear();
    namesSent_.clear();
    chat_.clear();
    if (recreate) session_->create();
}

// --- NET ------------------------------------------------------------------------------------------

int NetworkLayer::netIsAvailable() {
    LockScope scope(lock_);
    return 1;
}

void NetworkLayer::netCloseSession() {
    LockScope scope(lock_);
    reset(true);
}

void NetworkLayer::netCloseSessionAlias() { netCloseSession(); }

// Does no work of its own: taking the lock makes the caller wait until another thread that holds
// it has left the layer.
void NetworkLayer::netSync() { LockScope scope(lock_); }

void NetworkLayer::setObjectManager(ObjInterface* obj) {
    LockScope scope(lock_);
    // Only a manager that start() obtained is released here. The one passed in stays the caller's:
    // ownObj_ is now false, so stop() will not release it.
    if (ownObj_ && obj_ != nullptr) imRelease(moduleGlobals().im, "OBJ", &obj_);
    ownObj_ = false;
    obj_ = obj;
    objects_.bind(this, obj_);
}

void NetworkLayer::netSetReportingMode(int32_t mode, const ReporterStart* start) {
    LockScope scope(lock_);
    // Setting the current mode again changes nothing, even with another start record. To restart
    // the reporter, a caller has to switch to a different mode first.
    if (mode == reportingMode_) return;
    if (activeReporter_ != nullptr) activeReporter_->rptStop();
    activeReporter_ = nullptr;
    chat_.clear();
    reportingMode_ = mode;
    if (mode != 1) return;
    // Without a start record (or its game name) the built-in reporter stays inactive.
    reporter_.rptStart(start);
    // activeReporter_ is set only for a reporter that really started, so the other methods need no
    // more than a null test before they use it.
    if (reporter_.active()) activeReporter_ = &reporter_;
}

// local_ is what the lobby, host and join calls publish to the session. Its data pointer refers to
// the blob and is no copy, so it has to be set again each time the blob is replaced.
void NetworkLayer::netSetLocalPlayerData(int32_t size, const void* data) {
    LockScope scope(lock_);
    setBlob(&playerData_, &playerDataSize_, size, data);
    local_.data = playerData_;
    local_.dataSize = playerDataSize_;
}

void NetworkLayer::netGetVersionText(char* out, int32_t size) {
    LockScope scope(lock_);
    if (out != nullptr && size > 0) strCopy(out, netVersionText(), size);
}

uint32_t NetworkLayer::netGetLocalPlayer() {
    LockScope scope(lock_);
    return inSession() ? localId() : 0;
}

int NetworkLayer::netEnterLobby() {
    LockScope scope(lock_);
    if (session_ == nullptr) return 0;
    if (state_ == kInGame) reset(true);
    session_->publishPeerInfo(&local_);
    // If no lobby turns up within the 5000 ms, this machine hosts one itself, and those who look
    // later can find it.
    const int found = session_->findSession(&lobby_, kLobbyWaitMs);
    const int entered = found ? session_->connect(&lobby_) : session_->host(&lobby_);
    if (entered) state_ = kInLobby;
    quiet_ = 1;
    pump();
    // Set once more so that it holds whatever handlers did during the pump. It then lasts through
    // the pump of the next netUpdate(), which clears it.
    quiet_ = 1;
    return state_ == kInLobby ? 1 : 0;
}

void NetworkLayer::netLeaveLobby() {
    LockScope scope(lock_);
    if (state_ == kInLobby) reset(true);
}

// Refused during a game. From the lobby or without a session the search may run, and the callback
// is called for its results while the module lock is held.
int NetworkLayer::netEnumSessions(SessionEnumCallback callback) {
    LockScope scope(lock_);
    if (state_ == kInGame || session_ == nullptr) return 0;
    pump();
    session_->enumerateSessions(callback);
    pump();
    return 1;
}

void NetworkLayer::netGetDeviceAddress(char* out, int32_t size) {
    LockScope scope(lock_);
    if (out == nullptr || size <= 0) return;
    // The caller gets an empty text, not old bytes, when there is no session.
    out[0] = 0;
    if (!inSession()) return;
    pump();
    session_->deviceAddressText(out, size);
}

int NetworkLayer::netHostSession(const SessionInfo* desc) {
    LockScope scope(lock_);
    if (session_ == nullptr) return 0;
    if (state_ == kInLobby) reset(true);
    joinResult_ = kJoinOk;
    sessionNote_[0] = 0;
    if (desc == nullptr) return 0;
    session_->publishPeerInfo(&local_);
    // The record is built from current_, so the description must be complete first: with this
    // build's version and status 1, which a joining machine reads back and checks. Status 2, set
    // by netLockSession(), is the one that turns joiners away.
    copyCurrentSession(*desc);
    current_.status = 1;
    current_.currentPlayers = 0;
    if (!recordFromSessionInfo(&game_, current_)) {
        note("the game's data (%d bytes) is more than a session can carry (%d)", current_.dataSize,
             kMaxSessionData);
    } else if (session_->host(&game_)) {
        state_ = kInGame;
        if (activeReporter_ != nullptr) activeReporter_->rptSetState(1);
        netResetClock();
        noteHosting(true);
    } else {
        noteHosting(false);
    }
    pump();
    return state_ == kInGame ? 1 : 0;
}

int NetworkLayer::netJoinSession(const SessionInfo* desc) {
    LockScope scope(lock_);
    if (session_ == nullptr) return 0;
    joinResult_ = kJoinOk;
    sessionNote_[0] = 0;
    if (state_ == kInLobby) reset(true);
    if (desc == nullptr) return 0;
    session_->publishPeerInfo(&local_);
    // The record made from the caller's description is what the search goes by; the found session
    // is then read back from the same record.
    recordFromSessionInfo(&game_, *desc);
    if (!session_->findSession(&game_, 0)) {
        joinResult_ = kJoinNotFound;
    } else {
        fillCurrentFromRecord(game_);
        // The checks run from version to closed to full, and the first that fails names the result
        // without a connection attempt. With a limit of 8 and 8 players the session is full; a
        // limit of 0 skips that check here.
        if (!strEqual(current_.version, netVersionText(), 0)) {
            joinResult_ = kJoinVersionMismatch;
        } else if (current_.status == 2) {
            joinResult_ = kJoinClosed;
        } else if (current_.maxPlayers > 0 && current_.currentPlayers >= current_.maxPlayers) {
            joinResult_ = kJoinFull;
        } else {
            // The password goes into the record only if the session asks for one and the caller
            // has one. Without it the connection is still tried, and its outcome decides.
            if (current_.passwordFlag == 1 && desc->password != nullptr) {
                strCopy(game_.password, desc->password, sizeof game_.password);
                game_.desc.flags |= plat::nl8::kSessionRequirePassword;
            }
            if (session_->connect(&game_)) {
                state_ = kInGame;
                current_.currentPlayers = 0;
                if (activeReporter_ != nullptr) activeReporter_->rptSetState(1);
                netResetClock();
            } else {
                // The host checks the player limit too: a session that filled up meanwhile is full.
                joinResult_ = session_->lastConnectResult() == plat::nl8::kErrSessionFull
                                  ? kJoinFull
                                  : kJoinConnectFailed;
            }
            // The password is wiped from the record after the attempt, whether it connected or
            // not.
            std::memset(game_.password, 0, sizeof game_.password);
            quiet_ = 1;
            pump();
            quiet_ = 1;
        }
    }
    // Reached on every path after the search, found or not, so no enumeration is left running.
    session_->cancelEnumeration();
    if (state_ != kInGame) noteJoinFailure(*desc);
    return state_ == kInGame ? 1 : 0;
}

// The copy is shallow: the texts and the data in it still belong to current_. The caller must not
// free them and must not use them after the session is reset or described anew.
int NetworkLayer::netGetSessionDesc(SessionInfo* out) {
    LockScope scope(lock_);
    if (!inSession() || out == nullptr) return 0;
    pump();
    *out = current_;
    return 1;
}

int32_t NetworkLayer::netGetJoinResult() {
    LockScope scope(lock_);
    return joinResult_;
}

void NetworkLayer::netSetSessionData(int32_t size, const void* data) {
    LockScope scope(lock_);
    setBlob(&sessionData_, &sessionDataSize_, size, data);
    // Data set on this machine is not reported through the session data callback, and a report
    // still waiting is dropped.
    sessionDataReceived_ = 0;
}

// The size was fixed by netSetSessionData(), so the data must hold at least that many bytes. The
// result is 0 whether or not anything was sent.
int NetworkLayer::netUpdateSessionData(const void* data) {
    LockScope scope(lock_);
    if (sessionData_ == nullptr || sessionDataSize_ <= 0 || data == nullptr || !isHost()) return 0;
    // memmove allows the caller to pass the blob itself or a part that overlaps it.
    std::memmove(sessionData_, data, static_cast<size_t>(sessionDataSize_));
    send(0, kNetSessionData, sessionDataSize_, sessionData_);
    pump();
    return 0;
}

int NetworkLayer::netGetSessionData(void* out) {
    LockScope scope(lock_);
    if (sessionData_ == nullptr || sessionDataSize_ <= 0 || out == nullptr) return 0;
    pump();
    // Tested again because a message handled in the pump may have replaced the blob. The size is
    // read after the pump for the same reason, and out must have room for it.
    if (sessionData_ != nullptr) std::memcpy(out, sessionData_, static_cast<size_t>(sessionDataSize_));
    return 0;
}

void NetworkLayer::netSetSessionDataCallback(SessionDataCallback callback) {
    LockScope scope(lock_);
    sessionDataCallback_ = callback;
}

void NetworkLayer::netStartGame() {
    LockScope scope(lock_);
    // The creation of mirrors starts over from the front of the object list.
    objects_.resetResume();
    gameStarted_ = 1;
    objectsReady_ = 0;
    playerObject_ = -1;
    const uint8_t started = 1;
    send(0, kNetGameStarted, 1, &started);
    pump();
}

void NetworkLayer::netEndGame() {
    LockScope scope(lock_);
    endGame(false);
}

// Ends the game on this machine and tells the others. It needs the session still open, for the
// messages as well as for the local id. With keepOwned the objects of this machine live on and
// merely leave the list.
void NetworkLayer::endGame(bool keepOwned) {
    gameStarted_ = 0;
    objectsReady_ = 0;
    const uint8_t started = 0;
    send(0, kNetGameStarted, 1, &started);
    if (playerObject_ != -1) {
        uint8_t payload[NetObjectIdMsg::kSize];
        NetObjectIdMsg m;
        m.objectId = playerObject_;
        m.write(payload);
        // The others are told even when the object stays alive here, because their mirror of it
        // has to go.
        send(0, kNetObjectRemoved, NetObjectIdMsg::kSize, payload);
        if (!keepOwned) objects_.remove(NetObjectRef{localId(), playerObject_});
    }
    objects_.removeAll(keepOwned);
    playerObject_ = -1;
    pump();
}

void NetworkLayer::netSetObjectsReady() {
    objectsReady_ = 1;
    // The clock stood still while this machine loaded its flight (no frames ran) and the host's ran
    // on: a machine that does not host asks for the host's time at its next advance, not up to 5 s
    // later, so that the states it sends and the ones it receives are timed alike from the start.
    if (!isHost()) clock_.untilRequest = 0.0f;
}

void NetworkLayer::netUpdate() {
    LockScope scope(lock_);
    pump();
    quiet_ = 0;
    // The handler only leaves a flag, so the callback runs here after the pump has finished, and
    // several blocks taken in by one pump lead to a single call.
    if (sessionDataReceived_) {
        if (sessionDataCallback_ != nullptr) sessionDataCallback_();
        sessionDataReceived_ = 0;
    }
    updateReporter();
    if (gameStarted_)
        updateObjects();
    else
        netUpdateClock();
}

int NetworkLayer::netIsHost() {
    LockScope scope(lock_);
    pump();
    return isHost() ? 1 : 0;
}

void NetworkLayer::netLockSession() {
    LockScope scope(lock_);
    if (!isHost()) return;
    current_.status = 2;
    uint8_t payload[NetSessionClosedMsg::kSize];
    NetSessionClosedMsg m;
    m.status = 2;
    m.write(payload);
    send(0, kNetSessionClosed, NetSessionClosedMsg::kSize, payload);
    // The message above reaches the players already in the session; the published record is for
    // those still searching. The status is the four bytes at offset 20 of the reserved block,
    // written only if the block holds its whole header. A later netJoinSession() reads the 2 and
    // gives kJoinClosed.
    if (game_.reserved != nullptr && game_.reservedSize >= kReservedHeaderSize) {
        putI32(game_.reserved + 20, 2);
        session_->publishApplicationDesc(&game_);
    }
    pump();
    if (activeReporter_ != nullptr) activeReporter_->rptSetState(2);
}

void NetworkLayer::netGetSessionName(char* out, int32_t size) {
    LockScope scope(lock_);
    if (out != nullptr && size > 0) strCopy(out, current_.name, size);
}

int NetworkLayer::netGetPlayerData(void* out) {
    LockScope scope(lock_);
    if (playerData_ == nullptr || playerDataSize_ <= 0 || out == nullptr) return 1;
    pump();
    // The pump may have changed the blob, so it is tested again. out must hold the size given to
    // netSetLocalPlayerData().
    if (playerData_ != nullptr) std::memcpy(out, playerData_, static_cast<size_t>(playerDataSize_));
    return 1;
}

void NetworkLayer::netUpdatePlayerData(const void* data) {
    LockScope scope(lock_);
    if (playerData_ == nullptr || playerDataSize_ <= 0 || data == nullptr) return;
    std::memmove(playerData_, data, static_cast<size_t>(playerDataSize_));
    // The new bytes must reach the blob, this player's own list record, if there is one yet, and
    // the other machines. local_ points into the blob and needs no update.
    if (PlayerRecord* own = ownRecord()) PlayerList::overwriteData(own, playerData_, playerDataSize_);
    send(0, kNetPlayerData, playerDataSize_, playerData_);
    pump();
}

void NetworkLayer::netSetGameLaunched() {
    LockScope scope(lock_);
    if (!isHost()) return;
    launched_ = 1;
    const uint8_t flag = 1;
    send(0, kNetGameLaunched, 1, &flag);
    pump();
}

void NetworkLayer::netClearGameLaunched() {
    LockScope scope(lock_);
    if (!isHost()) return;
    launched_ = 0;
    const uint8_t flag = 0;
    send(0, kNetGameLaunched, 1, &flag);
    pump();
}

int NetworkLayer::netIsGameLaunched() {
    LockScope scope(lock_);
    // Without a session the answer is 0, whatever the flag holds.
    return inSession() ? launched_ : 0;
}

// The number is ignored: there is one handler for all messages, and a new one replaces the last.
void NetworkLayer::netSetMessageHandler(int32_t, NetMessageHandler handler) {
    LockScope scope(lock_);
    messageHandler_ = handler;
}

void NetworkLayer::netSendToAll(int32_t appType, int32_t size, const void* data) {
    LockScope scope(lock_);
    uint8_t head[NetToAllMsg::kSize];
    NetToAllMsg m;
    m.appType = appType;
    m.write(head);
    // Null data counts as size 0, so the message then consists of its head alone. Unlike most
    // calls here, this one does not pump.
    sendPair(0, kNetToAll, head, NetToAllMsg::kSize, data, data != nullptr ? size : 0);
}

void NetworkLayer::netSendGameState(uint8_t value) {
    LockScope scope(lock_);
    if (!isHost()) return;
    gameState_ = value;
    send(0, kNetGameState, 1, &value);
    pump();
}

int NetworkLayer::netIsGameStateSet() {
    LockScope scope(lock_);
    // Pumped first, so that a state which has just arrived already counts.
    if (inSession()) pump();
    return gameState_ != 0 ? 1 : 0;
}

uint32_t NetworkLayer::netGetHostPlayer() {
    LockScope scope(lock_);
    return inSession() ? hostId() : 0;
}

int32_t NetworkLayer::netCopySessionData(void* out, int32_t capacity) {
    LockScope scope(lock_);
    // Pumped even without a blob: a caller waiting for the host's first block must take it in.
    if (inSession()) pump();
    if (sessionData_ == nullptr || sessionDataSize_ <= 0) return 0;
    // Copies only when the capacity matches exactly. With a blob of 120 bytes and a capacity of
    // 100 nothing is written and 120 is returned, so a caller can ask for the size with a null
    // buffer and then call again.
    if (out != nullptr && sessionDataSize_ == capacity)
        std::memcpy(out, sessionData_, static_cast<size_t>(sessionDataSize_));
    return sessionDataSize_;
}
