// The weapon list, gun list and ballistic table codecs: one field list per record, walked by a
// reader or a writer, so that both keep the same offsets.
#include "objects/weaponlists/weapon_list_codec.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "objects/wire_bytes.h"

namespace {

// Reads fields into a record; texts end within their fields, run-time fields come out cleared.
class FieldIn {
public:
    // The size bounds the reader; the field calls return no result of their own, so the caller
    // asks ok() after the last one.
    explicit FieldIn(const uint8_t* bytes, size_t size) : r_(bytes, size) {}
    void i16(int16_t& v) { v = r_.i16(); }
    void i32(int32_t& v) { v = r_.i32(); }
    void u32(uint32_t& v) { v = r_.u32(); }
    // The needed-in-flight bit is dropped on reading as well as on writing, so a file that carries
    // it cannot set it.
    void flags(uint32_t& v) { v = r_.u32() & ~static_cast<uint32_t>(kWeaponNeededInFlight); }
    void f32(float& v) { v = r_.f32(); }
    void f32s(float* v, size_t n) {
        for (size_t i = 0; i < n; ++i) v[i] = r_.f32();
    }
    void text(char* t, size_t n) {
        r_.bytes(t, n);
        // Overwrites the last byte, so a field of 64 letters comes back as 63 and a terminator. n
        // must be at least 1.
        t[n - 1] = '\0';
    }
    // Spare bytes are stored and not dropped, so that writing the record again gives them back
    // unchanged.
    void skip(void* spare, size_t n) { r_.bytes(spare, n); }
    void runInt(int32_t& v) {
        // The value is read only to move past its four bytes; without that the fields after it
        // would shift.
        r_.i32();
        v = -1;
    }
    void runInt16(int16_t& v) {
        r_.i16();
        // The 16-bit run-time field clears to 0, while the 32-bit ones clear to -1.
        v = 0;
    }
    void runFloat(float& v) {
        r_.f32();
        v = 0.0f;
    }
    template <class T>
    void runPointer(T*& p) {
        // A pointer's slot in the file is four bytes, whatever the size of a pointer in the
        // running program.
        r_.u32();
        p = nullptr;
    }
    bool ok() const { return r_.ok(); }

private:
    WireReader r_;
};

// Writes a record's fields; run-time fields are written cleared.
class FieldOut {
public:
    // Takes no size: the caller must provide room for the whole record.
    explicit FieldOut(uint8_t* out) : w_(out) {}
    void i16(const int16_t& v) { w_.i16(v); }
    void i32(const int32_t& v) { w_.i32(v); }
    void u32(const uint32_t& v) { w_.u32(v); }
    // Masks a copy, so the record being written keeps its bit.
    void flags(const uint32_t& v) { w_.u32(v & ~static_cast<uint32_t>(kWeaponNeededInFlight)); }
    void f32(const float& v) { w_.f32(v); }
    void f32s(const float* v, size_t n) {
        for (size_t i = 0; i < n; ++i) w_.f32(v[i]);
    }
    void text(const char* t, size_t n) {
        // Up to the terminator, zeros after it (never bytes past the text's end).
        const size_t used = strnlen(t, n - 1);
        // A two-letter name in a 64-byte field gives 2 bytes and 62 zeros. A text with no
        // terminator is cut to n - 1 bytes, so at least one zero ends the field.
        w_.bytes(t, used);
        for (size_t i = used; i < n; ++i) w_.bytes("", 1);
    }
    void skip(const void* spare, size_t n) { w_.bytes(spare, n); }
    // The parameter is unused; it keeps the signature in step with the reader's, so one field list
    // serves both.
    void runInt(const int32_t&) { w_.i32(-1); }
    void runInt16(const int16_t&) { w_.i16(0); }
    void runFloat(const float&) { w_.f32(0.0f); }
    template <class T>
    void runPointer(T* const&) {
        w_.u32(0);
    }

private:
    WireWriter w_;
};

// The 480 bytes that open the records of all classes. The order of the calls is the file layout:
// moving, adding or resizing a field shifts all that follow, for reader and writer alike. The
// sizeof arguments rely on the texts being arrays and not pointers.
template <class Io, class R>
void headFields(Io& io, R& r) {
    io.text(r.name, sizeof r.name);
    io.text(r.fullName, sizeof r.fullName);
    io.text(r.nation, sizeof r.nation);
    io.i16(r.exported);
    io.i16(r.stock);
    io.i16(r.serviceStartYear);
    io.i16(r.serviceEndYear);
    io.i16(r.exportStartYear);
    io.i16(r.stockVariation);
    io.f32(r.releaseInterval);
    io.text(r.modelName, sizeof r.modelName);
    io.runInt(r.modelIndex);
    // Lies at offset 340. On reading this takes what the file says; decodeWeaponRecord() then
    // replaces it with the class that chose the layout.
    io.i32(r.weaponClass);
    io.i32(r.storeKind);
    io.flags(r.flags);  // the needed-in-flight bit is the flight's
    io.i32(r.attachmentMask);
    io.runFloat(r.firingInterval);
    io.f32(r.mass);
    io.runFloat(r.currentMass);
    io.f32(r.diameter);
    io.f32(r.length);
    io.f32(r.reliability);
    io.f32(r.dragArea);
    io.f32(r.launchLoadLimit);
    io.f32(r.stability);
    io.f32(r.damping);
    io.f32(r.spare396);
    io.runInt(r.objectType);
    io.runInt(r.objectGroup);
    io.runFloat(r.value);
    io.text(r.hitEffectSetName, sizeof r.hitEffectSetName);
    io.runPointer(r.hitEffects);
}

// Covers offsets 480 to 571. Warhead and seeker have their own template parameters so that they
// can be const when writing and not when reading.
template <class Io, class W, class S>
void guidedFields(Io& io, W& w, S& s) {
    io.i32(w.kind);
    io.f32(w.explosiveMass);
    io.f32(w.fuzeDistance);
    io.f32(w.blastRadius);
    io.i32(w.submunitions);
    io.f32(w.dispersion);
    io.i32(s.seekerType);
    io.f32(s.probability);
    io.f32(s.guidanceDelay);
    io.f32(s.maxLoadFactor);
    io.f32(s.manoeuvreValue);
    io.f32(s.acquisitionCone);
    io.f32(s.gimbalCone);
    io.f32(s.angle);
    io.f32(s.range);
    io.f32(s.acquisitionScale);
    io.f32(s.valuePercent);
    // The two cosines and the squared angle take up offsets 548 to 559 in the file, but their
    // values there are ignored.
    io.runFloat(s.acquisitionCosine);
    io.runFloat(s.gimbalCosine);
    io.runFloat(s.angleSquared);
    io.i32(s.launchAnimation);
    io.f32(s.launchAnimationTime);
    io.f32(s.launchAnimationDelay);
}

// Follows the guided fields from offset 572, for missiles only.
template <class Io, class M>
void motorFields(Io& io, M& m) {
    io.f32(m.minLaunchRange);
    io.f32(m.maxLaunchRange);
    io.f32(m.maxFlightTime);
    io.f32(m.counterCountermeasures);
    io.f32(m.clutterRejection);
    io.u32(m.seekerFlags);
    io.f32(m.ignitionDelay);
    io.f32(m.burnTime);
    io.f32(m.thrust);
    io.text(m.trailEffect, sizeof m.trailEffect);
    io.text(m.trailSound, sizeof m.trailSound);
    // The effect and sound names are kept, while the ids beside them are run-time values and come
    // out as -1.
    io.runInt(m.trailEffectId);
    io.runInt(m.trailSoundId);
    io.text(m.burnEffect, sizeof m.burnEffect);
    io.text(m.motorSound, sizeof m.motorSound);
    io.text(m.boosterNode, sizeof m.boosterNode);
    io.runInt(m.burnEffectId);
    io.runInt(m.motorSoundId);
    io.runInt(m.boosterNodeIndex);
    // Spare bytes from 948 up to the nozzle position at 1092.
    io.skip(m.spare948, sizeof m.spare948);
    io.f32s(m.nozzlePosition, 3);
    io.skip(m.spare1104, sizeof m.spare1104);
}

template <class Io, class D>
void dispenserFields(Io& io, D& d) {
    io.text(d.carriedName, sizeof d.carriedName);
    io.runInt(d.carriedIndex);
    io.runPointer(d.carried);
    io.i32(d.carriedCount);
    io.f32(d.firingRate);
    io.i32(d.spare560);
    io.text(d.firstNode, sizeof d.firstNode);
    io.text(d.secondNode, sizeof d.secondNode);
    io.runInt(d.firstNodeIndex);
    io.runInt(d.secondNodeIndex);
    // Walks the 32 rows of three as one run of 96 floats.
    io.f32s(&d.positions[0][0], 32 * 3);
    io.text(d.effectName, sizeof d.effectName);
    io.runInt(d.effectId);
    io.i32(d.spare1152);
}

template <class Io, class G>
void gunPodFields(Io& io, G& g) {
    io.text(g.gunName, sizeof g.gunName);
    io.runInt(g.gunIndex);
    io.runPointer(g.gun);
    // Two 16-bit fields together fill four bytes, so the floats after them stay on a 4-byte
    // boundary.
    io.i16(g.ammo);
    io.i16(g.ejectShells);
    io.f32s(g.muzzlePosition, 3);
    io.f32s(g.firingDirection, 3);
    io.f32s(g.lightPosition, 3);
    io.f32s(g.ejectPosition, 3);
    io.f32s(g.ejectVelocity, 3);
    io.i32(g.spare616);
}

template <class Io, class P>
void systemPodFields(Io& io, P& p) {
    io.i32(p.podKind);
    io.i32(p.jammerStrength);
    io.i16(p.flareCount);
    io.i16(p.chaffCount);
    io.f32s(p.ejectPosition, 3);
    // The pair lies at 504 and 508, with the single value next to it at 512.
    io.i32(p.dispenserValues[0]);
    io.i32(p.dispenserValues[1]);
    io.i32(p.dispenserValue);
    io.skip(p.spare516, sizeof p.spare516);
}

// decodeWeaponList() divides by this class's size as the smallest of all; growing it past another
// class would make the reservation there too low.
template <class Io, class T>
void tankFields(Io& io, T& t) {
    io.f32(t.contentMass);
    io.i32(t.secondModel);
    io.text(t.secondModelName, sizeof t.secondModelName);
    io.runInt(t.secondModelIndex);
}

template <class Io, class K>
void rackFields(Io& io, K& k) {
    io.i32(k.spare480);
    io.i32(k.mountCount);
    io.f32(k.maxStoreMass);
    io.skip(k.spare492, sizeof k.spare492);
    // All six mounts are read and written whatever mountCount says, so the record size does not
    // depend on it.
    io.f32s(&k.mountPositions[0][0], 6 * 3);
    io.f32s(&k.mountAngles[0][0], 6 * 3);
}

// The class is passed in and not taken from the record, because reading the head overwrites the
// record's own class field with the file's.
template <class Io, class R>
void recordFields(Io& io, R& r, int32_t weaponClass) {
    headFields(io, r);
    switch (weaponClass) {
    case kWeaponUnpowered: guidedFields(io, r.guided.warhead, r.guided.seeker); break;
    case kWeaponMissile:
        guidedFields(io, r.guided.warhead, r.guided.seeker);
        motorFields(io, r.guided.motor);
        break;
    case kWeaponDispenser: dispenserFields(io, r.dispenser); break;
    case kWeaponGunPod: gunPodFields(io, r.gunPod); break;
    case kWeaponSystemPod: systemPodFields(io, r.systemPod); break;
    case kWeaponTank: tankFields(io, r.tank); break;
    // Anything not named above is laid out as a rack, so callers limit the class before they get
    // here.
    default: rackFields(io, r.rack); break;
    }
}

// The 564 bytes of a gun record, in file order. As with the weapons, this one list fixes the
// offsets for both directions.
template <class Io, class R>
void gunFields(Io& io, R& g) {
    io.text(g.name, sizeof g.name);
    io.text(g.fullName, sizeof g.fullName);
    io.f32(g.shotInterval);
    io.u32(g.flags);
    io.f32(g.muzzleVelocity);
    io.f32(g.roundMass);
    io.f32(g.explosiveMass);
    io.f32(g.accuracy);
    io.f32(g.flashTime);
    io.f32(g.dragFactor);
    io.f32(g.timeFactor);
    io.f32(g.blastRadius);
    io.f32(g.shellCaseSize);
    io.runInt(g.objectType);
    io.runInt(g.objectGroup);
    io.text(g.firingEffect, sizeof g.firingEffect);
    io.text(g.firingSound, sizeof g.firingSound);
    io.runInt(g.firingEffectId);
    io.runInt(g.firingSoundId);
    // This 16-bit field and the next share the four bytes at 380; the first is cleared and the
    // second is real file data.
    io.runInt16(g.firingSoundLooped);
    io.i16(g.flashLight);
    io.f32s(g.flashColor, 3);
    io.f32(g.flashRange);
    io.f32(g.spare400);
    io.text(g.tracerTexture, sizeof g.tracerTexture);
    io.runPointer(g.tracerSet);
    io.f32(g.tracerWidth);
    io.f32(g.tracerGrowth);
    io.f32(g.streakFactor);
    io.f32(g.tracerVisibleDistance);
    io.f32(g.streakVisibleDistance);
    io.text(g.hitEffectSetName, sizeof g.hitEffectSetName);
    // The slot at 556, written as 0 and read back as null.
    io.runPointer(g.hitEffects);
    io.i32(g.spare560);
}

// Gives 0 when fewer than four bytes are there, so an empty file and a list with no records look
// the same to the callers.
int32_t readCount(const uint8_t* bytes, size_t size) {
    WireReader r(bytes, size);
    const int32_t n = r.i32();
    return r.ok() ? n : 0;
}

}  // namespace

