// The multiplayer screen helpers over the recording NET, a table TXT and a text area that writes down
// what it is asked: the chat lines bottom-aligned, the player list with its status texts and counts,
// the result by the expected state, the throttle, short player data and a state without a text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/netplay/mp_messages.h"
#include "missions/netplay/mp_screen_helpers.h"
#include "support/interfaces/menu_item.h"
#include "testing/core_bringup.h"
#include "testing/recording_net.h"
#include "testing/table_txt.h"

namespace {

// Every call as a line: "clear", "newline", "text <flags> <r,g,b> <text>", "cursor <x> <y>".
class WrittenArea final : public MenuTextArea {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    // Eight lines of 12 units make up the height of 96 that GetSize reports, so the answers of
    // this area agree with each other.
    int GetVisibleLineCount() override { return 8; }
    int GetLineHeight() override { return 12; }
    // The position is kept up to date by the other calls, because code under test may read the
    // cursor back to find the row it is on.
    void GetCursor(int out[2]) override {
        out[0] = x;
        out[1] = y;
    }
    void SetCursor(int cx, int cy) override {
        x = cx;
        y = cy;
        lines.push_back("cursor " + std::to_string(cx) + " " + std::to_string(cy));
    }
    void GetSize(int* w, int* h) override {
        *w = 300;
        *h = 96;
    }
    // Clearing puts the cursor at 4, 0, the left margin of the first row. The expected cursor
    // lines of the tests start from there.
    void Clear() override {
        x = 4;
        y = 0;
        lines.push_back("clear");
    }
    void SetClearOnRedraw(int) override {}
    void AddColouredText(const char* text, int flags, const uint8_t rgb[3]) override {
        lines.push_back("text " + std::to_string(flags) + " " + std::to_string(rgb[0]) + "," +
                        std::to_string(rgb[1]) + "," + std::to_string(rgb[2]) + " " + text);
        // Text drawn next on the same row therefore needs a SetCursor back to that row, and the
        // tests see that as a second cursor line.
        x = 4;
        y += 12;  // every text ends its line
    }
    void AddText(const char*, int) override {}
    void AddTextAt(const char*, int, int, int) override {}
    void NewLine() override {
        lines.push_back("newline");
        y += 12;
    }
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}

    std::vector<std::string> lines;
    int x = 4;
    int y = 0;
};

// Puts the doubles in the place of NET and TXT in a real interface manager, so the helpers acquire
// them by name as they would in the program. Tests change net and txt directly and read the
// outcome from area.lines.
class ScreenHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cast passes the address of the interface part of the double, which need not be the
        // address of the whole object.
        ASSERT_EQ(core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr), 1);
        ASSERT_EQ(core.im().imRegisterInterface("TXT", static_cast<TxtInterface*>(&txt), nullptr), 1);
        net.inSession = 1;
        // State 6 has an empty text and state 3 has no entry at all: two different ways to be
        // without a text.
        txt.texts = {{0, "In the lobby"}, {1, "In the hangar"}, {5, "Debriefing"}, {6, ""}};
        // The counters belong to the module and outlive the fixture, so without this a test would
        // start wherever the one before it stopped counting.
        mpResetThrottles();
    }
    // Members are destroyed in reverse order, so the core outlives both doubles. Taking them out
    // here keeps the manager from holding pointers to objects that are gone.
    void TearDown() override {
        core.im().imUnregisterInterface("NET");
        core.im().imUnregisterInterface("TXT");
    }
    // A player with its colour and data of `size` bytes (the record keeps its own copy).
    void addPlayer(const char* name, uint32_t rgb, MultiplayerPlayerData data,
                   int32_t size = kMpPlayerDataSize) {
        // All 20 bytes are written whatever the size; the size is just what the record claims.
        // Short data is thus followed by real values, and a helper that reads too far shows them
        // instead of zeros.
        auto bytes = std::make_unique<uint8_t[]>(kMpPlayerDataSize);
        mpWrite(data, bytes.get());
        PlayerRecord r{};
        std::strcpy(r.block.name, name);
        // The colour is given as 0xRRGGBB and split into the record's three bytes.
        r.block.red = static_cast<uint8_t>(rgb >> 16);
        r.block.green = static_cast<uint8_t>(rgb >> 8);
        r.block.blue = static_cast<uint8_t>(rgb);
        r.block.data = size > 0 ? bytes.get() : nullptr;
        r.block.dataSize = size;
        // The record holds a bare pointer to these bytes. Moving the owner into data_ leaves them
        // at the same address, also when the vector grows, so the pointer stays good until data_
        // is cleared.
        data_.push_back(std::move(bytes));
        net.players.push_back(r);
    }

    testkit::CoreBringup core;
    testkit::RecordingNet net;
    testkit::TableTxt txt;
    WrittenArea area;
    std::vector<std::unique_ptr<uint8_t[]>> data_;
};

