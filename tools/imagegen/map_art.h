// The symbols of the in-flight map that "MissionControl.ini" names ([Map]): friendly and enemy
// aircraft, a waypoint, the initial point, the target, and friendly and enemy airfields (32-bit TGA
// with alpha, 16 x 16, clear around the symbol). Everything is deterministic.
#pragma once

#include <string>
#include <vector>

class Image;

inline constexpr int kMapSymbolSize = 16;

enum class MapSymbolArt {
    kFriendly,
    kEnemy,
    kWaypoint,
    kInitialPoint,
    kTarget,
    kFriendlyRunway,
    kEnemyRunway
};

Image* makeMapSymbol(MapSymbolArt kind);
// The files written into the game folder, in the order of MapSymbolArt.
std::vector<std::string> mapArtFileNames();
// Writes every symbol into the folder; false with a message when one cannot be written.
bool writeMapArt(const std::string& folder, std::string& error);
