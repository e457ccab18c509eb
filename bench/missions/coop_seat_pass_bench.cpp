// The co-operative mission screen's seat pass as the host runs it every frame: 16 players collected
// from the recording NET, the seat table checked, the four seat lists and the player area rebuilt,
// with the status texts loaded and unloaded by the real text manager each time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Netsortiepage/netsortiepage_screen.h"
#include "missions/netplay/mp_messages.h"
#include "missions/netplay/mp_screen_helpers.h"
#include "services/Lexicon/str_writer.h"
#include "services/Lexicon/text_manager.h"
#include "support/interfaces/menu_item.h"
#include "testing/core_bringup.h"
#include "testing/noted_menu_parts.h"
#include "testing/recording_mnu.h"
#include "testing/recording_net.h"

namespace {

// A text area that only counts what it is given.
class CountingArea final : public MenuTextArea {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int GetVisibleLineCount() override { return 12; }
    int GetLineHeight() override { return 12; }
    void GetCursor(int out[2]) override {
        out[0] = 0;
        out[1] = 0;
    }
    void SetCursor(int, int) override {}
    void GetSize(int* w, int* h) override {
        *w = 220;
        *h = 142;
    }
    // Leaves the byte count alone, so it adds up over all passes and has to be divided by their
    // number at the end.
    void Clear() override {}
    void SetClearOnRedraw(int) override {}
    void AddColouredText(const char* text, int, const uint8_t*) override { bytes += std::strlen(text); }
    void AddText(const char* text, int) override { bytes += std::strlen(text); }
    void AddTextAt(const char*, int, int, int) override {}
    void NewLine() override {}
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}
    size_t bytes = 0;
};

void BM_CoopSeatPass16(benchmark::State& state) {
    testkit::CoreBringup core;
    std::vector<StrTableEntry> states;
    for (int s = 0; s < 8; ++s)
        states.push_back({"MP_STATE_" + std::to_string(s), "State text " + std::to_string(s)});
    // Written before the screen exists, because the status texts are loaded from this file during
    // the passes.
    strTableWriteFile(core.dir.file(kMpStatusTextFile).c_str(), states);
    TextManager txt;
    txt.start(Language::kBritish);
    testkit::RecordingMnu mnu;
    testkit::RecordingNet net;
    // The casts pick the interface base of each double, so the address registered is that of the
    // interface even where the double has other bases.
    core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr);
    core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr);
    core.im().imRegisterInterface("TXT", static_cast<TxtInterface*>(&txt), nullptr);
    testkit::NotedTextList seats[kCoopFlights];
    CountingArea players;
    for (int f = 0; f < kCoopFlights; ++f)
        mnu.setItemPart(NetsortiepageScreen::kSeatsItem + f, kItemTextList,
                        static_cast<MenuTextList*>(&seats[f]));
    mnu.setItemPart(NetsortiepageScreen::kPlayerAreaItem, kItemTextArea,
                    static_cast<MenuTextArea*>(&players));
    net.host = 1;
    net.inSession = 1;
    // Matches the transport id of player 0 below, which makes the first player the host.
    net.hostPlayer = 1;
    // Sized once for all 16 players, because each player record keeps a pointer into this buffer;
    // growing it later could leave those pointers dangling.
    std::vector<uint8_t> data(16 * kMpPlayerDataSize);
    for (int p = 0; p < 16; ++p) {
        PlayerRecord r{};
        std::snprintf(r.block.name, sizeof r.block.name, "Player %02d", p);
        // Four players share each flight number: players 0 to 3 get 1, players 4 to 7 get 2, and
        // players 12 to 15 get 4.
        mpWrite(MultiplayerPlayerData{0, kMpFlightChosen, 1 + p / 4, 0, 0, 0}, &data[p * kMpPlayerDataSize]);
        r.block.data = &data[p * kMpPlayerDataSize];
        r.block.dataSize = kMpPlayerDataSize;
        r.transportId = static_cast<uint32_t>(p + 1);
        net.players.push_back(r);
    }
    NetsortiepageScreen screen;
    // The screen works through these two pointers, so they are set before InitMenuCode.
    screen.txt = &txt;
    screen.net = &net;
    screen.InitMenuCode();
    for (auto _ : state) {
        // The recording double would otherwise keep the calls of every earlier pass and grow with
        // the iteration count.
        net.calls.clear();
        benchmark::DoNotOptimize(screen.seatPass());
    }
    // The total also holds any text written during InitMenuCode, which is counted as one more
    // pass: 999 timed passes divide by 1,000.
    state.counters["player text bytes"] =
        static_cast<double>(players.bytes) / static_cast<double>(state.iterations() + 1);
    // The screen is closed while its text manager, network and menu doubles are still registered
    // and running; only then are they taken away.
    screen.ExitMenuCode();
    core.im().imUnregisterInterface("TXT");
    core.im().imUnregisterInterface("NET");
    core.im().imUnregisterInterface("MNU");
    txt.stop();
}
BENCHMARK(BM_CoopSeatPass16)->Unit(benchmark::kMicrosecond);

}  // namespace
