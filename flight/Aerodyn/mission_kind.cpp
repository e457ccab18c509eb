/*
 * Casts the untyped record to MissionData here, so callers need not know its layout.
 */
#include "flight/Aerodyn/mission_kind.h"

#include "support/interfaces/mission_records.h"

namespace aerodyn {

int32_t missionKindOf(const void* missionData) {
    return missionData != nullptr ? static_cast<const MissionData*>(missionData)->header.missionKind : -1;
}

}  // namespace aerodyn
