#include "host/airhost/net_trial.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/airhost/host_settings.h"
#include "host/core/debug_log.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/im.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/net.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// The application message a player sends when it took over as host: its name.
constexpr int32_t kHostNotice = 0x4E54;
constexpr int32_t kMaxPlayers = 8;

NetTrial* g_trial = nullptr;
std::string* g_text = nullptr;

int addName(PlayerRecord* record) {
    if (!g_text->empty()) *g_text += ' ';
    *g_text += record->block.name;
    return 1;
}

uint32_t g_wanted = 0;

int nameOfWanted(PlayerRecord* record) {
    if (record->transportId != g_wanted) return 1;
    *g_text = record->block.name;
    return 0;
}

}  // namespace

NetTrial::NetTrial(const HostOptions& options, const HostSettings& settings)
    : options_(options), settings_(settings) {}

NetTrial::~NetTrial() { stop(); }

bool NetTrial::wanted() const {
    return !options_.netHost.empty() || !options_.netJoin.empty() || options_.netLobby;
}

bool NetTrial::start(ImInterface* im, std::string* problem) {
    im_ = im;
    if (!imGet(im, "MMG", &mmg_)) {
        *problem = "the network needs the mission manager, which is not loaded";
        return false;
    }
    if (!mmg_->mmgLoadNetworkLayer() || !imGet(im, "NET", &net_)) {
        *problem = "the network layer cannot be loaded";
        return false;
    }
    attach(net_);
    net_->netSetPlayerName(options_.netPlayer.empty() ? "Player" : options_.netPlayer.c_str());
    if (!options_.netGame.empty()) CoopTrial::preparePlayerData(net_);
    if (!options_.netHost.empty()) {
        SessionInfo desc{};
        desc.name = options_.netHost.c_str();
        desc.hostAddress = "";
        desc.maxPlayers = kMaxPlayers;
        if (!net_->netHostSession(&desc)) {
            *problem = "the network game " + options_.netHost + " cannot be hosted" + sessionNote(": ");
            return false;
        }
        dbgPrint("Network: hosting %s", options_.netHost.c_str());
        // Another game on this computer holds the first port: the player learns where this one answers.
        const std::string port = sessionNote("");
        if (!port.empty()) {
            dbgPrint("Network: %s", port.c_str());
            sayOnError("Airhost: %s", port.c_str());
        }
        if (options_.netReport) {
            if (settings_.reportGameName.empty()) dbgPrint("Network: no game name to report under");
            report_.gameName = settings_.reportGameName.c_str();
            report_.secretKey = settings_.reportSecretKey.c_str();
            net_->netSetReportingMode(1, settings_.reportGameName.empty() ? nullptr : &report_);
        }
    } else if (!options_.netJoin.empty()) {
        SessionInfo desc{};
        desc.name = options_.netJoin.c_str();
        desc.hostAddress = options_.netAddress.c_str();
        if (!net_->netJoinSession(&desc)) {
            const int result = net_->netGetJoinResult();
            dbgPrint("Network: join failed, result %d", result);
            const std::string why = sessionNote(": ");
            *problem = "the network game " + options_.netJoin + " cannot be joined" +
                       (why.empty() ? " (result " + std::to_string(result) + ")" : why);
            return false;
        }
        dbgPrint("Network: joined %s", options_.netJoin.c_str());
        if (!options_.netFetch.empty()) fetch();
    } else {
        if (!net_->netEnterLobby()) {
            *problem = "the network lobby cannot be entered";
            return false;
        }
        dbgPrint("Network: in the lobby");
    }
    host_ = net_->netIsHost() != 0;
    hostId_ = net_->netGetHostPlayer();
    if (!options_.netChat.empty()) net_->netSendChat(options_.netChat.c_str(), -1, -1);
    logPlayers();
    // A dogfight logs its mirrors, and so does a co-operative flight.
    if (options_.netGame == "dogfight" || options_.flight) dogfight_.start(im_, net_);
    if (options_.netGame == "coop" && !coop_.start(im_, mmg_, net_, problem)) {
        coopFailed_ = true;
        return false;
    }
    return true;
}

void NetTrial::attach(NetInterface* net) {
    net_ = net;
    g_trial = this;
    net_->netSetMessageHandler(0, &NetTrial::onMessage);
}

std::string NetTrial::sessionNote(const char* lead) const {
    char text[256] = {};
    net_->netGetSessionNote(text, sizeof text);
    return text[0] != 0 ? lead + std::string(text) : std::string();
}

