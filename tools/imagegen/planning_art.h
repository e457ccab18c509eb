// The planning map's fifteen icons, in the order of its icon kinds: enemy and friendly aircraft,
// ground forces and radars, the waypoint, the initial point (each with its pointer-over and pressed
// pictures), the target, the target area and the highlight marker. 24-bit BMPs keyed on magenta;
// everything is deterministic.
#pragma once

#include <string>
#include <vector>

class Image;

inline constexpr int kPlanningIconSize = 16;
inline constexpr int kPlanningAreaIconSize = 28;
inline constexpr int kPlanningHighlightSize = 22;

// The icon of a kind (0..14); null for another number.
Image* makePlanningIcon(int kind);
// The files written into the game folder, in the order of the kinds.
std::vector<std::string> planningArtFileNames();
bool writePlanningArt(const std::string& folder, std::string& error);
