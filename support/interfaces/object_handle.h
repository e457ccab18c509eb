// The object handle and the object status flags, shared by the object manager, the object types,
// mission control and everything else that names objects.
#pragma once

#include <cstdint>

// An object of the object manager: group number (7 bits) << 24 | index in the group; -1 none. A
// handle names whatever object occupies its slot now.
using ObjectHandle = int32_t;

// A status mask: bit n belongs to the n-th status flag name of the object list (at most 32).
using ObjectFlags = uint32_t;

inline constexpr ObjectHandle kNoObject = -1;
// Groups a handle can name (7 bits), and the index part (24 bits).
inline constexpr int32_t kObjectHandleGroups = 128;
inline constexpr int32_t kObjectHandleIndexMask = 0xFFFFFF;

inline constexpr ObjectHandle objectHandleMake(int32_t group, int32_t index) {
    return static_cast<ObjectHandle>((static_cast<uint32_t>(group) << 24) |
                                     (static_cast<uint32_t>(index) & kObjectHandleIndexMask));
}
// The top bit of a handle is not part of the group.
inline constexpr int32_t objectHandleGroup(ObjectHandle handle) {
    return static_cast<int32_t>((static_cast<uint32_t>(handle) >> 24) & 0x7F);
}
inline constexpr int32_t objectHandleIndex(ObjectHandle handle) { return handle & kObjectHandleIndexMask; }
