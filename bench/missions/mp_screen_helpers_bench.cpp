// The multiplayer screens' text areas refreshed without the throttle: the player list of 16 players
// with their status texts and counts, and 32 chat lines, over the recording NET, a table TXT and a
// text area that only counts what it is given.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/netplay/mp_messages.h"
#include "missions/netplay/mp_screen_helpers.h"
#include "support/interfaces/menu_item.h"
#include "testing/core_bringup.h"
#include "testing/recording_net.h"
#include "testing/table_txt.h"

namespace {

// Measures how long it takes to turn network state into screen text, using a text area that draws
// nothing and keeps just a byte total and a vertical cursor. Screens fills the recording NET with
// players and chat lines and registers it and the text table on the core before a helper runs.
// Each benchmark then refreshes one area over and over and reports the average bytes added per
// pass.
class CountingArea final : public MenuTextArea {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int GetVisibleLineCount() override { return 32; }
    int GetLineHeight() override { return 12; }
    void GetCursor(int out[2]) override {
        out[0] = 4;
        out[1] = y;
    }
    void SetCursor(int, int cy) override { y = cy; }
    void GetSize(int* w, int* h) override {
        *w = 300;
        *h = 400;
    }
    // Resets the cursor but not bytes, so the total runs over all iterations and the benchmarks
    // divide it by their number.
    void Clear() override { y = 0; }
    void SetClearOnRedraw(int) override {}
    // Counts the characters without the terminator and moves down 12, the same as GetLineHeight.
    // Text given through AddText or AddTextAt is not counted.
    void AddColouredText(const char* text, int, const uint8_t*) override {
        bytes += std::strlen(text);
        y += 12;
    }
    void AddText(const char*, int) override {}
    void AddTextAt(const char*, int, int, int) override {}
    void NewLine() override { y += 12; }
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}
    size_t bytes = 0;
    int y = 0;
};

struct Screens {
    Screens() {
        core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr);
        core.im().imRegisterInterface("TXT", static_cast<TxtInterface*>(&txt), nullptr);
        net.inSession = 1;
        for (int s = 0; s < 8; ++s) txt.texts[s] = "State text " + std::to_string(s);
        // Sized in full before the loop, because each player's block points into this buffer and a
        // later resize could move it.
        data.resize(16 * kMpPlayerDataSize);
        for (int p = 0; p < 16; ++p) {
            PlayerRecord r{};
            std::snprintf(r.block.name, sizeof r.block.name, "Player %02d", p);
            r.block.red = static_cast<uint8_t>(p * 16);
            // Player 5, for example, gets 5, 2, 500 and 5 as its varying values; p % 8 stays
            // within the eight state texts.
            mpWrite(MultiplayerPlayerData{0, p % 8, 1 + p / 4, 100 * p, static_cast<int16_t>(p), 1},
                    &data[p * kMpPlayerDataSize]);
            r.block.data = &data[p * kMpPlayerDataSize];
            r.block.dataSize = kMpPlayerDataSize;
            net.players.push_back(r);
        }
        for (int i = 0; i < 32; ++i) {
            ChatLine line{};
            std::snprintf(line.text, sizeof line.text, "Player %02d: line %d of the chat", i % 16, i);
            line.color = 0x00FF8000;
            net.chatLines.push_back(line);
        }
    }
    // The body runs before the members are destroyed, so both interfaces leave the core while net
    // and txt still exist.
    ~Screens() {
        core.im().imUnregisterInterface("NET");
        core.im().imUnregisterInterface("TXT");
    }
    testkit::CoreBringup core;
    testkit::RecordingNet net;
    testkit::TableTxt txt;
    std::vector<uint8_t> data;
};

void BM_MpFillPlayerList16(benchmark::State& state) {
    Screens screens;
    CountingArea area;
    for (auto _ : state) {
        // Empties the recorded calls so that the list does not grow with the number of iterations.
        screens.net.calls.clear();
        benchmark::DoNotOptimize(mpFillPlayerList(&area, 0, 1, 5));
    }
    state.counters["text bytes"] = static_cast<double>(area.bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MpFillPlayerList16)->Unit(benchmark::kMicrosecond);

void BM_MpUpdateChatText32(benchmark::State& state) {
    Screens screens;
    CountingArea area;
    for (auto _ : state) {
        screens.net.calls.clear();
        mpUpdateChatText(&area, 32, 0);
    }
    state.counters["text bytes"] = static_cast<double>(area.bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MpUpdateChatText32)->Unit(benchmark::kMicrosecond);

}  // namespace
