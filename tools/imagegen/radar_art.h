// The pictures of the sample aircraft's radar display, drawn by code: the scope backgrounds of the
// air and ground modes and the electro-optical display (24-bit TGA, 128 x 128), and the overlay
// symbols drawn over the scope (32-bit TGA with alpha, 64 x 64: range-rate circle, horizon bar,
// launch circles for radar and heat missiles, aim dot, steering circle), and the head-up display's
// info box background (32-bit TGA with alpha). Everything is deterministic.
#pragma once

#include <string>
#include <vector>

class Image;

inline constexpr int kRadarScopeSize = 128;
inline constexpr int kRadarSymbolSize = 64;

enum class RadarScope { kAir, kGround, kCamera };
enum class RadarSymbolArt { kRateCircle, kHorizonBar, kRadarCircle, kHeatCircle, kAimDot, kSteeringCircle };

// A 24-bit TGA: a dark phosphor face with range and azimuth lines (air), a plan-position sector
// (ground), or a grey camera picture with a reticle (camera).
Image* makeRadarScope(RadarScope kind);
// A 32-bit TGA: the symbol in light green, clear around it.
Image* makeRadarSymbol(RadarSymbolArt kind);

// The files written into the game folder, in order: the three scopes, then the six symbols.
std::vector<std::string> radarArtFileNames();
// Writes every picture into the folder; false with a message when one cannot be written.
bool writeRadarArt(const std::string& folder, std::string& error);

inline constexpr int kHudBoxWidth = 64;
inline constexpr int kHudBoxHeight = 32;
// A 32-bit TGA of kHudBoxWidth x kHudBoxHeight: a dark, half-clear panel with a light frame.
Image* makeHudBox();
// "HudBox.tga" into the folder.
bool writeHudArt(const std::string& folder, std::string& error);

inline constexpr int kWarningScopeSize = 64;
inline constexpr int kWarningSymbolSize = 32;

// The warning receiver's face (24-bit, kWarningScopeSize square: dark, two rings and the aircraft's
// outline in the middle), its six threat symbols (32-bit with alpha, kWarningSymbolSize square: a
// chevron for aircraft, a square for ground radars; outline for search, double for track, filled
// for lock), the simplified radar's icon display face (24-bit, kRadarScopeSize square: rings at
// 0.5 and 1.0 of the half width) and its four icons (32-bit, kWarningSymbolSize square: friendly
// green, enemy red, arrow for aircraft, square for ground units).
std::vector<std::string> warningArtFileNames();
bool writeWarningArt(const std::string& folder, std::string& error);
