// Network messages as a peer sends them, into a session: the input is read as every type's payload,
// then handed to the session layer of a hosting network layer as received bytes (from the host
// itself, looped back, and from a stranger), and once more behind a well-formed header of the type
// its first byte names; each time the layer pumps and dispatches what it took.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "fuzz/fuzz_target.h"
#include "network/Netlink/network_layer.h"
#include "platform/nl8/nl8_types.h"

namespace {

// Feeds one input to the message decoders directly and then to a hosting layer that is built once
// and kept for the whole process, so session state carries over from one input to the next. This
// handler is where application messages of type 0 come out: it reads the last byte of what it is
// given, through a volatile so that the read is not optimised away, and a size that is too large
// shows up as a bad access.
void onApplicationMessage(int32_t, const void* data, int32_t size, uint32_t) {
    fuzz::fuzzCheck(size >= 0 && (size == 0 || data != nullptr), "an application message without its bytes");
    if (size > 0) {
        volatile uint8_t last = static_cast<const uint8_t*>(data)[size - 1];
        (void)last;
    }
}

NetworkLayer& hostingLayer() {
    // The static initialiser runs on the first call only. The port variable is set before the
    // layer is made, and the player and session data before the session is hosted.
    static NetworkLayer* net = [] {
        fuzz::fuzzCoreFolder();
        // The process id picks one of 2000 bases, 8 apart, from 40000 to 55992, so fuzzers running
        // side by side seldom share ports. Process 2001 gets 40008.
        const unsigned base = 40000 + (static_cast<unsigned>(getpid()) % 2000u) * 8u;
        setenv("AIRHOST_NL8_PORT", std::to_string(base).c_str(), 1);
        auto* n = new NetworkLayer();
        n->start();
        n->netSetPlayerName("Fuzz");
        n->netSetLocalPlayerData(4, "abcd");
        n->netSetSessionData(8, "12345678");
        SessionInfo info{};
        info.name = "Fuzzing";
        info.hostAddress = "";
        info.maxPlayers = 4;
        n->netHostSession(&info);
        n->netSetMessageHandler(0, onApplicationMessage);
        n->netUpdate();
        return n;
    }();
    return *net;
}

void receive(NetworkLayer& net, uint32_t sender, const uint8_t* data, size_t size) {
    plat::nl8::MsgReceive m;
    m.sender = sender;
    m.data = data;
    m.dataSize = static_cast<uint32_t>(size);
    net.session()->handleMessage(plat::nl8::kMsgReceive, &m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The cut to kNetMaxPayload comes before the conversion to int, so a huge size can't turn
    // negative.
    const int n = size > static_cast<size_t>(kNetMaxPayload) ? kNetMaxPayload : static_cast<int>(size);
    // The loop goes one past the last type, so an unknown type is asked about too.
    for (uint32_t type = 0; type <= kNetLastType + 1; ++type) netPayloadFits(type, data, n);
    NetTextMsg text;
    if (NetTextMsg::read(data, n, &text))
        fuzz::fuzzCheck(std::strlen(text.text) < sizeof text.text, "a text");
    // An empty input has no type byte, and size - 1 below would wrap.
    if (size > 0 && size <= 64 * 1024) {
        NetworkLayer& net = hostingLayer();
        const uint32_t self = net.netGetLocalPlayer();
        receive(net, self, data, size);
        receive(net, 0x7777, data, size);
        std::vector<uint8_t> framed(kNetHeaderSize + size - 1);
        // The modulo gives 0 to kNetLastType + 1, again with one unknown type. A 10-byte input
        // becomes a header and 9 bytes of payload.
        NetMessageHeader h{0, kNetMessageMarker, data[0] % (kNetLastType + 2), kNetFlagsMost,
                           static_cast<uint32_t>(size - 1)};
        netWriteHeader(h, framed.data());
        std::memcpy(framed.data() + kNetHeaderSize, data + 1, size - 1);
        receive(net, self, framed.data(), framed.size());
        // One update follows the three deliveries, while framed is still alive.
        net.netUpdate();
    }
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    auto message = [](uint32_t type, const std::string& payload) {
        std::string bytes(kNetHeaderSize, '\0');
        NetMessageHeader h{0, kNetMessageMarker, type, kNetFlagsMost, static_cast<uint32_t>(payload.size())};
        netWriteHeader(h, reinterpret_cast<uint8_t*>(bytes.data()));
        return bytes + payload;
    };
    seeds.emplace_back("chat.bin", message(kNetChatLine, std::string("hello\0", 6)));
    seeds.emplace_back("text.bin", message(kNetTextLine, "no terminator"));
    seeds.emplace_back("session_data.bin", message(kNetSessionData, "ABCDEFGH"));
    // The explicit lengths keep the embedded zeros: 4 bytes of number and 7 of text make 11.
    seeds.emplace_back("to_all.bin", message(kNetToAll, std::string("\x4D\0\0\0payload", 11)));
    seeds.emplace_back("game_state.bin", message(kNetGameState, "\x05"));
    seeds.emplace_back("player_names.bin",
                       message(kNetPlayerNames, std::string("\x02\0\0\0Ann\0\x03\0\0\0Bo\0", 15)));
    // 0x24 is 36, the number of bytes that follow.
    seeds.emplace_back("object_state.bin", message(kNetObjectState, std::string("\x01\0\0\0\x24\0\0\0", 8) +
                                                                        std::string(36, 'S')));
    // It has no header: the framed delivery makes it a message of type 7 with the single payload
    // byte 1.
    seeds.emplace_back("typed_ready.bin", std::string("\x07\x01", 2));
}
