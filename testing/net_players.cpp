/*
 * Runs network layers inside one test process and reads back what they hold. A Player starts its
 * layer in the constructor, stops it in the destructor and hands its calls straight to that layer.
 * useTestTransport has to come first, because it only sets environment variables. pumpUntil then
 * gives the players their updates in turn while a test waits.
 */
#include "testing/net_players.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/os/sync.h"
#include "testing/test_ports.h"

namespace testkit {

void useTestTransport() {
    setenv("AIRHOST_NL8_PORT", std::to_string(testPortBase()).c_str(), 1);
    setenv("AIRHOST_NL8_PORT_COUNT", "8", 1);
    setenv("AIRHOST_NL8_ENUM_COUNT", "4", 1);
    setenv("AIRHOST_NL8_ENUM_RETRY_MS", "40", 1);
    setenv("AIRHOST_NL8_ENUM_TIMEOUT_MS", "80", 1);
    setenv("AIRHOST_NL8_CONNECT_TIMEOUT_MS", "4000", 1);
    setenv("AIRHOST_NL8_KEEPALIVE_MS", "100", 1);
    setenv("AIRHOST_NL8_KEEPALIVE_TIMEOUT_MS", "8000", 1);
}

Player::Player(const char* name, ObjInterface* obj, ClkInterface* clk)
    : net_(std::make_unique<NetworkLayer>()) {
    if (obj != nullptr) net_->setObjectManager(obj);
    if (clk != nullptr) net_->setClock(clk);
    EXPECT_EQ(net_->start(), 1);
    net_->netSetPlayerName(name);
}

Player::~Player() { net_->stop(); }

int Player::host(const char* session, int32_t maxPlayers, const char* password) {
    SessionInfo info{};
    info.name = session;
    info.hostAddress = "";
    info.password = password;
    info.passwordFlag = password != nullptr ? 1 : 0;
    info.gameType = 1;
    info.maxPlayers = maxPlayers;
    return net_->netHostSession(&info);
}

int Player::join(const char* session, const char* password) {
    SessionInfo info{};
    info.name = session;
    info.hostAddress = "127.0.0.1";
    info.password = password;
    return net_->netJoinSession(&info);
}

namespace {
// The enumeration callbacks get no user pointer, so chat and playerNames lend them a local vector
// through this one for the length of the call. Outside that window it is null and the callbacks
// must not run.
thread_local std::vector<std::string>* g_lines = nullptr;
int collectLine(ChatLine* line) {
    g_lines->push_back(line->text);
    return 1;
}
int collectName(PlayerRecord* record) {
    g_lines->push_back(record->block.name);
    return 1;
}
}  // namespace

std::vector<std::string> Player::chat() {
    std::vector<std::string> lines;
    g_lines = &lines;
    net_->netEnumChatLines(0, collectLine, 0);
    g_lines = nullptr;
    return lines;
}

std::vector<std::string> Player::playerNames() {
    std::vector<std::string> names;
    g_lines = &names;
    net_->netEnumPlayers(collectName);
    g_lines = nullptr;
    return names;
}

bool pumpUntil(std::initializer_list<Player*> players, const std::function<bool()>& done, int timeoutMs) {
    const uint64_t end = plat::os::monotonicUs() + static_cast<uint64_t>(timeoutMs) * 1000;
    for (;;) {
        for (Player* p : players) p->net().netUpdate();
        // Tested before the deadline, so even a timeout of 0 gives each player one update, and a
        // condition met on the last pass still counts.
        if (done()) return true;
        if (plat::os::monotonicUs() > end) return false;
        plat::os::sleepMs(1);  // the transport's threads run meanwhile
    }
}

}  // namespace testkit