// The caller must have all the bytes of this class's record ready, since no size is passed to
// check against. A class outside the range returns false and leaves out untouched.
bool decodeWeaponRecord(int32_t weaponClass, const uint8_t* bytes, WeaponRecord& out) {
    if (weaponClass < 0 || weaponClass >= kWeaponClassCount) return false;
    // Zeroes the parts this class does not read. The motor of an unpowered weapon therefore holds
    // zeros throughout, ids included, and not the -1 that a missile's ids get.
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    FieldIn in(bytes, static_cast<size_t>(kWeaponRecordFileSize[weaponClass]));
    recordFields(in, out, weaponClass);
    // The class word before the record chose its layout; a class field inside the record that
    // disagrees would send the flight code down another class's branch of the union.
    out.weaponClass = weaponClass;
    return in.ok();
}

// out must have room for kWeaponRecordFileSize of the class used.
void encodeWeaponRecord(const WeaponRecord& record, uint8_t* out) {
    FieldOut o(out);
    int32_t weaponClass = record.weaponClass;
    // A class outside the range is written in the rack layout, the same choice that
    // encodeWeaponList() makes for the size and the class word.
    if (weaponClass < 0 || weaponClass >= kWeaponClassCount) weaponClass = kWeaponRack;
    recordFields(o, record, weaponClass);
}

