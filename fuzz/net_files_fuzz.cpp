// File names and block numbers as a peer sends them to the host of a file transfer: the name
// checked and looked up in a scratch game folder (a file of 1,025 bytes, one in a subfolder, a
// symbolic link out of the folder) with a canary file beside the folder; then the host's table hands
// out blocks of what it found. Nothing outside the game folder is ever taken into the table (the
// canary's size is its own), every path fits its buffer, the canary is never written.
//
// Input: the name (up to the first NUL or the whole input), then 4 bytes of a block number.
#include <unistd.h>

#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "network/Netlink/file_table.h"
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
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    for (const char* name : {"Data.ini", "\\Data.ini", "Sub\\x.txt", "..\\canary.txt", "/etc/passwd", "C:\\x",
                             "Cache\\..\\..\\canary.txt", "out.txt", "Sub/../Data.ini"})
        seeds.emplace_back(std::string("name_") + std::to_string(seeds.size()) + ".bin",
                           std::string(name) + std::string("\0\x01\0\0\0", 5));
    seeds.emplace_back("long.bin", std::string(300, 'a'));
}
