// The binary weapon list (int32 count, then per weapon an int32 class word and the record of that
// class's size) and the binary gun list (int32 count, then 564-byte gun records) read and written
// field by field, little-endian, at the offsets of support/interfaces/weapon_types.h and
// gun_types.h; and the ballistic table file (int32 count, float step, float start, the values).
// A decoded record has every text ended within its field and every run-time field cleared
// (indices -1, pointers null, the needed-in-flight flag off), whatever the file held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/interfaces/gun_types.h"
#include "support/interfaces/weapon_types.h"

// How a list read ended.
enum class ListReadEnd {
    kComplete,     // every record the count announced
    kShortRecord,  // a record (or its class word) cut short by the end of the bytes
    kBadClass,     // a class word outside 0 to 6
};

struct WeaponListRead {
    std::vector<std::unique_ptr<WeaponRecord>> records;
    ListReadEnd end = ListReadEnd::kComplete;
    int32_t failedRecord = 0;  // 1-based number of the record that failed (0 when complete)
};

struct GunListRead {
    std::vector<std::unique_ptr<GunRecord>> records;
    ListReadEnd end = ListReadEnd::kComplete;
    int32_t failedRecord = 0;  // 0-based index of the gun that failed
};

// One record of the class from exactly kWeaponRecordFileSize[class] bytes (false for a class
// outside 0 to 6). The record is zeroed first.
bool decodeWeaponRecord(int32_t weaponClass, const uint8_t* bytes, WeaponRecord& out);
// Writes the record's class's size of bytes; run-time fields are written cleared.
void encodeWeaponRecord(const WeaponRecord& record, uint8_t* out);
// A negative count reads nothing; a count larger than the bytes can hold only reserves what they
// can (the read then stops as for a short record).
WeaponListRead decodeWeaponList(const uint8_t* bytes, size_t size);
std::vector<uint8_t> encodeWeaponList(const std::vector<const WeaponRecord*>& records);

bool decodeGunRecord(const uint8_t* bytes, size_t size, GunRecord& out);
void encodeGunRecord(const GunRecord& record, uint8_t* out);
GunListRead decodeGunList(const uint8_t* bytes, size_t size);
std::vector<uint8_t> encodeGunList(const std::vector<const GunRecord*>& records);

// The ballistic table file.
struct BallisticTable {
    int32_t count = 0;
    float step = 0.0f;
    float start = 0.0f;
    std::vector<float> values;
};
enum class BallisticReadEnd {
    kComplete,
    kBadCount,  // a count below 1 (or no count at all)
    kBadStep,   // a step of 0 or less (or not a number)
    kTooLarge,  // more values than a table may hold
    kShort,     // fewer values than the count
};
inline constexpr int32_t kBallisticMaxCount = 1 << 20;
BallisticReadEnd decodeBallisticTable(const uint8_t* bytes, size_t size, BallisticTable& out);
std::vector<uint8_t> encodeBallisticTable(const BallisticTable& table);
