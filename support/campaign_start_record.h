// The campaign start record on file: 1,332 bytes, little-endian, field by field.
#pragma once

#include <cstdint>

struct CampaignStartRecord;

inline constexpr int kCampaignStartRecordSize = 1332;

// Writes the record into 1,332 bytes (text fields NUL-terminated within their size).
void campaignStartRecordEncode(const CampaignStartRecord& record, uint8_t* out);
// Reads 1,332 bytes into the record; every text field ends with a NUL within its size.
void campaignStartRecordDecode(const uint8_t* in, CampaignStartRecord& record);
