// The theatre state snapshot and the squadron roster in a campaign save.
#include "missions/core/savedstate/saved_state.h"

#include <cstring>
#include <string>
#include <vector>

#include "missions/core/roster/squadron_pilot.h"
#include "missions/core/roster/squadron_roster.h"
#include "missions/core/target_area_model.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"

namespace {

// The low byte goes first whatever the machine's own order, so a save reads the same everywhere.
// Going through the unsigned type gives negative values a defined bit pattern: -2 is 0xFFFE and is
// stored as FE FF.
void put16(std::string& out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}
void put32(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
}
// Reverses put16: FE FF is joined to 0xFFFE and comes back as -2. The caller has to make sure that
// two bytes are there.
int16_t get16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }
int32_t get32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Returns 1 when the whole buffer was written and 0 otherwise. After a short write the bytes
// already written stay in the file, so the caller has to treat that save as incomplete.
int writeAll(int32_t file, const std::string& bytes) {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr || file == -1) return 0;
    if (bytes.empty()) return 1;
    const int32_t wrote = fmg->fmgWriteFile(file, bytes.data(), static_cast<int32_t>(bytes.size()));
    if (wrote != static_cast<int32_t>(bytes.size())) {
        dbgPrint("...a saved state record could not be written whole (%d of %d bytes)", wrote,
                 static_cast<int>(bytes.size()));
        return 0;
    }
    return 1;
}

// Reads exactly size bytes; false on a short read.
bool readExactly(int32_t file, void* out, int32_t size) {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr || file == -1) return false;
    // A size of 0 succeeds without a read, so empty lists need no special case and the null data
    // pointer of an empty vector is not passed on.
    return size == 0 || fmg->fmgReadFile(file, out, size) == size;
}

// The bytes between the file's position and its end (0 when the file cannot tell).
int64_t bytesLeft(int32_t file) {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr || file == -1) return 0;
    // The third argument picks the origin: 1 the current position, 2 the end, 0 the start. Moving
    // by 0 just reports where the file stands. The old position is restored before the results are
    // judged, since the caller goes on reading from there.
    const int32_t here = fmg->fmgSeekFile(file, 0, 1);
    const int32_t end = fmg->fmgSeekFile(file, 0, 2);
    fmg->fmgSeekFile(file, here, 0);
    return here >= 0 && end >= here ? static_cast<int64_t>(end) - here : 0;
}

// A count read from the file, checked against the bytes that follow and a limit.
bool readCount(int32_t file, int32_t recordBytes, int64_t limit, int32_t* out, const char* what) {
    uint8_t b[4];
    if (!readExactly(file, b, 4)) return false;
    const int32_t n = get32(b);
    // The count's own four bytes are already consumed, so what is left is what the records may
    // use: with records of 12 bytes a count of 3 needs 36 more. The product is formed in 64 bits
    // because a huge count would overflow 32. Checking here keeps a damaged count from causing a
    // huge allocation.
    if (n < 0 || n > limit || static_cast<int64_t>(n) * recordBytes > bytesLeft(file)) {
        dbgPrint("...a saved state holds %d %s: refused", n, what);
        return false;
    }
    *out = n;
    return true;
}

void putText(std::string& out, const char* text, size_t size) {
    // The length is limited to the field, so an unterminated name is read no further than its end.
    // What lies behind the first NUL is replaced by zeros and does not reach the save.
    std::string field(text, strnlen(text, size));
    field.resize(size, '\0');
    out += field;
}
// A name field: the text up to its first NUL, ended within the field; the rest of the field cleared.
void getText(char* out, const uint8_t* p, size_t size) {
    // One byte is held back for the terminator, so size must be at least 1. A 64-byte field filled
    // to the end is saved whole by putText but comes back with 63 characters.
    const size_t n = strnlen(reinterpret_cast<const char*>(p), size - 1);
    std::memset(out, 0, size);
    std::memcpy(out, p, n);
}

}  // namespace

// Stores the number of areas, three 32-bit values per area, the number of targets, then four
// 16-bit values per target. tamReadState relies on this order and these widths, so both have to
// change together. Everything is gathered in memory first and handed over in one write.
int tamWriteState(const TargetModelSnapshot& snapshot, int32_t file) {
    std::string bytes;
    put32(bytes, snapshot.areas.count());
    for (int32_t i = 0; i < snapshot.areas.count(); ++i) {
        const AreaStateEntry& a = *snapshot.areas.record(i);
        put32(bytes, a.active);
        put32(bytes, a.alignment);
        put32(bytes, a.age);
    }
    put32(bytes, snapshot.targets.count());
    for (int32_t i = 0; i < snapshot.targets.count(); ++i) {
        const TargetStateEntry& t = *snapshot.targets.record(i);
        put16(bytes, t.active);
        put16(bytes, t.detection);
        put16(bytes, t.damage);
        put16(bytes, t.repairProgress);
    }
    return writeAll(file, bytes);
}

