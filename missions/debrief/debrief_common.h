// Names the debriefing screens share: the text alignments of the menu's text areas, the sections
// of their menu text, and a null text read as empty. Each source takes the names it uses with
// using-declarations inside its own unnamed namespace.
#pragma once

namespace debriefcommon {

inline constexpr int kCentred = 1;
inline constexpr int kAlignLeft = 2;
inline constexpr int kAlignRight = 4;
inline constexpr const char* kColumnsSection = "DebriefText";
inline constexpr const char* kNavigation = "Navigation";

inline const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace debriefcommon