// Reads records until the count is reached or one fails. Those before the fault stay in the
// result, and failedRecord counts from 1.
WeaponListRead decodeWeaponList(const uint8_t* bytes, size_t size) {
    WeaponListRead result;
    const int32_t n = readCount(bytes, size);
    if (n <= 0) return result;
    size_t at = 4;
    // Each record needs at least its class word and the smallest class.
    const size_t fits = (size - 4) / (4 + static_cast<size_t>(kWeaponRecordFileSize[kWeaponTank]));
    // A count of 0x7fffffff in a short file must not reserve that much, so the reservation stops
    // at what the bytes could hold. A positive count also means that four bytes were read, so size
    // - 4 cannot wrap.
    result.records.reserve(static_cast<size_t>(n) < fits ? static_cast<size_t>(n) : fits);
    for (int32_t k = 1; k <= n; ++k) {
        // at never passes size, since each advance is checked first; that keeps this unsigned
        // difference from wrapping.
        if (size - at < 4) {
            result.end = ListReadEnd::kShortRecord;
            result.failedRecord = k;
            break;
        }
        // The four bytes were checked just above, so a 0 here is a real class 0 and not a short
        // read.
        const int32_t weaponClass = readCount(bytes + at, 4);
        at += 4;
        if (weaponClass < 0 || weaponClass >= kWeaponClassCount) {
            result.end = ListReadEnd::kBadClass;
            result.failedRecord = k;
            break;
        }
        const auto recordSize = static_cast<size_t>(kWeaponRecordFileSize[weaponClass]);
        if (size - at < recordSize) {
            result.end = ListReadEnd::kShortRecord;
            result.failedRecord = k;
            break;
        }
        auto record = std::make_unique<WeaponRecord>();
        // The result is not looked at, because class and length have both been checked by now.
        decodeWeaponRecord(weaponClass, bytes + at, *record);
        at += recordSize;
        result.records.push_back(std::move(record));
    }
    return result;
}

