// The pictures of the sample game's front end, drawn by code: a menu background (dusk sky, sun,
// hills and an airfield in perspective), a popup frame with a colour-key border and an aircraft
// badge, and the frames of a radar sweep animation. Everything is deterministic.
#pragma once

#include <string>
#include <vector>

class Image;

inline constexpr int kBackgroundWidth = 800;
inline constexpr int kBackgroundHeight = 600;
inline constexpr int kPopupWidth = 192;
inline constexpr int kPopupHeight = 112;
inline constexpr int kRadarSize = 64;
inline constexpr int kRadarFrames = 8;
// The colour key of the display surfaces: pixels of this colour are not drawn.
inline constexpr unsigned kColorKey = 0xFF00FF;

// A 24-bit BMP image of the menu background.
Image* makeMenuBackground(int width, int height);
// An 8-bit paletted BMP image: a rounded panel with a light frame and a badge; palette entry 0 is
// the colour key, used for the corners and a margin of 4 pixels all round.
Image* makePopup(int width, int height);
// A 24-bit BMP image of radar frame index (0 .. count - 1): the sweep turned by index / count of a
// circle; the colour key outside the scope.
Image* makeRadarFrame(int index, int count, int size);

// The files written into the game folder, in order.
std::vector<std::string> sampleArtFileNames();
// Writes every picture into the folder (a path of the build machine); false with a message when one
// cannot be written.
bool writeSampleArt(const std::string& folder, std::string& error);
