// The pictures of the sample game's 3-D scenes, drawn by code: a loading screen larger than a
// device's texture limit (a 24-bit TGA, drawn in tiles), a camouflage texture without alpha (24-bit
// TGA), a canopy glass texture with alpha (32-bit TGA) and a hangar wall texture (24-bit BMP).
// Everything is deterministic.
#pragma once

#include <string>
#include <vector>

class Image;

inline constexpr int kLoadingWidth = 1024;
inline constexpr int kLoadingHeight = 768;
inline constexpr int kCamouflageSize = 128;
inline constexpr int kCanopySize = 64;
inline constexpr int kHangarSize = 64;

// A 24-bit TGA: dusk sky over hills, an aircraft climbing out, a progress bar frame near the bottom.
Image* makeLoadingScreen(int width, int height);
// A 24-bit TGA of three-tone camouflage blotches.
Image* makeCamouflage(int size);
// A 32-bit TGA: tinted glass, clear in the middle and denser towards the rim, an opaque frame.
Image* makeCanopy(int size);
// A 24-bit BMP: corrugated metal with a door.
Image* makeHangarWall(int size);

// The files written into the game folder, in order.
std::vector<std::string> sceneArtFileNames();
// Writes every picture into the folder; false with a message when one cannot be written.
bool writeSceneArt(const std::string& folder, std::string& error);