// Works in two passes, sizes first and then bytes, because the writers do not check for room. The
// pointers must not be null.
std::vector<uint8_t> encodeWeaponList(const std::vector<const WeaponRecord*>& records) {
    size_t total = 4;
    for (const WeaponRecord* r : records) {
        const int32_t c = r->weaponClass >= 0 && r->weaponClass < kWeaponClassCount ? r->weaponClass : 6;
        total += 4 + static_cast<size_t>(kWeaponRecordFileSize[c]);
    }
    std::vector<uint8_t> out(total);
    WireWriter(out.data()).i32(static_cast<int32_t>(records.size()));
    size_t at = 4;
    for (const WeaponRecord* r : records) {
        // Must pick the same class as the sizing loop and as encodeWeaponRecord(), or the records
        // would overlap or run past the end.
        const int32_t c = r->weaponClass >= 0 && r->weaponClass < kWeaponClassCount ? r->weaponClass : 6;
        WireWriter(out.data() + at).i32(c);
        encodeWeaponRecord(*r, out.data() + at + 4);
        at += 4 + static_cast<size_t>(kWeaponRecordFileSize[c]);
    }
    return out;
}

bool decodeGunRecord(const uint8_t* bytes, size_t size, GunRecord& out) {
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    // Capped at one record, so the caller may pass all the bytes it has left; fewer than 564 make
    // ok() return false.
    FieldIn in(bytes, size < static_cast<size_t>(kGunRecordFileSize) ? size : kGunRecordFileSize);
    gunFields(in, out);
    return in.ok();
}