// Three lines in an area of eight leave five empty ones, which come first so that the newest line
// stands on the last row.
TEST_F(ScreenHelpersTest, ChatLinesEndAtTheBottomOfTheArea) {
    for (const char* text : {"Alice: hello", "Bob: ready", "Carol: wait"}) {
        ChatLine line{};
        std::strcpy(line.text, text);
        line.color = 0x00FF8000;
        net.chatLines.push_back(line);
    }
    // A colour of -1 has no RGB value to split and is shown as white, while 0x00FF8000 gives
    // 255,128,0.
    net.chatLines[1].color = -1;  // a line without a sender
    mpUpdateChatText(&area, 8, 0);
    const std::vector<std::string> expected = {"clear",
                                               "newline",
                                               "newline",
                                               "newline",
                                               "newline",
                                               "newline",
                                               "text 2 255,128,0 Alice: hello",
                                               "text 2 255,255,255 Bob: ready",
                                               "text 2 255,128,0 Carol: wait"};
    EXPECT_EQ(area.lines, expected);
    area.lines.clear();
    // With room for two of the three lines the oldest is dropped, and no empty line is needed.
    mpUpdateChatText(&area, 2, 0);  // only the newest lines
    EXPECT_EQ(area.lines, (std::vector<std::string>{"clear", "text 2 255,255,255 Bob: ready",
                                                    "text 2 255,128,0 Carol: wait"}));
}

// The counts start at 296, the width of 300 less the margin of 4. Each player takes two texts on
// one row: the name moves the cursor down by 12, so the helper has to set it back before it writes
// the counts.
TEST_F(ScreenHelpersTest, ThePlayerListAndWhetherAllAreInTheExpectedState) {
    addPlayer("Alice", 0xFF0000, {0, 5, 1, 1200, 3, 1});
    addPlayer("Bob", 0x0000FF, {0, 5, 1, 300, 0, 2});
    EXPECT_EQ(mpFillPlayerList(&area, 0, 1, 5), 1);
    const std::vector<std::string> expected = {"clear",
                                               "cursor 4 0",
                                               "text 2 255,0,0 Alice (Debriefing)",
                                               "cursor 296 0",
                                               "text 4 255,0,0 3/1 (1200)",
                                               "cursor 4 12",
                                               "text 2 0,0,255 Bob (Debriefing)",
                                               "cursor 296 12",
                                               "text 4 0,0,255 0/2 (300)"};
    EXPECT_EQ(area.lines, expected);
    // Without counts only the names and states; a state of no text (6) or none in the table (3) shows
    // its number; short data reads what exists, none at all reads state 0.
    data_.clear();
    // The records still point to the bytes just freed, so they have to go before the next list is
    // filled.
    net.players.clear();
    addPlayer("Alice", 0xFF0000, {0, 6, 1, 0, 0, 0});
    addPlayer("Bob", 0x00FF00, {0, 3, 1, 0, 0, 0});
    // Eight bytes hold the launch flag and the state, which is enough to read state 1. Dan has the
    // same values but a size of 0 and a null pointer, so his state reads 0.
    addPlayer("Carol", 0x00FF00, {1, 1, 2, 50, 4, 4}, 8);
    addPlayer("Dan", 0x00FF00, {1, 1, 2, 50, 4, 4}, 0);
    area.lines.clear();
    // Alice alone is in state 6, so the answer is -1. The list is still drawn to its end: a
    // mismatch must not cut it short.
    EXPECT_EQ(mpFillPlayerList(&area, 0, 0, 6), -1);
    const std::vector<std::string> texts = {"clear",
                                            "cursor 4 0",
                                            "text 2 255,0,0 Alice (6)",
                                            "cursor 4 12",
                                            "text 2 0,255,0 Bob (3)",
                                            "cursor 4 24",
                                            "text 2 0,255,0 Carol (In the hangar)",
                                            "cursor 4 36",
                                            "text 2 0,255,0 Dan (In the lobby)"};
    EXPECT_EQ(area.lines, texts);
}

