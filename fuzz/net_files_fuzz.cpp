// File names and block numbers as a peer sends them to the host of a file transfer: the name
// checked and looked up in a scratch game folder (a file of 1,025 bytes, one in a subfolder, a
// symbolic link out of the folder) with a canary file beside the folder; then the host's table hands
// out blocks of what it found. Nothing outside the game folder is ever taken into the table (the
// canary's size is its own), every path fits its buffer, the canary is never written.
//
// The requester's side: what follows goes, as the host's answers and blocks (messages 10, 12, 14,
// 15) or as the same from another player, to a session layer waiting for a download of 1,025 bytes
// (3 blocks): a block is stored only within its place, only from the host, and a complete download
// hands over exactly its size.
//
// Input: the name (up to the first NUL or the whole input), then 4 bytes of a block number, then
// records of a type byte (taken modulo the four types), a sender byte (odd: the host), a 16-bit
// little-endian size and that many bytes of the run-length coded payload.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "network/Netlink/file_table.h"
#include "network/Netlink/peer_session.h"
#include "network/Netlink/run_length.h"
#include "platform/os/file.h"
#include "support/module_globals.h"

namespace {

constexpr size_t kCanaryBytes = 777;

struct Folder {
    std::string game;
    std::string canary;
};

const Folder& folder() {
    static Folder* f = [] {
        const std::string& scratch = fuzz::fuzzCoreFolder();
        auto* out = new Folder;
        out->game = scratch + "/game";
        out->canary = scratch + "/canary.txt";
        plat::os::makeDir(out->game.c_str());
        plat::os::makeDir((out->game + "/Sub").c_str());
        fuzz::writeScratchFile("canary.txt", std::string(kCanaryBytes, 'C'));
        fuzz::writeScratchFile("game/Data.ini", std::string(1025, 'd'));
        fuzz::writeScratchFile("game/Sub/x.txt", "inside");
        fuzz::fuzzCheck(::symlink(out->canary.c_str(), (out->game + "/out.txt").c_str()) == 0, "no link");
        return out;
    }();
    return *f;
}

constexpr uint32_t kHost = 9;
constexpr uint32_t kStranger = 12;
constexpr int32_t kRequest = 7;
constexpr int32_t kFileId = 5;
constexpr int32_t kDownloadBytes = 1025;
constexpr uint32_t kAnswerTypes[] = {kNetAnnounceAnswer, kNetQueryAnswer, kNetBlock, kNetBlockRefused};

class Owner final : public PeerSessionOwner {
public:
    void onPlayerInfo(uint32_t, bool, bool, PeerInfo*) override {}
    void onPlayerDestroyed(uint32_t, bool, bool) override {}
    void onHostMigrated(uint32_t) override {}
    void onSessionTerminated() override {}
    void onMessage(const NetMessageHeader&, uint32_t, const uint8_t*, int) override {}
};

// A session layer (no session joined) whose host is kHost.
PeerSession* requester() {
    static PeerSession* s = [] {
        static Owner owner;
        auto* session = new PeerSession(&owner);
        fuzz::fuzzCheck(session->create() == 1, "no session layer");
        plat::nl8::MsgHostMigrate m;
        m.newHost = kHost;
        session->handleMessage(plat::nl8::kMsgHostMigrate, &m);
        session->pump();
        fuzz::fuzzCheck(session->hostId() == kHost, "no host");
        return session;
    }();
    return s;
}

void answers(const uint8_t* data, size_t size) {
    PeerSession* s = requester();
    s->requesterIdle();
    s->requesterBegin(kRequest);
    fuzz::fuzzCheck(s->requesterStartDownload(kFileId, kDownloadBytes), "no download");
    bool fromHost[3] = {};
    size_t at = 0;
    while (at + 4 <= size) {
        const uint32_t type = kAnswerTypes[data[at] % 4];
        const uint32_t sender = (data[at + 1] & 1) != 0 ? kHost : kStranger;
        size_t n = static_cast<size_t>(data[at + 2]) | (static_cast<size_t>(data[at + 3]) << 8);
        at += 4;
        if (n > size - at) n = size - at;
        std::vector<uint8_t> message(kNetHeaderSize + n);
        netWriteHeader(
            NetMessageHeader{sender, kNetMessageMarker, type, kNetFlagsMost, static_cast<uint32_t>(n)},
            message.data());
        if (n > 0) std::memcpy(message.data() + kNetHeaderSize, data + at, n);
        at += n;
        bool had[3];
        for (int32_t b = 0; b < 3; ++b) had[b] = s->requesterHasBlock(b);
        plat::nl8::MsgReceive m;
        m.sender = sender;
        m.data = message.data();
        m.dataSize = static_cast<uint32_t>(message.size());
        s->handleMessage(plat::nl8::kMsgReceive, &m);
        for (int32_t b = 0; b < 3; ++b)
            if (!had[b] && s->requesterHasBlock(b)) {
                fuzz::fuzzCheck(sender == kHost && type == kNetBlock, "a block taken from another player");
                fromHost[b] = true;
            }
        fuzz::fuzzCheck(!s->requesterHasBlock(-1) && !s->requesterHasBlock(3),
                        "a block outside the download");
        NetQueryAnswerMsg q;
        if (s->requesterQueried(kRequest, &q))
            fuzz::fuzzCheck(q.request == kRequest, "another request's answer");
    }
    if (s->requesterComplete()) {
        fuzz::fuzzCheck(fromHost[0] && fromHost[1] && fromHost[2], "complete without the host's blocks");
        int32_t handed = -1;
        s->requesterUseDownload([&](const uint8_t*, int32_t n) { handed = n; });
        fuzz::fuzzCheck(handed == kDownloadBytes, "a download of another size");
    }
    s->requesterIdle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Folder& f = folder();
    const size_t nameBytes = strnlen(reinterpret_cast<const char*>(data), size);
    const std::string name(reinterpret_cast<const char*>(data), nameBytes);
    char path[kFilePathSize];
    if (netPeerFilePath(f.game.c_str(), name.c_str(), path, sizeof path))
        fuzz::fuzzCheck(std::strlen(path) < sizeof path &&
                            std::strncmp(path, f.game.c_str(), f.game.size()) == 0,
                        "a peer's path outside the game folder");
    FileTable table;
    const FileTableEntry* e = table.findOrAdd(moduleGlobals().fmg, f.game.c_str(), name.c_str());
    if (e != nullptr) {
        fuzz::fuzzCheck(e->size != static_cast<int32_t>(kCanaryBytes),
                        "the canary beside the game folder was taken");
        fuzz::fuzzCheck(table.find(e->fileId) == e, "a file id that finds another entry");
    }
    int32_t fileId = 0;
    if (size >= nameBytes + 5) std::memcpy(&fileId, data + nameBytes + 1, 4);
    const FileTableEntry* byId = table.find(fileId);
    fuzz::fuzzCheck(byId == nullptr || byId == e, "an id that was never given out");
    std::string canary;
    plat::os::readWholeFile(f.canary.c_str(), canary);
    fuzz::fuzzCheck(canary == std::string(kCanaryBytes, 'C'), "the canary was written");
    if (size > nameBytes + 5) answers(data + nameBytes + 5, size - nameBytes - 5);
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    for (const char* name : {"Data.ini", "\\Data.ini", "Sub\\x.txt", "..\\canary.txt", "/etc/passwd", "C:\\x",
                             "Cache\\..\\..\\canary.txt", "out.txt", "Sub/../Data.ini"})
        seeds.emplace_back(std::string("name_") + std::to_string(seeds.size()) + ".bin",
                           std::string(name) + std::string("\0\x01\0\0\0", 5));
    seeds.emplace_back("long.bin", std::string(300, 'a'));
    // The host's answers to a download of three blocks, then the same blocks from another player.
    auto record = [](uint8_t typeIndex, bool host, const std::string& payload) {
        std::vector<uint8_t> coded(2 * payload.size() + 2);
        const int n = rleEncode(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(),
                                coded.data(), coded.size());
        std::string r{static_cast<char>(typeIndex), static_cast<char>(host ? 1 : 0),
                      static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
        return r + std::string(reinterpret_cast<const char*>(coded.data()), static_cast<size_t>(n));
    };
    auto i32s = [](std::initializer_list<int32_t> values) {
        std::string b;
        for (int32_t v : values)
            for (int i = 0; i < 4; ++i) b += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
        return b;
    };
    std::string host = std::string("Data.ini") + std::string("\0\x01\0\0\0", 5);
    host += record(0, true, i32s({kRequest, 1})) + record(1, true, i32s({kRequest, kFileId, kDownloadBytes}));
    std::string stranger = host;
    for (int32_t b = 0; b < 3; ++b) {
        host += record(2, true, i32s({kFileId, b}) + std::string(512, static_cast<char>('a' + b)));
        stranger += record(2, false, i32s({kFileId, b}) + std::string(512, 'z'));
    }
    seeds.emplace_back("answers_host.bin", host + record(3, true, ""));
    seeds.emplace_back("answers_stranger.bin",
                       stranger + record(2, true, i32s({kFileId, 3}) + std::string(512, 'o')));
}