void NetTrial::fetch() {
    const char* path = options_.netFetch.c_str();
    const int same = net_->netCompareFileWithHost(path);
    if (same) {
        dbgPrint("Network: %s same", path);
        return;
    }
    int inCache = 0;
    if (!net_->netSyncFileFromHost(path, &inCache) || !inCache) {
        dbgPrint("Network: %s not available", path);
        return;
    }
    FmgInterface* fmg = moduleGlobals().fmg;
    char folder[260] = {};
    char bare[260] = {};
    char cached[260] = {};
    long long bytes = -1;
    if (fmg != nullptr) {
        fmg->fmgGetCacheFolder(folder, sizeof folder);
        pathGetFileName(path, bare, sizeof bare);
        if (pathJoinPlain(folder, bare, cached, sizeof cached)) bytes = fmg->fmgGetFileSize(cached);
    }
    dbgPrint("Network: %s fetched (%lld bytes)", path, bytes);
}

void NetTrial::frame() {
    if (net_ == nullptr) return;
    // In a flight the mission control pumps the layer; a co-operative flight waiting for its mission
    // has no mission control running yet.
    const bool coop = options_.netGame == "coop";
    if (!options_.flight || (coop && !coop_.built())) net_->netUpdate();
    logPlayers();
    // The layer logs each chat line as it comes (reading the lines here would take them from the
    // screens that show them); asking whether any came runs the layer, as the screens do.
    net_->netHasNewChatLines();
    hostNotices_.tick();
    checkHost();
    if (coop) coop_.frame();
    if (coop && options_.flight && coop_.built()) dogfight_.mirrorFrame();
    if (options_.netGame == "dogfight") dogfight_.frame();
}

void NetTrial::logPlayers() {
    std::string names;
    g_text = &names;
    net_->netEnumPlayers(addName);
    g_text = nullptr;
    players_.show("Network: players " + names);
}

std::string NetTrial::nameOf(uint32_t player) const {
    std::string name;
    g_text = &name;
    g_wanted = player;
    const bool listed = player != 0 && net_->netEnumPlayers(nameOfWanted) != 0 && !name.empty();
    g_text = nullptr;
    return listed ? name : "player " + std::to_string(player);
}

void NetTrial::checkHost() {
    const bool host = net_->netIsHost() != 0;
    if (host && !host_) {
        char name[64] = {};
        net_->netGetPlayerName(name, sizeof name);
        // The others know this player by the name their lists show, which the layer may have given
        // a suffix: the log says that one.
        const uint32_t self = net_->netGetLocalPlayer();
        dbgPrint("Network: host is now %s", self != 0 ? nameOf(self).c_str() : name);
        net_->netSendToAll(kHostNotice, static_cast<int32_t>(std::strlen(name)) + 1, name);
    }
    host_ = host;
    // A notice set aside counts once its sender is the host; any other change of host voids it.
    const uint32_t hostId = net_->netGetHostPlayer();
    if (hostId != hostId_ && claimSender_ != 0) {
        if (claimSender_ == hostId) dbgPrint("Network: host is now %s", nameOf(hostId).c_str());
        claimSender_ = 0;
    }
    hostId_ = hostId;
}

void NetTrial::hostNotice(uint32_t sender) {
    // The player is named as this machine's list shows the sender, whatever name the word carries.
    // A player sends it as often as it likes: its lines go through a limiter.
    const std::string name = nameOf(sender);
    const bool fromHost = sender != 0 && sender == net_->netGetHostPlayer();
    if (!fromHost) claimSender_ = sender;
    if (!hostNotices_.allow()) return;
    if (fromHost)
        dbgPrint("Network: host is now %s", name.c_str());
    else
        dbgPrint("Network: a host notice from %s, who does not host, set aside", name.c_str());
}

void NetTrial::onMessage(int32_t appType, const void*, int32_t size, uint32_t sender) {
    if (appType != kHostNotice || size < 1 || g_trial == nullptr || g_trial->net_ == nullptr) return;
    g_trial->hostNotice(sender);
}

void NetTrial::stop() {
    if (options_.netGame == "coop" && !coop_.stop()) coopFailed_ = true;
    if (net_ != nullptr) {
        net_->netSetMessageHandler(0, nullptr);
        if (options_.netReport) net_->netSetReportingMode(0, nullptr);
        net_->netCloseSession();
        imRelease(im_, "NET", &net_);
        net_ = nullptr;
    }
    if (mmg_ != nullptr) {
        mmg_->mmgUnloadNetworkLayer();
        imRelease(im_, "MMG", &mmg_);
        mmg_ = nullptr;
    }
    if (g_trial == this) g_trial = nullptr;
}
