// Status queries of the master-server kit as a peer sends them: the datagram parsed and answered
// by the reporter's own answers (a game name, players with long names carrying backslashes) into
// buffers of several sizes, the answer always within its buffer and terminated; the same input as a
// name for an answer value, which never keeps a backslash.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "network/Netlink/master_reporter.h"
#include "platform/qr/query_text.h"

namespace {

MasterReporter& reporter() {
    static MasterReporter* r = [] {
        fuzz::fuzzCoreFolder();
        auto* m = new MasterReporter();
        std::vector<MasterReporter::Player> players(32);
        for (size_t i = 0; i < players.size(); ++i) {
            std::memset(players[i].name, 'a' + static_cast<int>(i % 26), 63);
            players[i].name[5] = '\\';
            players[i].name[63] = 0;
            players[i].team = static_cast<int32_t>(i % 3);
        }
        m->setPlayers(players);
        return m;
    }();
    return *r;
}

void basic(char* out, int size, void* context) {
    static_cast<MasterReporter*>(context)->basicAnswer(out, size);
}
void players(char* out, int size, void* context) {
    static_cast<MasterReporter*>(context)->playersAnswer(out, size);
}
void rules(char* out, int size, void*) { plat::qr::copyValue(out, size, "\\rule\\value"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MasterReporter& r = reporter();
    plat::qr::Answers answers;
    answers.basic = basic;
    answers.players = players;
    answers.rules = rules;
    const char* query = reinterpret_cast<const char*>(data);
    for (int outSize : {1, 17, 200, 1400}) {
        std::vector<char> out(static_cast<size_t>(outSize) + 8, 'Z');
        const int n = plat::qr::buildAnswer(query, size, answers, &r, out.data(), outSize);
        fuzz::fuzzCheck(n >= 0 && n < outSize, "an answer longer than its buffer");
        fuzz::fuzzCheck(out[static_cast<size_t>(n)] == 0, "an answer without its terminator");
        for (size_t i = static_cast<size_t>(outSize); i < out.size(); ++i)
            fuzz::fuzzCheck(out[i] == 'Z', "a write behind the answer buffer");
    }
    const std::string text(query, size);
    char value[64];
    plat::qr::copyValue(value, sizeof value, text.c_str());
    fuzz::fuzzCheck(std::strlen(value) < sizeof value && std::strchr(value, '\\') == nullptr,
                    "a value with a backslash or longer than its buffer");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("basic.bin", "\\basic\\");
    seeds.emplace_back("status.bin", "\\status\\");
    seeds.emplace_back("all.bin", "\\basic\\\\info\\\\rules\\\\players\\\\echo\\x");
    seeds.emplace_back("many.bin", std::string(40, '\\') + "players\\players\\players\\players\\players");
    seeds.emplace_back("unterminated.bin", std::string("\\basic\0\\players\\", 16));
}