int tamReadState(TargetModelSnapshot& snapshot, int32_t file, const TargetAreaModel* model) {
    // With a model the snapshot may not hold more areas or targets than the model does. Without
    // one, the limit is the largest 32-bit count and the remaining file size does the checking.
    const int64_t areaLimit = model != nullptr ? model->areas.count() : INT32_MAX;
    const int64_t targetLimit = model != nullptr ? model->pool.count() : INT32_MAX;
    int32_t n = 0;
    if (!readCount(file, kAreaStateBytes, areaLimit, &n, "areas")) return 0;
    std::vector<uint8_t> areaBytes(static_cast<size_t>(n) * kAreaStateBytes);
    if (!readExactly(file, areaBytes.data(), static_cast<int32_t>(areaBytes.size()))) return 0;
    int32_t m = 0;
    // The second count can be checked only after the area bytes are consumed, as it is measured
    // against what follows it. Up to the end of the target read, a failure leaves the snapshot as
    // it was.
    if (!readCount(file, kTargetStateBytes, targetLimit, &m, "targets")) return 0;
    std::vector<uint8_t> targetBytes(static_cast<size_t>(m) * kTargetStateBytes);
    if (!readExactly(file, targetBytes.data(), static_cast<int32_t>(targetBytes.size()))) return 0;
    // Everything read: the snapshot takes it.
    snapshot.areas.blockArrayFree();
    snapshot.targets.blockArrayFree();
    // Zero counts skip the allocation and leave that array empty. If either allocation fails both
    // arrays are freed, so the snapshot ends up empty and not half filled; its old content is gone
    // by then.
    if ((n > 0 && !snapshot.areas.blockArrayAlloc(n)) || (m > 0 && !snapshot.targets.blockArrayAlloc(m))) {
        snapshot.areas.blockArrayFree();
        snapshot.targets.blockArrayFree();
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p = areaBytes.data() + static_cast<size_t>(i) * kAreaStateBytes;
        *snapshot.areas.record(i) = AreaStateEntry{get32(p), get32(p + 4), get32(p + 8)};
    }
    for (int32_t i = 0; i < m; ++i) {
        const uint8_t* p = targetBytes.data() + static_cast<size_t>(i) * kTargetStateBytes;
        *snapshot.targets.record(i) = TargetStateEntry{get16(p), get16(p + 2), get16(p + 4), get16(p + 6)};
    }
    return 1;
}

int rosterWriteRecords(const SquadronRoster& roster, int32_t file) {
    std::string bytes;
    put32(bytes, static_cast<int32_t>(roster.pilots.size()));
    for (const SquadronPilot* pilot : roster.pilots) {
        const SquadronPilotRecord& r = pilot->record;
        // The order of this list is the file's layout and has to match the field list in
        // rosterReadRecords. The reserved values are written too, so they survive a load and save.
        for (int16_t v : {r.rank, r.female, r.missionsFlown, r.flightHours, r.airKills, r.groundKills,
                          r.status, r.reserved14, r.fatigue})
            put16(bytes, v);
        bytes.append(reinterpret_cast<const char*>(r.reserved18), sizeof r.reserved18);
        putText(bytes, r.nationName, sizeof r.nationName);
        putText(bytes, r.lastName, sizeof r.lastName);
        putText(bytes, r.firstName, sizeof r.firstName);
    }
    return writeAll(file, bytes);
}

// The whole block is read before the roster is cleared, so a refused count or a short read returns
// 0 with the present pilots untouched.
int rosterReadRecords(SquadronRoster& roster, int32_t file, NationList* nations) {
    int32_t count = 0;
    if (!readCount(file, kPilotRecordBytes, kMaxRosterPilots, &count, "roster pilots")) return 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * kPilotRecordBytes);
    if (!readExactly(file, bytes.data(), static_cast<int32_t>(bytes.size()))) return 0;
    roster.rosterClear();
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes.data() + static_cast<size_t>(i) * kPilotRecordBytes;
        SquadronPilotRecord r{};
        int16_t* fields[] = {&r.rank,        &r.female, &r.missionsFlown, &r.flightHours, &r.airKills,
                             &r.groundKills, &r.status, &r.reserved14,    &r.fatigue};
        // p moves on with every field and stands at the reserved bytes after these nine values, 18
        // bytes into the record.
        for (int16_t* f : fields) {
            *f = get16(p);
            p += 2;
        }
        std::memcpy(r.reserved18, p, sizeof r.reserved18);
        p += sizeof r.reserved18;
        getText(r.nationName, p, sizeof r.nationName);
        // p stays at the start of the names here, and the offsets 64 and 128 assume fields of 64
        // bytes. The writer uses the fields' real sizes, so a changed name length would need new
        // offsets here.
        getText(r.lastName, p + 64, sizeof r.lastName);
        getText(r.firstName, p + 128, sizeof r.firstName);
        // The pilot's nation is looked up again from the saved name, and is null without a nation
        // list. Skill, morale and the place in the flight are not in the record, so a loaded pilot
        // has the constructor's values: level Ace, 100 points, morale 100 and no place.
        roster.pilots.push_back(new SquadronPilot(r, nations));
    }
    return 1;
}
