/*
 * Converts aircraft type data to fixed-size records and moves them to and from a file in the cache
 * folder. Writing goes from the type list through a record to its encoded bytes, one type at a
 * time after the count. Reading loads the whole file, then parses as many complete records as both
 * the stated count and the bytes received allow. The file manager comes from the module globals,
 * and without it reading and writing both fail.
 */
#include "menus/netsetup/aircraft_list_file.h"

#include <cstring>

#include "missions/netplay/wire.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kNameOffset = 0;
constexpr int kFullNameOffset = 64;
constexpr int kFirstYearOffset = 192;
constexpr int kLastYearOffset = 196;
constexpr int kRolesOffset = 200;
// Changing an offset or a name length without the others stops the build here instead of shifting
// the file layout: 200 + 4 must give 204, 64 - 0 the short name and 192 - 64 the full name.
static_assert(kRolesOffset + 4 == kAircraftListRecordSize);
static_assert(sizeof(AircraftListRecord::shortName) == kFullNameOffset - kNameOffset);
static_assert(sizeof(AircraftListRecord::fullName) == kFirstYearOffset - kFullNameOffset);

constexpr int kRoleBits = 32;

void copyField(char* out, int size, const uint8_t* in) {
    std::memcpy(out, in, static_cast<size_t>(size));
    // The incoming field may fill all its bytes without a terminator, so the last byte is
    // overwritten: a 64-byte short name keeps at most 63 characters.
    out[size - 1] = 0;
}

}  // namespace

void aircraftListEncode(const AircraftListRecord& record, uint8_t out[kAircraftListRecordSize]) {
    // Zeroing first gives the unused tail of each name a fixed content, so no leftover memory
    // reaches the file. The name copies below stop one byte short of the field, which leaves the
    // terminator in place.
    std::memset(out, 0, kAircraftListRecordSize);
    std::memcpy(out + kNameOffset, record.shortName, strnlen(record.shortName, sizeof record.shortName - 1));
    std::memcpy(out + kFullNameOffset, record.fullName, strnlen(record.fullName, sizeof record.fullName - 1));
    mpwire::putI32(out + kFirstYearOffset, record.firstYear);
    mpwire::putI32(out + kLastYearOffset, record.lastYear);
    mpwire::putI32(out + kRolesOffset, record.roles);
}

void aircraftListDecode(const uint8_t in[kAircraftListRecordSize], AircraftListRecord* record) {
    copyField(record->shortName, sizeof record->shortName, in + kNameOffset);
    copyField(record->fullName, sizeof record->fullName, in + kFullNameOffset);
    record->firstYear = mpwire::getI32(in + kFirstYearOffset);
    record->lastYear = mpwire::getI32(in + kLastYearOffset);
    record->roles = mpwire::getI32(in + kRolesOffset);
}

bool aircraftHasSecondServicePeriod(const AircraftMissionData& m) { return m.exportAvailability > 0; }

AircraftListRecord aircraftListRecordOf(ObjectTypeList* types, int32_t type) {
    AircraftListRecord r;
    // Without a type list the record keeps its defaults: empty names, years 0 and no roles.
    if (types == nullptr) return r;
    strCopy(r.shortName, types->getTypeName(type), sizeof r.shortName);
    strCopy(r.fullName, types->getTypeFullName(type), sizeof r.fullName);
    AircraftTypeRecord* record = nullptr;
    if (types->getType(type, &record) && record != nullptr) {
        const AircraftMissionData& m = record->missionData;
        r.firstYear = m.serviceStartYear;
        r.lastYear = m.serviceEndYear;
        // The two periods merge into one span, and a gap between them is not kept: service 1958 to
        // 1970 with export 1975 to 1990 gives 1958 to 1990.
        if (aircraftHasSecondServicePeriod(m)) {
            if (m.exportStartYear < r.firstYear) r.firstYear = m.exportStartYear;
            if (m.exportEndYear > r.lastYear) r.lastYear = m.exportEndYear;
        }
    }
    // The shift is done unsigned because role 31 lands in the sign bit of the int32 field.
    for (int k = 0; k < kRoleBits; ++k)
        if (types->hasRole(type, k, 0) != 0) r.roles |= static_cast<int32_t>(1u << k);
    return r;
}

bool aircraftListPath(char* out, int size) {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr || size <= 0) return false;
    char folder[260] = {};
    fmg->fmgGetCacheFolder(folder, sizeof folder);
    // An empty joined path is the sign of failure, so its first character decides the result.
    return pathJoin(folder, kAircraftListFileName, out, size)[0] != 0;
}

int aircraftListWrite(ObjectTypeList* types) {
    FmgInterface* fmg = moduleGlobals().fmg;
    char path[260];
    if (fmg == nullptr || types == nullptr || !aircraftListPath(path, sizeof path)) return 0;
    const int32_t handle = fmg->fmgCreateFile(path);
    if (handle == -1) {
        dbgPrint("Network setup: the aircraft list %s cannot be created", path);
        return 0;
    }
    // A negative type count is written as 0, which gives a file of four bytes.
    const int32_t count = types->getTypeCount() > 0 ? types->getTypeCount() : 0;
    uint8_t head[4];
    mpwire::putI32(head, count);
    bool ok = fmg->fmgWriteFile(handle, head, sizeof head) == static_cast<int32_t>(sizeof head);
    // The first short write ends the loop through ok; the handle is closed on that way out too.
    for (int32_t type = 0; ok && type < count; ++type) {
        uint8_t bytes[kAircraftListRecordSize];
        aircraftListEncode(aircraftListRecordOf(types, type), bytes);
        ok = fmg->fmgWriteFile(handle, bytes, kAircraftListRecordSize) == kAircraftListRecordSize;
    }
    fmg->fmgCloseFile(handle);
    if (ok) dbgPrint("Network setup: aircraft list of %d types written", count);
    return ok ? 1 : 0;
}

bool aircraftListParse(const uint8_t* bytes, int32_t size, AircraftListContents* out) {
    out->records.clear();
    out->statedCount = 0;
    if (bytes == nullptr || size < 4) return false;
    out->statedCount = mpwire::getI32(bytes);
    // Only whole records count: 512 bytes hold the 4-byte count and 508 / 204 = 2 records, with
    // 100 bytes left over. If the file states 5, two records are read and statedCount stays 5, so
    // the caller can see the difference. A negative count reads no records but still returns true.
    const int32_t whole = (size - 4) / kAircraftListRecordSize;
    const int32_t count = out->statedCount < whole ? out->statedCount : whole;
    for (int32_t i = 0; i < count; ++i) {
        AircraftListRecord r;
        aircraftListDecode(bytes + 4 + static_cast<size_t>(i) * kAircraftListRecordSize, &r);
        out->records.push_back(r);
    }
    return true;
}

bool aircraftListRead(AircraftListContents* out) {
    out->records.clear();
    out->statedCount = 0;
    FmgInterface* fmg = moduleGlobals().fmg;
    char path[260];
    if (fmg == nullptr || !aircraftListPath(path, sizeof path)) return false;
    const int32_t size = fmg->fmgGetFileSize(path);
    const int32_t handle = fmg->fmgOpenFile(path, 0);
    if (handle == -1) return false;
    // An unknown or zero size gives an empty buffer, and the parse then fails for want of a count.
    // After a short read only the bytes really read are parsed, not the full buffer.
    std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
    const int32_t read = size > 0 ? fmg->fmgReadFile(handle, bytes.data(), size) : 0;
    fmg->fmgCloseFile(handle);
    return aircraftListParse(bytes.data(), read > 0 ? read : 0, out);
}
