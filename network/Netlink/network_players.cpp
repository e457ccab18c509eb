// The network layer's players, chat lines and notices.
#include <algorithm>
#include <cstring>

#include "network/Netlink/byte_fields.h"
#include "network/Netlink/network_layer.h"
#include "network/Netlink/player_names.h"
#include "support/checked_format.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

constexpr int kChatTextMax = 255;

// Equal names, letter case ignored (two empty names are equal).
bool sameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (strFoldCase(*a) != strFoldCase(*b)) return false;
        if (*a == 0) return true;
    }
}

using netbytes::putI32;

}  // namespace

PlayerRecord* NetworkLayer::ownRecord() const {
    const uint32_t id = localId();
    return id != 0 ? players_.find(id) : nullptr;
}

const char* NetworkLayer::shownName() const {
    const PlayerRecord* own = ownRecord();
    return own != nullptr ? own->block.name : local_.name;
}

bool NetworkLayer::notice(const char* key, const char* first, const char* second, char* out, int size) {
    out[0] = 0;
    if (txt_ == nullptr) return false;
    const char* pattern = txt_->txtGetText(kNoticeTable, key);
    if (pattern == nullptr) return false;
    formatChecked(out, size, pattern, second != nullptr ? "ss" : "s", first != nullptr ? first : "",
                  second != nullptr ? second : "");
    return out[0] != 0;
}

// The own record follows the local block (its ready word too: the published block has none).
static void refreshOwn(PlayerList& players, PlayerRecord* own, const PeerInfo& local, uint32_t id) {
    if (own == nullptr) return;
    PeerInfo block = local;
    block.transportId = id;
    block.ready = 0;
    players.update(own, block, true);
}

void NetworkLayer::netSetPlayerName(const char* name) {
    LockScope scope(lock_);
    // Every machine shows the name in its lists and logs: it goes out as they would show it, control
    // characters escaped, invisible ones and spaces at either end left out.
    char clean[sizeof local_.name];
    cleanPeerName(clean, name, sizeof clean);
    if (sameName(local_.name, clean)) return;
    strCopy(local_.name, clean, sizeof local_.name);
    if (!inSession()) return;
    // The host names the player: the notice of the new name is each other machine's, once the
    // host's name reaches it (the host's at once), so that it names the player as its list does.
    refreshOwn(players_, ownRecord(), local_, localId());
    session_->publishPeerInfo(&local_);
    publishNames();
    pump();
}

void NetworkLayer::netSetPlayerColor(uint32_t rgb) {
    LockScope scope(lock_);
    const auto red = static_cast<uint8_t>(rgb >> 16), green = static_cast<uint8_t>(rgb >> 8),
               blue = static_cast<uint8_t>(rgb);
    if (red == local_.red && green == local_.green && blue == local_.blue) return;
    local_.red = red;
    local_.green = green;
    local_.blue = blue;
    local_.colorHigh = static_cast<uint8_t>(rgb >> 24);
    if (!inSession()) return;
    refreshOwn(players_, ownRecord(), local_, localId());
    session_->publishPeerInfo(&local_);
    char text[NetTextMsg::kTextSize];
    if (notice("NET_TXT_COLOR_CHANGE", shownName(), nullptr, text, sizeof text))
        send(0, kNetTextLine, static_cast<int>(std::strlen(text)) + 1, text);
    pump();
}

void NetworkLayer::netSetPlayerTeam(int32_t team) {
    LockScope scope(lock_);
    if (team == local_.team) return;
    local_.team = team;
    if (!inSession()) return;
    refreshOwn(players_, ownRecord(), local_, localId());
    session_->publishPeerInfo(&local_);
    pump();
}

void NetworkLayer::netGetPlayerName(char* out, int32_t size) {
    LockScope scope(lock_);
    if (inSession()) pump();
    if (out != nullptr && size > 0) strCopy(out, local_.name, size);
}

int NetworkLayer::netHasPlayers() {
    LockScope scope(lock_);
    pump();
    return players_.count() > 0 ? 1 : 0;
}

int32_t NetworkLayer::netGetNumPlayers() {
    LockScope scope(lock_);
    return state_ == kInGame ? players_.count() : 0;
}

int NetworkLayer::netEnumPlayers(PlayerEnumCallback callback) {
    LockScope scope(lock_);
    if (callback == nullptr) return 0;
    int called = 0;
    for (int32_t i = 0; i < players_.count(); ++i) {
        called = 1;
        if (callback(players_.at(i)) == 0) break;
    }
    return called;
}

