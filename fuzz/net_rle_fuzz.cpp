// Run-length streams of message payloads: decoded within a slot, and what decodes is encoded and
// decoded again to the same bytes; the input as a payload encodes and decodes back.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "network/Netlink/net_message.h"
#include "network/Netlink/run_length.h"

// Checks the run-length coder from both ends: an input that decodes must survive encoding and
// decoding, and an input that encodes must decode to itself. A negative result means refusal and
// ends that half without a failure, except where the encoder has been given ample room.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> decoded(kNetMaxPayload);
    const int n = rleDecode(data, size, decoded.data(), decoded.size());
    fuzz::fuzzCheck(n <= kNetMaxPayload, "decoded beyond a slot");
    if (n >= 0) {
        // Twice the payload plus two leaves room for a coded form longer than the payload, so a
        // refusal by the encoder is a failure here. An empty payload still gets 2 bytes.
        std::vector<uint8_t> coded(2 * static_cast<size_t>(n) + 2);
        const int m = rleEncode(decoded.data(), static_cast<size_t>(n), coded.data(), coded.size());
        fuzz::fuzzCheck(m >= 0, "a payload that does not encode");
        std::vector<uint8_t> again(kNetMaxPayload);
        const int k = rleDecode(coded.data(), static_cast<size_t>(m), again.data(), again.size());
        fuzz::fuzzCheck(k == n && std::memcmp(again.data(), decoded.data(), static_cast<size_t>(n)) == 0,
                        "a decoded payload that does not come back");
    }
    if (size <= static_cast<size_t>(kNetMaxPayload)) {
        std::vector<uint8_t> coded(kNetMaxPayload);
        // Here the room is one slot, so input that grows too much may be refused.
        const int m = rleEncode(data, size, coded.data(), coded.size());
        if (m >= 0) {
            std::vector<uint8_t> back(kNetMaxPayload);
            const int k = rleDecode(coded.data(), static_cast<size_t>(m), back.data(), back.size());
            fuzz::fuzzCheck(k == static_cast<int>(size) && std::memcmp(back.data(), data, size) == 0,
                            "a payload that does not come back");
        }
    }
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("zeros.bin", std::string("\x00\x7F\x00\x7F\x00\x2E", 6));
    seeds.emplace_back("mixed.bin", std::string("\x41\x00\x03\xFF\x01\x42", 6));
    seeds.emplace_back("cut.bin", std::string("\x41\x00", 2));
    // A 48-byte state payload as the flight sends it.
    std::string state(48, '\0');
    // Sets ten bytes, at 0, 5 and so on to 45, with values 0x40 to 0x6D and runs of four zeros
    // between them.
    for (int i = 0; i < 48; i += 5) state[static_cast<size_t>(i)] = static_cast<char>(0x40 + i);
    seeds.emplace_back("state.bin", state);
}
