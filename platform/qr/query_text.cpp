/*
 * Builds the answer to a query datagram and the signed heartbeat for a master server. buildAnswer
 * cuts the query at its backslashes, compares whole tokens with the known keys, and has append run
 * the caller's routines one after another into what is left of a single buffer. heartbeatText
 * strips the game name with copyValue, so that it cannot add keys of its own, and then signs the
 * finished text. No state is kept between calls.
 */
#include "platform/qr/query_text.h"

#include <cstdio>
#include <cstring>

#include "platform/nl8/sha256.h"

namespace plat::qr {
namespace {

// One answer routine into what is left of the buffer; the characters it added.
int append(AnswerFunction f, void* context, char* out, int left) {
    // A last free byte holds only the terminator, so the routine is not run at all.
    if (f == nullptr || left <= 1) return 0;
    out[0] = 0;
    out[left - 1] = 0;
    f(out, left, context);
    out[left - 1] = 0;  // a routine that ran to the end is cut at it
    return static_cast<int>(strnlen(out, static_cast<size_t>(left - 1)));
}

// The lengths are compared first because the token has no NUL of its own; "basicx" does not match
// "basic".
bool tokenIs(const char* token, size_t n, const char* key) {
    return std::strlen(key) == n && std::memcmp(token, key, n) == 0;
}

}  // namespace

void copyValue(char* out, int size, const char* text) {
    if (out == nullptr || size <= 0) return;
    int n = 0;
    for (const char* p = text != nullptr ? text : ""; *p != 0 && n < size - 1; ++p)
        if (*p != '\\') out[n++] = *p;
    out[n] = 0;
}

int buildAnswer(const char* query, size_t querySize, const Answers& answers, void* context, char* out,
                int outSize) {
    if (out == nullptr || outSize <= 0) return 0;
    out[0] = 0;
    if (query == nullptr) return 0;
    if (querySize > kMaxQueryBytes) querySize = kMaxQueryBytes;
    querySize = strnlen(query, querySize);  // a NUL ends the query
    int length = 0;
    int asked = 0;
    size_t start = 0;
    // The extra step at i == querySize acts as a closing backslash, so "\basic" and plain "basic"
    // are answered too. Empty tokens are skipped and do not count as queries.
    for (size_t i = 0; i <= querySize && asked < kMaxQueriesPerDatagram; ++i) {
        if (i < querySize && query[i] != '\\') continue;
        const char* token = query + start;
        const size_t n = i - start;
        start = i + 1;
        if (n == 0) continue;
        const bool status = tokenIs(token, n, "status");
        const AnswerFunction routines[] = {
            status || tokenIs(token, n, "basic") ? answers.basic : nullptr,
            status || tokenIs(token, n, "info") ? answers.info : nullptr,
            status || tokenIs(token, n, "rules") ? answers.rules : nullptr,
            status || tokenIs(token, n, "players") ? answers.players : nullptr,
        };
        // A known key whose routine is null adds no text but still counts towards the limit.
        bool known = status;
        for (const char* key : {"basic", "info", "rules", "players"}) known = known || tokenIs(token, n, key);
        if (!known) continue;
        ++asked;
        for (AnswerFunction f : routines) length += append(f, context, out + length, outSize - length);
    }
    out[length] = 0;
    return length;
}

std::string heartbeatText(int queryPort, const char* gameName, int stateChanged, const char* secretKey) {
    char name[128];
    copyValue(name, sizeof name, gameName);
    char text[256];
    std::snprintf(text, sizeof text, "\\heartbeat\\%d\\gamename\\%s\\statechanged\\%d", queryPort, name,
                  stateChanged);
    std::string beat = text;
    uint8_t mac[plat::nl8::kSha256Size];
    const char* key = secretKey != nullptr ? secretKey : "";
    // Signed before the "\validate\" pair is added, so a check must hash only the text in front of
    // that pair.
    plat::nl8::hmacSha256(key, std::strlen(key), beat.data(), beat.size(), mac);
    beat += "\\validate\\";
    static const char kHex[] = "0123456789abcdef";
    for (uint8_t b : mac) {
        beat += kHex[b >> 4];
        beat += kHex[b & 15];
    }
    return beat;
}

}  // namespace plat::qr
