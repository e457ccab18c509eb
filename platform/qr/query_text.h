// The texts of the master-server kit: queries and answers are backslash-separated key and value
// pairs ("\basic\", "\gamename\Sky\gamever\v07.05.05\location\1"). A query names what it wants:
// basic, info, rules, players, or status (all four); other keys are ignored. Answers are built by
// the caller's routines and kept within the answer buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat::qr {

// An answer routine: writes NUL-terminated text into out (size bytes, size >= 1).
using AnswerFunction = void (*)(char* out, int size, void* context);

struct Answers {
    AnswerFunction basic = nullptr;
    AnswerFunction info = nullptr;
    AnswerFunction rules = nullptr;
    AnswerFunction players = nullptr;
};

// Queries a datagram may carry at most, and the part of it that is read.
constexpr int kMaxQueriesPerDatagram = 8;
constexpr size_t kMaxQueryBytes = 256;

// The answer to a query datagram, in out (outSize bytes, NUL-terminated): each query's answer in
// the order asked, every one kept within what is left of the buffer. The number of characters
// written (0: nothing to send).
int buildAnswer(const char* query, size_t querySize, const Answers& answers, void* context, char* out,
                int outSize);

// A value for an answer or a heartbeat: the text without backslashes (which would start a key), cut
// to fit size bytes with its NUL.
void copyValue(char* out, int size, const char* text);

// The heartbeat text to the master server: its query port, the game name, the state change (0 a
// beat, 1 state changed, 2 exiting), then the HMAC-SHA-256 of those bytes keyed by the secret key,
// in hex (the key itself never travels).
std::string heartbeatText(int queryPort, const char* gameName, int stateChanged, const char* secretKey);

}  // namespace plat::qr