int NetworkLayer::netSendChat(const char* text, int32_t teamSelector, ObjectHandle playerObjectId) {
    LockScope scope(lock_);
    if (!inSession()) return 0;
    if (text == nullptr || text[0] == 0) return 1;
    char line[kChatTextMax + 1];
    strEscapeControls(line, text, sizeof line);
    const int size = static_cast<int>(std::strlen(line)) + 1;
    PlayerRecord* own = ownRecord();
    if (playerObjectId != -1) {
        PlayerRecord* to = players_.findByLocalObject(playerObjectId);
        if (to == nullptr || to->transportId == localId()) return 1;
        send(to->transportId, kNetChatLine, size, line);
        chat_.add(line, own);
    } else {
        if (own == nullptr || teamSelector == -1 || local_.team == -1) {
            send(0, kNetChatLine, size, line);
        } else {
            // The line is added here below: the local player is not sent its own line.
            for (int32_t i = 0; i < players_.count(); ++i) {
                PlayerRecord* r = players_.at(i);
                const bool sameTeam = r->block.team == local_.team;
                if (r != own && (teamSelector != 0 ? sameTeam : !sameTeam))
                    send(r->transportId, kNetChatLine, size, line);
            }
        }
        chat_.add(line, own);
    }
    pump();
    return 1;
}

int NetworkLayer::netAddChatLine(const char* text) {
    LockScope scope(lock_);
    if (text != nullptr && text[0] != 0) {
        char line[kChatTextMax + 1];
        strEscapeControls(line, text, sizeof line);
        send(0, kNetTextLine, static_cast<int>(std::strlen(line)) + 1, line);
        chat_.add(line, nullptr);
    }
    pump();
    return 1;
}

int NetworkLayer::netHasNewChatLines() {
    LockScope scope(lock_);
    pump();
    return chat_.hasNew();
}

int NetworkLayer::netEnumChatLines(int32_t maxLines, ChatEnumCallback callback, int clear) {
    LockScope scope(lock_);
    return chat_.read(maxLines, callback, clear);
}

void NetworkLayer::netClearChatLines() {
    LockScope scope(lock_);
    chat_.clear();
}

void NetworkLayer::netSetPlayerReady(int32_t ready) {
    LockScope scope(lock_);
    if (!inSession()) return;
    const auto value = static_cast<uint8_t>(ready);
    if (PlayerRecord* own = ownRecord()) own->block.ready = value;
    send(0, kNetReady, 1, &value);
}

int NetworkLayer::netAreAllPlayersReady() {
    LockScope scope(lock_);
    if (!inSession()) return 0;
    for (int32_t i = 0; i < players_.count(); ++i)
        if (players_.at(i)->block.ready == 0) return 0;
    return 1;
}

void NetworkLayer::netSetPlayerObject(ObjectHandle objectId) {
    LockScope scope(lock_);
    PlayerRecord* own = ownRecord();
    if (own == nullptr) return;
    own->objectId = objectId;
    own->localObjectId = objectId;
    playerObject_ = objectId;
    uint8_t payload[NetObjectIdMsg::kSize];
    putI32(payload, objectId);
    send(0, kNetPlayerObject, NetObjectIdMsg::kSize, payload);
}

int NetworkLayer::netIsPlayer(ObjectHandle objectId) {
    LockScope scope(lock_);
    return players_.findByLocalObject(objectId) != nullptr ? 1 : 0;
}

uint32_t NetworkLayer::netGetPlayerDpnid(ObjectHandle objectId) {
    LockScope scope(lock_);
    PlayerRecord* r = players_.findByLocalObject(objectId);
    return r != nullptr ? r->transportId : 0;
}

PlayerRecord* NetworkLayer::netGetPlayerRecord(ObjectHandle objectId) {
    LockScope scope(lock_);
    return players_.findByLocalObject(objectId);
}

NetPlayerColor NetworkLayer::netGetPlayerColor(ObjectHandle objectId) {
    LockScope scope(lock_);
    PlayerRecord* r = players_.findByLocalObject(objectId);
    if (r == nullptr) return NetPlayerColor{1.0f, 1.0f, 1.0f};
    return NetPlayerColor{r->block.red / 255.0f, r->block.green / 255.0f, r->block.blue / 255.0f};
}

