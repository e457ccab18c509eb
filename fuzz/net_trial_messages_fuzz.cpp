// What other players hand the host program's network trial (host/airhost/net_trial.h): its message
// handler (NetTrial::onMessage) over a recording NET the trial is attached to as a hosted game, with
// a frame of the trial (players, chat lines, host changes) after each record. The input: records
// {kind byte, sender byte, size byte, bytes}: kind 0 a host notice (message 0x4E54), 1 a message of
// another type, 2 a player that joins under that name, 3 a chat line, 4 the local side's host role
// turned over. What must hold: the handler takes bytes of any size without reading past them, and
// the trial sends nothing but its own host notice, once for each time it became host, naming itself.
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "host/airhost/host_settings.h"
#include "host/airhost/net_trial.h"
#include "testing/recording_net.h"

namespace {

constexpr int32_t kHostNotice = 0x4E54;

}  // namespace

void fuzzSeeds(FuzzSeeds& seeds) {
    auto rec = [](char kind, char sender, const std::string& bytes) {
        return std::string{kind, sender, static_cast<char>(bytes.size())} + bytes;
    };
    seeds.emplace_back("players_and_chat", rec(2, 1, "Gannet") + rec(2, 2, "Gale") +
                                               rec(3, 1, "Gannet: hello") +
                                               rec(0, 2, std::string("Gale\0", 5)) + rec(4, 0, "") +
                                               rec(1, 2, "xyz") + rec(4, 0, ""));
    seeds.emplace_back("unterminated", rec(0, 3, "NoEnd") + rec(0, 3, "") + rec(3, 0, std::string(255, 'c')) +
                                           rec(2, 0, std::string(200, 'n')));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    HostOptions options;
    options.netHost = "Fuzz";
    options.netPlayer = "Host";
    HostSettings settings;
    testkit::RecordingNet net;
    net.inSession = 1;
    net.localPlayer = 1;
    net.hostPlayer = 1;
    net.host = 1;
    net.playerName = "Host";
    int becameHost = 0;
    {
        NetTrial trial(options, settings);
        trial.attach(&net);
        fuzz::fuzzCheck(net.messageHandler != nullptr, "the trial set no message handler");
        trial.frame();
        becameHost = 1;
        size_t at = 0;
        while (at + 3 <= size) {
            const uint8_t kind = data[at] % 5;
            const uint32_t sender = 2u + data[at + 1];
            size_t length = data[at + 2];
            at += 3;
            if (length > size - at) length = size - at;
            // The bytes in a block of their own size, as the network layer hands them over.
            const std::string bytes(reinterpret_cast<const char*>(data + at), length);
            at += length;
            switch (kind) {
            case 0:
            case 1:
                net.messageHandler(kind == 0 ? kHostNotice : static_cast<int32_t>(sender), bytes.data(),
                                   static_cast<int32_t>(length), sender);
                break;
            case 2: {
                PlayerRecord player{};
                std::memcpy(player.block.name, bytes.data(), std::min(length, sizeof player.block.name - 1));
                player.transportId = sender;
                player.objectId = player.localObjectId = -1;
                player.registered = 1;
                net.players.push_back(player);
                break;
            }
            case 3: {
                ChatLine line{};
                std::memcpy(line.text, bytes.data(), std::min(length, sizeof line.text - 1));
                line.color = -1;
                net.chatLines.push_back(line);
                net.newChatLines = 1;
                break;
            }
            default:
                net.host = !net.host;
                if (net.host) ++becameHost;
                break;
            }
            trial.frame();
            net.newChatLines = 0;
            net.chatLines.clear();
        }
        trial.stop();
    }
    fuzz::fuzzCheck(net.objectMessages.empty(), "the trial sent a message to an object");
    int notices = 0;
    for (const auto& m : net.messagesToAll) {
        fuzz::fuzzCheck(m.type == kHostNotice && m.payload.size() == 5 &&
                            std::memcmp(m.payload.data(), "Host", 5) == 0,
                        "the trial sent something but its own host notice");
        ++notices;
    }
    fuzz::fuzzCheck(notices <= becameHost, "more host notices than times the trial became host");
    return 0;
}
