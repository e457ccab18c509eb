// Names the debriefing screens share: the text alignments of the menu's text areas, the sections
// of their menu text, a null text read as empty, and which log events are about gun rounds. Each source takes
// the names it uses with using-declarations inside its own unnamed namespace.
#pragma once

#include <cstdint>

#include "support/interfaces/msn.h"

namespace debriefcommon {

inline constexpr int kCentred = 1;
inline constexpr int kAlignLeft = 2;
inline constexpr int kAlignRight = 4;
inline constexpr const char* kColumnsSection = "DebriefText";
inline constexpr const char* kNavigation = "Navigation";

inline const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// Whether a log event is about gun rounds (shots, hits in the air and on the ground), whose value is a
// gun type; the other weapon events name a weapon type.
inline bool isGunRoundKind(int32_t kind) {
    return kind == kMissionEventBurst || kind == kMissionEventBulletHit ||
           kind == kMissionEventGroundBulletHit;
}

}  // namespace debriefcommon