// --- Players as the session layer reports them -------------------------------------------------

void NetworkLayer::onPlayerInfo(uint32_t, bool, bool, PeerInfo* block) {
    LockScope scope(lock_);
    // A name from another machine reaches lists, notices and logs: its control characters are
    // escaped here, whatever that machine sent, and what nobody sees is left out.
    PeerInfo clean = *block;
    cleanPeerName(clean.name, block->name, sizeof clean.name);
    addPlayer(clean);
    publishNames();
}

void NetworkLayer::renameNotice(const PlayerRecord* record, const char* old) {
    // A notice of this machine, as the join and leave notices are: filed under the renamed player it
    // would read as a line that player said. It counts on the renamed player's own limiter, so that
    // a player renamed over and over (by itself or by a host) hides nobody else's notices.
    char text[NetTextMsg::kTextSize];
    if (record->transportId != localId() &&
        notice("NET_TXT_NAME_CHANGE", old, record->block.name, text, sizeof text) &&
        linesOf(record->transportId).renames.allow())
        chat_.add(text, nullptr);
}

void NetworkLayer::addNotice(const char* text) {
    if (noticeLog_.allow()) chat_.add(text, nullptr);
}

NetworkLayer::PlayerLines& NetworkLayer::linesOf(uint32_t player) {
    for (const auto& lines : playerLines_)
        if (lines->player == player && lines->goneUs == 0) return *lines;
    playerLines_.push_back(std::make_unique<PlayerLines>(player));
    return *playerLines_.back();
}

void NetworkLayer::linesGone(uint32_t player) {
    for (const auto& lines : playerLines_)
        if (lines->player == player && lines->goneUs == 0) lines->goneUs = plat::os::monotonicUs();
}

