// The pictures of the sample loadout menu, drawn by code: the hardpoint markers (empty and loaded,
// keyed in magenta), the Swift's loadout picture (a plan view on the menu's dark panel, wings
// spanning the station lines' tip distance) and a squadron patch for each of its two paint schemes.
#pragma once

#include <string>
#include <vector>

class Image;

inline constexpr int kStationMarkerSize = 11;
inline constexpr int kLoadoutPictureWidth = 480;
inline constexpr int kLoadoutPictureHeight = 160;
inline constexpr int kPatchSize = 48;

// 24-bit, keyed: a ring (empty) or a filled disc (loaded).
Image* makeStationMarker(bool loaded);
// 24-bit: the Swift seen from above, its centre line at x 240 and its wing tips 200 pixels out.
Image* makeSwiftLoadout();
// 24-bit: a round patch in the scheme's colours (0 grey, 1 navy).
Image* makePatch(int scheme);

// The files written, in order; the patches go to the paint schemes' folders later.
std::vector<std::string> loadoutArtFileNames();
bool writeLoadoutArt(const std::string& folder, std::string& error);
