// The pictures of the sample game's small screens, drawn by code: the splash (an island at dawn with
// an aircraft over the sea), the credits page, the campaign end (the island at dusk), and the system
// menu (an 8-bit pulldown of six rows with keyed corners), and the aircraft's hangar bay (the Swift
// head-on in a lit hangar). Everything is deterministic.
#pragma once

#include <string>
#include <vector>

class Image;

inline constexpr int kSystemMenuWidth = 220;
inline constexpr int kSystemMenuRowHeight = 40;
inline constexpr int kSystemMenuRows = 6;

// 24-bit, 800 x 600.
Image* makeSplash(int width, int height);
Image* makeCreditsPage(int width, int height);
Image* makeCampaignEnd(int width, int height);
Image* makeHangarBay(int width, int height);
// 8-bit: six rows divided by lines; palette entry 0 is the colour key, used for the corners.
Image* makeSystemMenu(int width, int height);

std::vector<std::string> screenArtFileNames();
// Writes Splash.bmp, Credits.bmp, CampaignEnd.bmp, SystemMenu.bmp and SwiftBay.bmp into the folder.
bool writeScreenArt(const std::string& folder, std::string& error);
