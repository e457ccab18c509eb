// Session reserved blocks carried by enumeration answers: read, copied into the caller's view of
// the session as an enumeration does, and written again from what was read.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "network/Netlink/session_record.h"
#include "support/module_globals.h"
#include "support/strings.h"

// Takes a reserved block through a full circle: reservedRead parses it, the fields go into a
// SessionInfo, recordFromSessionInfo builds a record from that, and the record's own block is read
// again and compared by version and data size. Input that the first read refuses ends the run
// early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    ReservedInfo info;
    if (!reservedRead(data, static_cast<int32_t>(size), &info)) return 0;
    fuzz::fuzzCheck(std::strlen(info.version) < sizeof info.version, "a version beyond its field");
    fuzz::fuzzCheck(info.dataSize >= 0 && static_cast<size_t>(kReservedHeaderSize + info.dataSize) <= size,
                    "data beyond the block");
    SessionInfo s{};
    char* version = strDuplicate(info.version);
    s.version = version;
    s.name = "Fuzzed";
    s.hostAddress = "127.0.0.1";
    s.passwordFlag = info.passwordFlag;
    s.gameType = info.gameType;
    s.status = info.status;
    // The pointer is handed over without a copy, so info has to outlive the use of s.
    s.data = info.data;
    s.dataSize = info.dataSize;
    SessionRecord record;
    // The record is reset before it is filled and again at the end, even if filling it was
    // refused.
    recordReset(&record, false);
    if (recordFromSessionInfo(&record, s)) {
        ReservedInfo again;
        fuzz::fuzzCheck(reservedRead(record.reserved, record.reservedSize, &again), "a block written again");
        fuzz::fuzzCheck(again.dataSize == info.dataSize && std::strcmp(again.version, info.version) == 0,
                        "a block that does not read back");
    }
    recordReset(&record, false);
    strFree(&version);
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    // The 12 is the length of "session data" without a terminator.
    std::string block(kReservedHeaderSize + 12, '\0');
    reservedWrite("v07.05.05", 1, 1, 1, 12, "session data", reinterpret_cast<uint8_t*>(block.data()));
    seeds.emplace_back("session.bin", block);
    // The header was written for 12 bytes of data, which are cut off here.
    seeds.emplace_back("header_only.bin", block.substr(0, kReservedHeaderSize));
}
