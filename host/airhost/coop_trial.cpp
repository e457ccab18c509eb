/*
 * Takes a co-operative session from joining to a built mission by polling once a frame, with no
 * waiting inside a call. Two records drive it: the session block, whose seats the host writes, and
 * the player data, which carries chosen flights and the host's launch flag. start() must succeed
 * before frame() does anything. The three interfaces passed to it must stay valid until stop(),
 * which the destructor also calls.
 */
#include "host/airhost/coop_trial.h"

#include <cstring>
#include <vector>

#include "missions/netplay/coop_digest.h"
#include "missions/netplay/coop_session_data.h"
#include "support/interfaces/im.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/mission_params.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kModule = "Netsortie";

struct Seen {
    uint32_t id;
    std::string name;
    MultiplayerPlayerData data;
};

// The enumeration callback takes only a record, so its target list is passed through this pointer.
// It is set just for the length of one playersOf call, so collect must not run outside it.
std::vector<Seen>* g_players = nullptr;

int collect(PlayerRecord* record) {
    g_players->push_back(Seen{record->transportId, record->block.name,
                              mpReadPlayerData(record->block.data, record->block.dataSize)});
    return 1;
}

std::vector<Seen> playersOf(NetInterface* net) {
    std::vector<Seen> players;
    g_players = &players;
    net->netEnumPlayers(collect);
    g_players = nullptr;
    return players;
}

}  // namespace

CoopTrial::~CoopTrial() { stop(); }

void CoopTrial::preparePlayerData(NetInterface* net) {
    uint8_t block[kMpPlayerDataSize] = {};
    net->netSetLocalPlayerData(kMpPlayerDataSize, block);
}

bool CoopTrial::start(ImInterface* im, MmgInterface* mmg, NetInterface* net, std::string* problem) {
    im_ = im;
    mmg_ = mmg;
    net_ = net;
    mmg_->mmgLoadMissionControl(kModule);
    if (!imGet(im_, "MSN", &msn_)) {
        *problem = "the co-operative mission control cannot be loaded";
        return false;
    }
    started_ = true;
    // The session's block: the host fills it from the options and publishes it, a client waits for it.
    MissionParams setUp{};
    missionParamsInit(&setUp);
    setUp.missionKind = 1;
    msn_->msnCreateMission(&setUp);
    own_.state = kMpFlightChosen;
    own_.chosenFlight = flight_;
    publishOwn();
    logPlayers();
    return true;
}

// Sends the whole record each time, so the launch flag raised later goes out together with the
// state and flight set in start().
void CoopTrial::publishOwn() {
    uint8_t block[kMpPlayerDataSize];
    mpWrite(own_, block);
    net_->netUpdatePlayerData(block);
}

void CoopTrial::frame() {
    if (msn_ == nullptr) return;
    // Logged ahead of the built_ test, so score and loss lines go on after the build.
    logPlayers();
    if (built_) return;
    if (net_->netIsHost()) {
        seatPlayers();
        return;
    }
    // A launch flag counts only in the host's own record; one set by another player is ignored.
    const uint32_t host = net_->netGetHostPlayer();
    for (const Seen& p : playersOf(net_))
        if (p.id == host && p.data.launchFlag == 1) build();
}

void CoopTrial::seatPlayers() {
    uint8_t bytes[kCoopSessionDataSize];
    CoopSessionData block;
    // An unreadable or wrongly sized block ends this pass only; the next frame tries again.
    if (net_->netCopySessionData(bytes, sizeof bytes) != kCoopSessionDataSize ||
        !coopRead(bytes, sizeof bytes, &block))
        return;
    // The least of the co-operative screen's seat pass: each player who chose a flight takes the first
    // free position of it, in list order; a player seated elsewhere keeps that seat.
    bool changed = false;
    int32_t seated = 0;
    for (const Seen& p : playersOf(net_)) {
        bool has = false;
        for (uint32_t s : block.seats) has = has || s == p.id;
        // Flights are chosen from 1 but seated from 0: choice 2 gives f = 1, while an unset 0
        // gives -1 and gets no seat.
        const int32_t f = p.data.chosenFlight - 1;
        if (!has && p.data.state == kMpFlightChosen && f >= 0 && f < kCoopFlights)
            for (int pos = 0; pos < 4; ++pos)
                if (block.seats[coopSeat(f, pos)] == 0) {
                    // Written into the local block at once, so the next player in this pass finds
                    // the position taken. With all four taken, the player stays unseated and
                    // uncounted.
                    block.seats[coopSeat(f, pos)] = p.id;
                    has = changed = true;
                    break;
                }
        if (has) ++seated;
    }
    if (changed) {
        coopWrite(block, bytes);
        net_->netUpdateSessionData(bytes);
    }
    // New seats have been sent by now, ahead of the launch flag that build() raises.
    if (seated >= players_) build();
}

void CoopTrial::build() {
    MissionParams params{};
    missionParamsInit(&params);
    params.missionKind = 0;
    msn_->msnCreateMission(&params);
    // Set whether or not mission data comes back, so the mission is created only once.
    built_ = true;
    void* data = nullptr;
    msn_->msnGetMissionData(&data);
    const auto* mission = static_cast<const MissionData*>(data);
    if (mission != nullptr) {
        // The index counts from 0 and is negative without a seat: 2 is logged as flight 3, -1 as
        // 0.
        const int32_t flight = mission->playerMissionIndex >= 0 ? mission->playerMissionIndex + 1 : 0;
        dbgPrint("Network game: coop built, digest %s, player flight %d position %d",
                 coopDigestText(coopMissionDigest(*mission)).c_str(), flight, mission->playerPosition);
    }
    if (net_->netIsHost()) {
        own_.launchFlag = 1;
        publishOwn();
    }
}

void CoopTrial::logPlayerLines(NetInterface* net, std::map<uint32_t, StateLine>& seen) {
    for (const Seen& p : playersOf(net)) {
        char line[200];
        std::snprintf(line, sizeof line, "Network game: player %s state %d score %d kills %d losses %d",
                      p.name.c_str(), p.data.state, p.data.score, p.data.kills, p.data.losses);
        // Keyed by id, not name, so two players of the same name keep separate limiters.
        seen.try_emplace(p.id, "Data lines of player " + std::to_string(p.id)).first->second.show(line);
    }
}

bool CoopTrial::stop() {
    if (!started_) return true;
    // Cleared first, so a second call, such as the destructor's, releases nothing twice and
    // returns true.
    started_ = false;
    if (!built_) dbgPrint("Network game: coop not built");
    if (msn_ != nullptr) imRelease(im_, "MSN", &msn_);
    msn_ = nullptr;
    if (mmg_ != nullptr) mmg_->mmgUnloadMissionControl();
    return built_;
}
