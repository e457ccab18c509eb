// The sky of the sample game, made by code: the star file (stars of every spectral class spread over
// the sphere) and the textures the sample environment file names (sun, twilight sun frames, flares,
// moon and its phases, star, dome, horizon bands, clouds, reflections). Everything is
// deterministic.
#pragma once

#include <string>
#include <vector>

#include "world/Skyweather/star_file.h"

class Image;

namespace skygen {

// Stars per spectral class, and in all.
inline constexpr int kStarsPerClass = 60;
inline constexpr int kStarCount = kStarsPerClass * kStarClassCount;
// The moon's cycle of the sample file: phase textures 2 .. kMoonPhases - 1.
inline constexpr int kMoonPhases = 29;
// The twilight sun's animation frames.
inline constexpr int kSunFrames = 4;

// The sample stars: longitude 0 .. 360, latitude -90 .. 90 (even over the sphere), magnitudes from
// -1.5 to 6, classes in turn.
std::vector<StarFileRecord> sampleStars();

// The files written, relative to the game folder ("/" separators): the star file first, then every
// texture.
std::vector<std::string> skyFileNames();
// The texture of a name of skyFileNames (a 32-bit TGA image); null for a name it does not know.
Image* makeSkyTexture(const std::string& name);
// Writes every file under the folder (a path of the build machine; Sky/ is made in it); false with
// a message when one cannot be written.
bool writeSkyFiles(const std::string& folder, std::string& error);

}  // namespace skygen