void NetworkLayer::tickLines() {
    const uint64_t now = plat::os::monotonicUs();
    for (size_t i = 0; i < playerLines_.size();) {
        PlayerLines& lines = *playerLines_[i];
        lines.limiter.tick();
        lines.renames.tick();
        // A period after the player left, the tick above logged what was left to count.
        if (lines.goneUs != 0 && now - lines.goneUs > LogLimiter::kPeriodUs)
            playerLines_.erase(playerLines_.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void NetworkLayer::joinNotice(uint32_t player) {
    for (size_t i = 0; i < pendingJoins_.size(); ++i) {
        if (pendingJoins_[i].first != player) continue;
        const char* key = pendingJoins_[i].second;
        pendingJoins_.erase(pendingJoins_.begin() + static_cast<std::ptrdiff_t>(i));
        char text[NetTextMsg::kTextSize];
        const PlayerRecord* r = players_.find(player);
        if (r != nullptr && notice(key, r->block.name, nullptr, text, sizeof text)) addNotice(text);
        return;
    }
}

void NetworkLayer::publishNames() {
    if (!isHost()) return;
    std::vector<PlayerList::Given> names(static_cast<size_t>(players_.count()));
    for (int32_t i = 0; i < players_.count(); ++i) {
        const PlayerRecord* r = players_.at(i);
        names[static_cast<size_t>(i)].transportId = r->transportId;
        strCopy(names[static_cast<size_t>(i)].name, r->block.name, sizeof names[0].name);
    }
    const bool same =
        names.size() == namesSent_.size() &&
        std::equal(names.begin(), names.end(), namesSent_.begin(), [](const auto& a, const auto& b) {
            return a.transportId == b.transportId && std::strcmp(a.name, b.name) == 0;
        });
    if (same || names.empty()) return;
    namesSent_ = names;
    // Every name of the list, in as many messages as they need.
    uint8_t payload[NetPlayerNamesMsg::kPayloadMax];
    int used = 0;
    for (const PlayerList::Given& g : names) {
        if (used + NetPlayerNamesMsg::kEntryMax > NetPlayerNamesMsg::kPayloadMax) {
            send(0, kNetPlayerNames, used, payload);
            used = 0;
        }
        used += NetPlayerNamesMsg::write(g.transportId, g.name, payload + used);
    }
    send(0, kNetPlayerNames, used, payload);
}

void NetworkLayer::takeHostNames(const uint8_t* payload, int size) {
    if (!inSession() || isHost()) return;
    std::vector<PlayerList::Given> names;
    NetPlayerNamesMsg::read(payload, size, [&](uint32_t id, const char* name) {
        PlayerList::Given g;
        g.transportId = id;
        // The host's names are another machine's texts too.
        cleanPeerName(g.name, name, sizeof g.name);
        if (id != 0 && g.name[0] != 0) names.push_back(g);
    });
    std::vector<PlayerList::Change> changes;
    players_.takeGiven(names.data(), static_cast<int>(names.size()), &changes);
    for (const PlayerList::Change& c : changes) {
        if (c.first)
            joinNotice(c.record->transportId);
        else
            renameNotice(c.record, c.old);
    }
}

void NetworkLayer::addPlayer(const PeerInfo& block) {
    const uint32_t id = block.transportId;
    if (id == 0) return;
    if (PlayerRecord* r = players_.find(id)) {
        char old[sizeof r->block.name];
        strCopy(old, r->block.name, sizeof old);
        players_.update(r, block, id == localId());
        // The host decides names: a player it names anew is told of here at once, on the other
        // machines when the host's names come.
        if (isHost() && std::strcmp(old, r->block.name) != 0) renameNotice(r, old);
        return;
    }
    PlayerRecord* r = players_.append(block);
    if (r == nullptr) {
        dbgPrint("No memory for the record of player %u", id);
        return;
    }
    ++current_.currentPlayers;
    if (id == localId()) {
        if (playerData_ != nullptr && playerDataSize_ > 0) {
            if (r->block.data == nullptr || r->block.dataSize != playerDataSize_) {
                if (r->block.data != nullptr) modFree(r->block.data);
                r->block.data = modAlloc(static_cast<size_t>(playerDataSize_));
                r->block.dataSize = r->block.data != nullptr ? playerDataSize_ : 0;
            }
            if (r->block.data != nullptr)
                std::memcpy(r->block.data, playerData_, static_cast<size_t>(playerDataSize_));
        }
        return;
    }
    if (!quiet_) {
        const char* key = state_ == kInLobby  ? "NET_TXT_ENTER_LOBBY"
                          : state_ == kInGame ? "NET_TXT_JOIN_SESSION"
                                              : nullptr;
        // The notice names the player as the host does: on another machine it waits for the host's
        // name when that has not come yet.
        if (key != nullptr) {
            pendingJoins_.emplace_back(id, key);
            if (isHost() || players_.named(r)) joinNotice(id);
        }
    }
    if (isHost()) {
        send(id, kNetSessionData, sessionDataSize_, sessionData_);
        const auto launched = static_cast<uint8_t>(launched_);
        send(id, kNetGameLaunched, 1, &launched);
        const auto state = static_cast<uint8_t>(gameState_);
        send(id, kNetGameState, 1, &state);
    }
    send(id, kNetPlayerData, playerDataSize_, playerData_);
    const auto started = static_cast<uint8_t>(gameStarted_);
    send(id, kNetGameStarted, 1, &started);
    uint8_t object[NetObjectIdMsg::kSize];
    putI32(object, playerObject_);
    send(id, kNetPlayerObject, NetObjectIdMsg::kSize, object);
}

void NetworkLayer::onPlayerDestroyed(uint32_t player, bool, bool wasLocal) {
    LockScope scope(lock_);
    removePlayer(player, wasLocal);
}

void NetworkLayer::removePlayer(uint32_t player, bool wasLocal) {
    PlayerRecord* r = players_.find(player);
    if (!wasLocal && r != nullptr && (state_ == kInLobby || state_ == kInGame)) {
        char text[NetTextMsg::kTextSize];
        if (notice(state_ == kInLobby ? "NET_TXT_LEFT_LOBBY" : "NET_TXT_LEFT_SESSION", r->block.name, nullptr,
                   text, sizeof text))
            addNotice(text);
    }
    linesGone(player);
    if (!wasLocal && player != 0) objects_.removeOwner(player);
    for (size_t i = 0; i < pendingJoins_.size(); ++i)
        if (pendingJoins_[i].first == player) {
            pendingJoins_.erase(pendingJoins_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    players_.remove(player);
}

void NetworkLayer::onHostMigrated(uint32_t newHost) {
    LockScope scope(lock_);
    if (newHost == 0 || newHost != localId()) return;
    // This machine names the players now: the names it shows stand, and go to every machine; the
    // joins still waiting for the old host's names are told with them.
    players_.decideAll();
    while (!pendingJoins_.empty()) joinNotice(pendingJoins_.front().first);
    namesSent_.clear();
    publishNames();
}

void NetworkLayer::onSessionTerminated() {}