// The count of new lines stays at 1 for the whole loop, so the throttle alone decides, and thirty
// calls give three refreshes.
TEST_F(ScreenHelpersTest, TheThrottleRefreshesEveryTenthCallAndOnlyWhenSomethingIsThere) {
    ChatLine line{};
    std::strcpy(line.text, "hi");
    net.chatLines.push_back(line);
    net.newChatLines = 1;
    int refreshed = 0;
    for (int call = 1; call <= 30; ++call) {
        area.lines.clear();
        mpUpdateChatText(&area, 1, 1);
        if (!area.lines.empty()) ++refreshed;
    }
    EXPECT_EQ(refreshed, 3);
    net.newChatLines = 0;
    for (int call = 1; call <= 20; ++call) mpUpdateChatText(&area, 1, 1);
    area.lines.clear();
    // No players: 0 and the area as it was, throttled or not.
    EXPECT_EQ(mpFillPlayerList(&area, 0, 1, 5), 0);
    // These nine calls return 0 with or without a throttle, but they do count, so the call after
    // the player is added is the tenth. The unthrottled call before them must not count, or the
    // tenth would fall inside this loop.
    for (int call = 1; call <= 9; ++call) EXPECT_EQ(mpFillPlayerList(&area, 1, 1, 5), 0);
    addPlayer("Alice", 0xFF0000, {0, 5, 1, 0, 0, 0});
    EXPECT_EQ(mpFillPlayerList(&area, 1, 1, 5), 1);  // the tenth call
    // The refresh started the count again, so the very next call is held back although a player is
    // there.
    EXPECT_EQ(mpFillPlayerList(&area, 1, 1, 5), 0);  // throttled again
}

// The record starts in state 6 with every other field set to something other than 0, so a helper
// that published a fresh record instead of changing the existing one would lose values that are
// checked here.
TEST_F(ScreenHelpersTest, TheLocalStateIsSetAndPublishedWithTheRestKept) {
    // The buffer gets its full size first, because mpWrite stores into it through a bare pointer.
    net.playerData.assign(kMpPlayerDataSize, 0);
    mpWrite(MultiplayerPlayerData{1, 6, 3, 700, 2, 1}, net.playerData.data());
    EXPECT_EQ(mpSetLocalPlayerState(kMpInDebriefing), 1);
    const MultiplayerPlayerData after = mpReadPlayerData(net.playerData.data(), kMpPlayerDataSize);
    EXPECT_EQ(after.state, kMpInDebriefing);
    EXPECT_EQ(after.launchFlag, 1);
    EXPECT_EQ(after.chosenFlight, 3);
    EXPECT_EQ(after.score, 700);
    // Exactly one update may go out for one change of state.
    EXPECT_EQ(net.countOf("netUpdatePlayerData"), 1);
}

}  // namespace
