// Player information blocks as peers publish them: read, then kept as a player record whose name
// and data feed a chat line and the colour; a second player publishing the same block shows another name.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "network/Netlink/chat_queue.h"
#include "network/Netlink/peer_info_codec.h"
#include "network/Netlink/player_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    PeerInfo block{};
    if (!peerInfoRead(data, static_cast<uint32_t>(size), &block)) return 0;
    fuzz::fuzzCheck(std::strlen(block.name) < sizeof block.name, "a name beyond its field");
    fuzz::fuzzCheck(block.dataSize >= 0 && static_cast<size_t>(kPeerInfoWireSize + block.dataSize) <= size,
                    "data beyond the block");
    block.transportId = 5;
    PlayerList players;
    PlayerRecord* r = players.append(block);
    if (r == nullptr) return 0;
    players.update(r, block);
    // A second player under the same name, who joined earlier: the two never show one name.
    block.transportId = 4;
    if (PlayerRecord* twin = players.append(block)) {
        fuzz::fuzzCheck(block.name[0] == 0 || std::strcmp(twin->block.name, r->block.name) != 0,
                        "two players show one name");
        fuzz::fuzzCheck(std::strlen(r->block.name) < sizeof r->block.name,
                        "a suffixed name beyond its field");
    }
    PlayerList::overwriteData(r, data, static_cast<int32_t>(size));
    ChatQueue chat;
    chat.add("hello", r);
    chat.read(
        0, [](ChatLine* line) { return line->text[sizeof line->text - 1] == 0 ? 1 : 0; }, 1);
    peerColor(r->block);
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    PeerInfo info{};
    std::strcpy(info.name, "Wingman");
    info.red = 0xFF;
    info.team = 1;
    const char data[] = "player data";
    std::string block(kPeerInfoWireSize + sizeof data, '\0');
    peerInfoWrite(info, data, sizeof data, reinterpret_cast<uint8_t*>(block.data()));
    seeds.emplace_back("player.bin", block);
    seeds.emplace_back("short.bin", block.substr(0, 80));
}