void encodeGunRecord(const GunRecord& record, uint8_t* out) {
    FieldOut o(out);
    gunFields(o, record);
}

// Gun records carry no class word and have one fixed size, so a short record is the only fault.
// failedRecord is the index from 0.
GunListRead decodeGunList(const uint8_t* bytes, size_t size) {
    GunListRead result;
    const int32_t n = readCount(bytes, size);
    if (n <= 0) return result;
    size_t at = 4;
    const size_t fits = (size - 4) / static_cast<size_t>(kGunRecordFileSize);
    result.records.reserve(static_cast<size_t>(n) < fits ? static_cast<size_t>(n) : fits);
    for (int32_t k = 0; k < n; ++k) {
        if (size - at < static_cast<size_t>(kGunRecordFileSize)) {
            result.end = ListReadEnd::kShortRecord;
            result.failedRecord = k;
            break;
        }
        auto record = std::make_unique<GunRecord>();
        decodeGunRecord(bytes + at, kGunRecordFileSize, *record);
        at += kGunRecordFileSize;
        result.records.push_back(std::move(record));
    }
    return result;
}

std::vector<uint8_t> encodeGunList(const std::vector<const GunRecord*>& records) {
    std::vector<uint8_t> out(4 + records.size() * kGunRecordFileSize);
    WireWriter w(out.data());
    w.i32(static_cast<int32_t>(records.size()));
    // Record i starts at 4 + i * 564, so the second one is at byte 568.
    for (size_t i = 0; i < records.size(); ++i)
        encodeGunRecord(*records[i], out.data() + 4 + i * kGunRecordFileSize);
    return out;
}

// The checks run from count to step to upper limit to length, and the first that fails decides the
// answer: a count above the limit in a short file is kTooLarge and not kShort.
BallisticReadEnd decodeBallisticTable(const uint8_t* bytes, size_t size, BallisticTable& out) {
    // Resets the caller's table first, so a refusal leaves no values of an earlier one behind.
    out = BallisticTable{};
    WireReader r(bytes, size);
    const int32_t n = r.i32();
    if (!r.ok() || n < 1) return BallisticReadEnd::kBadCount;
    const float step = r.f32();
    const float start = r.f32();
    // The negated comparison turns away NaN as well as zero and negative steps; isfinite is there
    // for infinity.
    if (!r.ok() || !(step > 0.0f) || !std::isfinite(step)) return BallisticReadEnd::kBadStep;
    if (n > kBallisticMaxCount) return BallisticReadEnd::kTooLarge;
    // Dividing the bytes left avoids multiplying the count from the file; 10 bytes left hold 2
    // whole values, too few for a count of 3.
    if (r.left() / 4 < static_cast<size_t>(n)) return BallisticReadEnd::kShort;
    out.values.resize(static_cast<size_t>(n));
    for (float& v : out.values) v = r.f32();
    // Count, step and start are filled in only after all checks have passed.
    out.count = n;
    out.step = step;
    out.start = start;
    return BallisticReadEnd::kComplete;
}

std::vector<uint8_t> encodeBallisticTable(const BallisticTable& table) {
    std::vector<uint8_t> out(12 + table.values.size() * 4);
    WireWriter w(out.data());
    // The count comes from the values and not from table.count, so the head always agrees with
    // what follows it.
    w.i32(static_cast<int32_t>(table.values.size()));
    w.f32(table.step);
    w.f32(table.start);
    for (float v : table.values) w.f32(v);
    return out;
}
