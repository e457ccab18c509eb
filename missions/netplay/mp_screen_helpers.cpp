/*
 * Draws the chat and the player list into menu text areas and sets the local player's state. The
 * network layer reports lines and players one at a time to callbacks without a context argument,
 * so each drawing routine points a global at its local vector, enumerates, and clears the global
 * again before it draws. Two counters limit how often a throttled caller asks the network layer
 * for news. The shared globals mean these routines must not run at the same time on several
 * threads.
 */
#include "missions/netplay/mp_screen_helpers.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "missions/netplay/mp_messages.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/txt.h"
#include "support/scoped_interface.h"

namespace {

constexpr int kThrottle = 10;

struct PlayerEntry {
    char name[64];
    uint8_t rgb[3];
    MultiplayerPlayerData data;
};

// The module's temporary lists (filled by the enumeration callbacks) and throttle counters.
std::vector<ChatLine>* g_chat = nullptr;
// Set only while an enumeration runs; the callbacks ignore calls made while it is null.
std::vector<PlayerEntry>* g_players = nullptr;
int g_chatCounter = kThrottle;
int g_playerCounter = kThrottle;

// Red is in bits 16 to 23: 0x00FF8040 gives 255, 128, 64. The top byte is dropped.
void rgbOf(uint32_t color, uint8_t out[3]) {
    out[0] = static_cast<uint8_t>(color >> 16);
    out[1] = static_cast<uint8_t>(color >> 8);
    out[2] = static_cast<uint8_t>(color);
}

// The throttle: false while the counter runs down; then the question, and the counter back at 10.
bool throttlePasses(int throttle, int& counter, bool (*ask)(NetInterface&), NetInterface& net) {
    if (!throttle) return true;
    // From 10, nine calls return false and the tenth brings the counter to 0 and asks.
    if (--counter > 0) return false;
    counter = kThrottle;
    return ask(net);
}

}  // namespace

void mpResetThrottles() { g_chatCounter = g_playerCounter = kThrottle; }

// The line is copied because it is drawn after the enumeration has ended. A failed allocation
// drops the line and is caught here, so no exception passes through the network layer; the result
// is 1 either way.
int mpCollectChatLine(ChatLine* line) {
    if (g_chat == nullptr || line == nullptr) return 1;
    ChatLine copy{};
    std::memcpy(copy.text, line->text, sizeof copy.text);
    copy.text[sizeof copy.text - 1] = 0;
    copy.color = line->color;
    try {
        g_chat->push_back(copy);
    } catch (const std::bad_alloc&) {
    }
    return 1;
}

void mpUpdateChatText(MenuTextArea* area, int lines, int throttle) {
    ScopedInterface<NetInterface> net("NET");
    if (!net || area == nullptr) return;
    if (!throttlePasses(
            throttle, g_chatCounter, [](NetInterface& n) { return n.netHasNewChatLines() != 0; }, *net.get()))
        return;
    std::vector<ChatLine> collected;
    g_chat = &collected;
    net->netEnumChatLines(lines, mpCollectChatLine, 0);
    g_chat = nullptr;
    area->Clear();
    // Blank lines fill the top, so a short chat sits at the bottom: 5 lines collected of 8 give 3
    // blank ones first.
    for (int i = static_cast<int>(collected.size()); i < lines; ++i) area->NewLine();
    for (const ChatLine& line : collected) {
        uint8_t rgb[3];
        rgbOf(static_cast<uint32_t>(line.color), rgb);
        area->AddColouredText(line.text, 2, rgb);
    }
    // Restarts the wait after an unthrottled update too, which otherwise leaves the counter alone.
    g_chatCounter = kThrottle;
}

// Changes the state alone; score, counts and chosen flight are read back and written unchanged.
// Gives 0 without a network layer.
int mpSetLocalPlayerState(int state) {
    ScopedInterface<NetInterface> net("NET");
    if (!net) return 0;
    mpChangeLocalPlayerData(net.get(), [state](MultiplayerPlayerData& d) { d.state = state; });
    return 1;
}

int mpCollectPlayer(PlayerRecord* player) {
    if (g_players == nullptr || player == nullptr) return 1;
    PlayerEntry e{};
    std::memcpy(e.name, player->block.name, sizeof e.name);
    e.name[sizeof e.name - 1] = 0;
    e.rgb[0] = player->block.red;
    e.rgb[1] = player->block.green;
    e.rgb[2] = player->block.blue;
    // The record's own size goes along, so a player with short or no data is still listed, with
    // zeros.
    e.data = mpReadPlayerData(player->block.data, player->block.dataSize);
    try {
        g_players->push_back(e);
    } catch (const std::bad_alloc&) {
    }
    return 1;
}

// Returns 0 when nothing was drawn, 1 when every listed player is in expectedState, and -1 as soon
// as one is not.
int mpFillPlayerList(MenuTextArea* area, int throttle, int showCounts, int expectedState) {
    ScopedInterface<NetInterface> net("NET");
    if (!net || area == nullptr) return 0;
    if (!throttlePasses(
            throttle, g_playerCounter, [](NetInterface& n) { return n.netHasPlayers() != 0; }, *net.get()))
        return 0;
    // Without players the area stays as it was, throttled or not.
    if (!throttle && !net->netHasPlayers()) return 0;
    std::vector<PlayerEntry> players;
    g_players = &players;
    net->netEnumPlayers(mpCollectPlayer);
    g_players = nullptr;
    ScopedInterface<TxtInterface> txt("TXT");
    area->Clear();
    if (txt) txt->txtLoadTextFile(kMpStatusTextFile);
    int width = 0;
    int height = 0;
    area->GetSize(&width, &height);
    int cursor[2] = {0, 0};
    area->GetCursor(cursor);
    // The starting column serves as the margin on both sides: at width 400 and x0 10, the counts
    // are placed at 390.
    const int x0 = cursor[0];
    int result = 1;
    for (const PlayerEntry& p : players) {
        area->GetCursor(cursor);
        // The row is taken before the name is drawn, since drawing may move the cursor and the
        // counts belong on the same row.
        const int y = cursor[1];
        const char* status = txt ? txt->txtGetTextByIndex(kMpStatusTextFile, p.data.state) : nullptr;
        char number[16];
        // Without TXT, or for a state that has no text, the number itself is shown, such as "Name
        // (9)".
        if (status == nullptr || *status == 0) {
            std::snprintf(number, sizeof number, "%d", p.data.state);
            status = number;
        }
        char text[160];
        std::snprintf(text, sizeof text, "%s (%s)", p.name, status);
        area->SetCursor(x0, y);
        area->AddColouredText(text, 2, p.rgb);
        if (showCounts) {
            std::snprintf(text, sizeof text, "%d/%d (%d)", p.data.kills, p.data.losses, p.data.score);
            area->SetCursor(width - x0, y);
            area->AddColouredText(text, 4, p.rgb);
        }
        if (p.data.state != expectedState) result = -1;
    }
    // Unloaded only after the loop, because the status texts are used until the last player is
    // drawn.
    if (txt) txt->txtUnloadTextFile(kMpStatusTextFile);
    g_playerCounter = kThrottle;
    return result;
}
