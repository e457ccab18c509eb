/*
 * Converts the record to and from a flat byte image with small helpers that each move a cursor
 * past what they handled. Encoder and decoder must go through the same fields in the same order
 * and sizes, since the image holds no tags or lengths.
 */
#include "support/campaign_start_record.h"

#include <cstring>

#include "support/interfaces/cpe.h"

namespace {

// Zeroing first supplies the terminator and a defined tail. A text of 300 characters in a 260-byte
// field keeps 259 and a NUL.
void putText(uint8_t*& p, const char* text, int size) {
    std::memset(p, 0, size);
    const size_t n = strnlen(text, size - 1);
    std::memcpy(p, text, n);
    p += size;
}

// Lowest byte first whatever the machine's order: 1332 (0x534) becomes 34 05 00 00.
void putInt(uint8_t*& p, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(u >> (8 * i));
}

void getText(const uint8_t*& p, char* text, int size) {
    std::memcpy(text, p, size);
    // The bytes may come without a terminator, so the last one is overwritten.
    text[size - 1] = 0;
    p += size;
}

int32_t getInt(const uint8_t*& p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(*p++) << (8 * i);
    return static_cast<int32_t>(u);
}

}  // namespace

void campaignStartRecordEncode(const CampaignStartRecord& r, uint8_t* out) {
    uint8_t* p = out;
    putText(p, r.pilotName, 260);
    putText(p, r.campaignName, 260);
    putText(p, r.service, 260);
    putText(p, r.unitName, 260);
    putText(p, r.aircraftType, 128);
    putInt(p, r.hasPilotId);
    putInt(p, r.pilotId);
    // Stored as zeros whatever the record holds; the decoder likewise skips these bytes and clears
    // the field.
    std::memset(p, 0, sizeof r.reserved);
    p += sizeof r.reserved;
    putInt(p, r.difficulty);
    putInt(p, r.length);
    putInt(p, r.aircraftSupply);
    putInt(p, r.weaponSupply);
    putInt(p, r.date.year);
    putInt(p, r.date.month);
    putInt(p, r.date.day);
    putInt(p, r.missionsFlown);
}

void campaignStartRecordDecode(const uint8_t* in, CampaignStartRecord& r) {
    const uint8_t* p = in;
    getText(p, r.pilotName, 260);
    getText(p, r.campaignName, 260);
    getText(p, r.service, 260);
    getText(p, r.unitName, 260);
    getText(p, r.aircraftType, 128);
    r.hasPilotId = getInt(p);
    r.pilotId = getInt(p);
    std::memset(r.reserved, 0, sizeof r.reserved);
    p += sizeof r.reserved;
    r.difficulty = getInt(p);
    r.length = getInt(p);
    r.aircraftSupply = getInt(p);
    r.weaponSupply = getInt(p);
    r.date.year = getInt(p);
    r.date.month = getInt(p);
    r.date.day = getInt(p);
    r.missionsFlown = getInt(p);
}
