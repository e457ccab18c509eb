/*
 * Turns the record an object was created from into the bytes that netCreateObject gives the other
 * machines. For aircraft and ground units a builder edits a local copy, so the caller's record
 * stays as it is, and encode writes its head, its tail and a closing NUL. The mpAnnounce functions
 * size a buffer with the matching size function, fill it and hand over just the bytes written. A
 * missile skips the encoder: its record goes out as it lies in memory, cut behind the name.
 */
#include "missions/netplay/net_announce.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "objects/create_params_codec.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_entry.h"
#include "support/strings.h"

namespace {

// The tail is what follows the common head in the record. encode finds it by stepping over the
// head from the record's start, so the head has to stay the first member.
constexpr int32_t kAircraftTail = static_cast<int32_t>(sizeof(AircraftRecord) - sizeof(ObjectCreateParams));
constexpr int32_t kGroundTail =
    static_cast<int32_t>(sizeof(GroundUnitCreateParams) - sizeof(ObjectCreateParams));

template <typename R>
int32_t encode(const R& copy, int32_t tail, uint8_t* out, int32_t outSize) {
    // Head, tail and the NUL must fit before anything is written. The encoder then gets outSize -
    // 1, which keeps one byte free for the NUL at out[n]; the returned count includes it.
    if (out == nullptr || outSize < kCreateParamsHeadSize + tail + 1) return 0;
    const int32_t n = createParamsEncode(
        copy.head, reinterpret_cast<const uint8_t*>(&copy) + sizeof copy.head, tail, out, outSize - 1);
    if (n == 0) return 0;
    out[n] = 0;
    return n + 1;
}

}  // namespace

int32_t mpAircraftCreationSize() { return kCreateParamsHeadSize + kAircraftTail + 1; }
int32_t mpGroundCreationSize() { return kCreateParamsHeadSize + kGroundTail + 1; }

int32_t mpAircraftCreationBytes(const AircraftRecord& record, const char* typeName, ObjectFlags removeFlags,
                                ObjectFlags addFlags, uint8_t* out, int32_t outSize) {
    AircraftRecord copy = record;
    // Removal comes first, so a flag named in both sets ends up set.
    copy.head.flags = (copy.head.flags & ~removeFlags) | addFlags;
    copy.head.creator = nullptr;
    copy.carrier = nullptr;
    copy.crew = nullptr;
    copy.formation = nullptr;
    copy.catapultIndex = 0;
    // The index and the name change together: with -1 there is no index to go by, and the type
    // rests on typeName. A null name becomes an empty one.
    copy.aircraftType = -1;
    copy.typeByName = 1;
    strCopy(copy.typeName, typeName != nullptr ? typeName : "", sizeof copy.typeName);
    return encode(copy, kAircraftTail, out, outSize);
}

int32_t mpGroundCreationBytes(const GroundUnitCreateParams& record, const char* typeName, uint8_t* out,
                              int32_t outSize) {
    GroundUnitCreateParams copy = record;
    copy.head.creator = nullptr;
    copy.crew = nullptr;
    copy.formation = nullptr;
    copy.groundType = -1;
    strCopy(copy.typeName, typeName != nullptr ? typeName : "", sizeof copy.typeName);
    return encode(copy, kGroundTail, out, outSize);
}

bool mpAnnounceAircraft(NetInterface& net, int32_t type, int32_t group, ObjectHandle handle,
                        const AircraftRecord& record, const char* typeName, ObjectFlags removeFlags,
                        ObjectFlags addFlags) {
    std::vector<uint8_t> bytes(static_cast<size_t>(mpAircraftCreationSize()));
    const int32_t n = mpAircraftCreationBytes(record, typeName, removeFlags, addFlags, bytes.data(),
                                              static_cast<int32_t>(bytes.size()));
    // The buffer has exactly the size the builder asks for, so a 0 here comes from the encoder.
    // The test of n stands first, so that an empty announcement is not sent.
    if (n == 0 || !net.netCreateObject(type, group, handle, n, bytes.data())) {
        dbgPrint("Aircraft %d is no network object", handle);
        return false;
    }
    return true;
}

bool mpAnnounceGroundUnit(NetInterface& net, int32_t type, int32_t group, ObjectHandle handle,
                          const GroundUnitCreateParams& record, const char* typeName) {
    std::vector<uint8_t> bytes(static_cast<size_t>(mpGroundCreationSize()));
    const int32_t n =
        mpGroundCreationBytes(record, typeName, bytes.data(), static_cast<int32_t>(bytes.size()));
    if (n == 0 || !net.netCreateObject(type, group, handle, n, bytes.data())) {
        dbgPrint("Ground unit %d is no network object", handle);
        return false;
    }
    return true;
}

void mpAnnounceMissile(NetInterface& net, int32_t type, int32_t group, const WeaponCreateParams& record) {
    // The search stops one byte before the field's end, so the count with its + 1 cannot reach
    // past weaponName. A name of 5 characters sends the bytes before weaponName plus 6.
    const auto nameLength = static_cast<int32_t>(strnlen(record.weaponName, sizeof record.weaponName - 1));
    net.netCreateObject(type, group, record.networkObject,
                        static_cast<int32_t>(offsetof(WeaponCreateParams, weaponName)) + nameLength + 1,
                        &record);
}
